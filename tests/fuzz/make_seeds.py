"""Usage: make_seeds.py FOLDER

Writes small valid inputs for each fuzz target to FOLDER/TARGET, laid out as targets.h describes, as
seed-N; and the inputs that once did harm there, which the target must now refuse, as finding-N.
"""
import base64
import io
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "util"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "mods"))
import make_archives
import make_hd_packs
import make_packages
import patch_encoder

TREE = make_archives.make_tree(200)
FIXTURES = Path(__file__).resolve().parent.parent / "mods" / "fixtures"
GENERIC_FIXTURES = Path(__file__).resolve().parent.parent / "mods" / "generic" / "fixtures"


def zip_seeds():
    yield make_archives.pack({}, 0)
    for level in (0, 9):
        yield make_archives.pack(TREE, level, comment=b"comment")
        yield make_archives.pack({"com0/a.txt": b"moss" * 9}, level, sink=make_archives.Unseekable)


def inflate_seeds():
    for data in TREE.values():
        for level, strategy in (0, zlib.Z_DEFAULT_STRATEGY), (9, zlib.Z_DEFAULT_STRATEGY), (9, zlib.Z_FIXED):
            packer = zlib.compressobj(level, wbits=-zlib.MAX_WBITS, strategy=strategy)
            yield struct.pack("<H", len(data)) + packer.compress(data) + packer.flush()


def patch_seeds(*formats):
    for case in map(patch_encoder.make_case, range(16)):
        for name in formats:
            yield struct.pack("<H", len(case["source"])) + case["source"] + case[name]


def manifest_seeds():
    yield from (path.read_bytes() for path in sorted(FIXTURES.glob("*.toml")))


def zmod_manifest_seeds():
    yield from (path.read_bytes() for path in sorted(GENERIC_FIXTURES.glob("*.toml")))


def zmod_state_seeds():
    yield (GENERIC_FIXTURES / "state" / "golden.toml").read_bytes()
    yield b'[[package]]\nid = "moss"\n[[resource]]\npackage_id = "moss"\nid = "disk"\npath = "/d"\n'


def mod_install_seeds():
    for members in make_packages.DEMO, {"manifest.toml": make_packages.MANIFEST}:
        sink = io.BytesIO()
        make_packages.write(sink, members)
        yield sink.getvalue()


def mesen_import_seeds():
    packs = make_hd_packs.downloads()
    for name in "deep1.zip", "deep3.zip", "patched.zip":
        yield packs[name]


def state_file_seeds():
    yield b"""format_version = 1

[[package]]
id = "demo"
version = "1.0"

[[feature]]
package_id = "demo"
id = "main"
enabled = true

[feature.values]
colour = "x\\ty\\n\\"q\\"\\\\#"

[[resource]]
package_id = "demo"
id = "disk"
path = "/roms/disk.nes"
imported = "0123456789abcdef0123456789abcdef01234567"
"""


def mod_set_seeds():
    yield b"p@2/f a=1 b=x\n"
    yield b"(none)\n"
    yield b"files@1.0/h\nq@1.0/g\n"


def cheat_seeds():
    yield b"POKE $75 09 # lives"
    yield b"hold_max 6000-DFFF 0x40 IF 30 !& 80\r\n"
    yield b"UNHOLD ALL"
    yield b"unhold 10-1f"


def save_state_seeds():
    # Flip nothing at the start, in the machine record and far into the block: the block loads as it is.
    for offset in (0, 40, 200000):
        yield struct.pack("<IB", offset, 0) + bytes(4)
    # Overwrite the header's version with the one it holds.
    yield struct.pack("<IB", 8, 2) + struct.pack("<I", 2)


def save_state_findings():
    # Bits flipped in the PPU record set its background pattern table to 179, and its neighbours' flags to
    # more than 1.
    yield bytes.fromhex("4c000808003b01b30808003b01b3ffd5ff0353ad3d000000")
    # The pattern table alone, with rendering on and every other flag in range: the PPU record's data starts
    # at 144092 in the target's block (the header, then CPU, HW, TIME, CART, CHRR and their heads), and the
    # table lies 10 bytes into it, before greyscale, emphasis and the eight enables.
    yield struct.pack("<IB", 144092 + 10, 2) + bytes([179, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1])
    # Bits flipped across the CPU and machine records set the cycle count 13,139 short of where it wraps: the
    # master time wrapped within the frame, and the picture renderer waited for it for good.
    yield base64.b64decode(
        "KAAAAAA3B/8tAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACrAAAAn/7///////0AAAAAAAAAKAAAAAAIO/1RQ1OEQVRFqQAAKQAA"
        "AAAAPwAAAAEAAAAAAAAAAADECwsLCwsLCwsL//9Un3cODg4ODg4OjQsLCwsLCwAA/w==")


def replay(chunks, frames=1):
    area = b""
    for kind, payload in chunks:
        area += struct.pack("<II", kind, len(payload)) + payload + bytes(-len(payload) % 4)
    header = b"PSXRTI3\0" + struct.pack("<IIIII", 3, 12, frames, 0, len(area))
    return header + area + b"\xab" * (12 * frames)


def replay_seeds():
    thumb = struct.pack("<HH", 2, 3) + b"\x11\x22\x33\xff" * 6
    names = [b"moss-boot-20261229-101500Z.psxrpl", b"Moss_2-boot-20260101-000000Z-12.psxrpl",
             b"a-boot-20261231-235959Z-9.psxrpl"]
    files = [
        replay([(769, b"")]),
        replay([(774, b"\x01\x02"), (770, b""), (0x80000304, thumb), (0x80000305, b"Boss run")], frames=3),
        replay([(0x80000101, b"xyz"), (774, b""), (0x80000308, b"tool=1\ncodegen=1A2B3C4D\n"), (0x80000999, b"")]),
    ]
    for name, data in zip(names, files):
        yield name + b"\n" + data


if __name__ == "__main__":
    targets = {
        "zip": zip_seeds(),
        "inflate": inflate_seeds(),
        "ips": patch_seeds("ips", "ips32"),
        "bps": patch_seeds("bps"),
        "manifest": manifest_seeds(),
        "zmod_manifest": zmod_manifest_seeds(),
        "zmod_state": zmod_state_seeds(),
        "state_file": state_file_seeds(),
        "mod_install": mod_install_seeds(),
        "mesen_import": mesen_import_seeds(),
        "mod_set": mod_set_seeds(),
        "cheat": cheat_seeds(),
        "save_state": save_state_seeds(),
        "replay": replay_seeds(),
    }
    for target, seeds in targets.items():
        folder = Path(sys.argv[1], target)
        folder.mkdir(parents=True, exist_ok=True)
        for number, seed in enumerate(seeds):
            (folder / f"seed-{number}").write_bytes(seed)
    findings = {
        "save_state": save_state_findings(),
    }
    for target, inputs in findings.items():
        for number, finding in enumerate(inputs):
            Path(sys.argv[1], target, f"finding-{number}").write_bytes(finding)
