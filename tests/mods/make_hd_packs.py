"""Usage: make_hd_packs.py FOLDER

Writes HD pack downloads into FOLDER, made by Python's zipfile rather than by the code under test: the pack
"pack/" as a folder with its import key in "pack.key", the pack zipped one, three and four deep, and
downloads whose names say what is wrong with them.
"""
import hashlib
import io
import struct
import sys
import zipfile
import zlib
from pathlib import Path

SUPPORTED = "0123456789ABCDEF0123456789ABCDEF01234567"


def png(width=2, height=2):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes([0x40, 0x80, 0x20]) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


HIRES = f"<ver>106\n<scale>2\n<supportedRom>{SUPPORTED}\n<img>tiles/moss.png\n".encode()
PACK = {
    "hires.txt": HIRES,
    "tiles/moss.png": png(),
    "LICENSE": b"Free to share.\n",
    "readme.md": b"# Moss pack\n",
}


def pack_bytes(members):
    sink = io.BytesIO()
    with zipfile.ZipFile(sink, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in members.items():
            archive.writestr(name, data)
    return sink.getvalue()


def nested(members, depth):
    """The members in an archive, that archive in another, `depth` archives in all."""
    data = pack_bytes(members)
    for level in range(depth - 1):
        data = pack_bytes({f"level-{level}.zip": data})
    return data


def folder_key(folder):
    files = sorted((p for p in folder.rglob("*") if p.is_file()), key=lambda p: p.relative_to(folder).parts)
    listing = b"".join(
        f"{p.relative_to(folder).as_posix()}:{hashlib.sha1(p.read_bytes()).hexdigest()}".encode() + b"\0"
        for p in files
    )
    return hashlib.sha1(listing).hexdigest()


def many(count):
    """A pack of `count` members in all."""
    return {"hires.txt": HIRES, **{f"t{i}.bin": b"" for i in range(count - 1)}}


def downloads():
    with_patch = {**PACK, "fix.ips": b"PATCHEOF", "hires.txt": HIRES + f"<patch>fix.ips , {SUPPORTED}\n".encode()}
    return {
        "deep1.zip": nested(PACK, 1),
        "deep3.zip": nested(PACK, 3),
        "deep4.zip": nested(PACK, 4),
        "in-folder.zip": pack_bytes({f"Moss Pack/{name}": data for name, data in PACK.items()}),
        "top.zip": pack_bytes({**PACK, "extra/hires.txt": HIRES}),
        "bom.zip": pack_bytes({**PACK, "hires.txt": b"\xef\xbb\xbf<ver>106\r\n  <scale>2 \r\n"}),
        "patched.zip": pack_bytes(with_patch),
        "two-folders.zip": pack_bytes({"a/hires.txt": HIRES, "b/hires.txt": HIRES}),
        "one-in-other.zip": pack_bytes({"a/hires.txt": HIRES, "a/b/hires.txt": HIRES}),
        "two-zips.zip": pack_bytes({"one.zip": pack_bytes(PACK), "two.ZIP": pack_bytes(PACK)}),
        "no-pack.zip": pack_bytes({"readme.md": b"nothing here\n"}),
        "no-ver.zip": pack_bytes({"hires.txt": f"<supportedRom>{SUPPORTED}\n".encode()}),
        "two-patches.zip": pack_bytes({**with_patch, "hires.txt": with_patch["hires.txt"] + b"<patch>fix.ips,"
                                       + SUPPORTED.encode() + b"\n"}),
        "missing-patch.zip": pack_bytes({"hires.txt": HIRES + f"<patch>gone.ips,{SUPPORTED}\n".encode()}),
        "patch-no-comma.zip": pack_bytes({**with_patch, "hires.txt": HIRES + b"<patch>fix.ips\n"}),
        "escape-patch.zip": pack_bytes({**with_patch, "hires.txt": HIRES + f"<patch>../fix.ips,{SUPPORTED}\n".encode()}),
        "parent.zip": pack_bytes({**PACK, "../evil": b"x"}),
        "members-4096.zip": pack_bytes({"inner.zip": pack_bytes(many(4095))}),
        "members-4097.zip": pack_bytes({"inner.zip": pack_bytes(many(4096))}),
        "single-4097.zip": pack_bytes(many(4097)),
        "not-a-zip.zip": b"moss " * 100,
    }


def main(folder):
    folder = Path(folder)
    for name, data in PACK.items():
        (folder / "pack" / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / "pack" / name).write_bytes(data)
    (folder / "pack.key").write_text(folder_key(folder / "pack"))
    for name, data in downloads().items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1])
