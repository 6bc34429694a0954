"""Usage: make_packages.py FOLDER

Writes ".nesmod" archives of the "demo" package into FOLDER, made by Python's zipfile rather than by the code
under test: "demo.nesmod" (the package "demo/" also written as a folder), "demo-2.nesmod" (the same package,
other contents), and hostile ones whose names say what is wrong with them.
"""
import struct
import sys
import zipfile
from pathlib import Path

MANIFEST = (Path(__file__).resolve().parent / "fixtures" / "demo.toml").read_bytes()
DEMO = {"manifest.toml": MANIFEST, "data/a.bin": bytes(range(256)) * 4, "data/sub/b.txt": b"moss\n"}


def write(path, members, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in members.items():
            if isinstance(data, zipfile.ZipInfo):
                archive.writestr(data, b"target")
            else:
                archive.writestr(name, data)


def with_manifest(**members):
    return {"manifest.toml": MANIFEST, **members}


def link_member(name):
    info = zipfile.ZipInfo(name)
    info.external_attr = 0o120777 << 16
    return info


def encrypted(path):
    """Sets the encryption flag of every central directory record."""
    data = bytearray(path.read_bytes())
    at = data.find(b"PK\x01\x02")
    while at >= 0:
        flags, = struct.unpack_from("<H", data, at + 8)
        struct.pack_into("<H", data, at + 8, flags | 1)
        at = data.find(b"PK\x01\x02", at + 4)
    path.write_bytes(bytes(data))


def main(folder):
    folder = Path(folder)
    for name, data in DEMO.items():
        (folder / "demo" / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / "demo" / name).write_bytes(data)
    write(folder / "demo.nesmod", DEMO)
    write(folder / "demo-2.nesmod", {**DEMO, "data/a.bin": b"second"})
    write(folder / "bad-manifest.nesmod", {**DEMO, "manifest.toml": MANIFEST + b"\n[[nope]]\n"})
    write(folder / "nested-manifest.nesmod", {"demo/manifest.toml": MANIFEST})
    write(folder / "folder-manifest.nesmod", {"manifest.toml/": b""})
    write(folder / "version.nesmod", {"manifest.toml": MANIFEST.replace(b'version = "1.0"', b'version = "../x"')})
    write(folder / "upper.NESMOD", DEMO)
    write(folder / "parent.nesmod", with_manifest(**{"../evil": b"x"}))
    write(folder / "absolute.nesmod", with_manifest(**{"/abs": b"x"}))
    write(folder / "backslash.nesmod", with_manifest(**{"a\\..\\b": b"x"}))
    write(folder / "link.nesmod", with_manifest(**{"link": link_member("link")}))
    write(folder / "case.nesmod", with_manifest(**{"A.txt": b"1", "a.txt": b"2"}))
    write(folder / "bzip2.nesmod", with_manifest(**{"a.txt": b"x"}), zipfile.ZIP_BZIP2)
    write(folder / "encrypted.nesmod", DEMO)
    encrypted(folder / "encrypted.nesmod")
    with zipfile.ZipFile(folder / "zeros.nesmod", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("manifest.toml", MANIFEST)
        with archive.open("zeros.bin", "w", force_zip64=False) as member:
            block = bytes(1 << 20)
            for _ in range(257):
                member.write(block)
    whole = (folder / "demo.nesmod").read_bytes()
    (folder / "truncated.nesmod").write_bytes(whole[: len(whole) // 2])
    (folder / "tiny.nesmod").write_bytes(b"PK\x05\x06")


if __name__ == "__main__":
    main(sys.argv[1])
