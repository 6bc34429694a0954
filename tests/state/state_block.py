"""Usage: state_block.py FILE [RAM_VIEWS]

Reads a save-state block the way another program would, from the format alone, and prints one line:
"BYTES bytes version V: TAG:LENGTH ... signature ok". Exits with a message when the block breaks the format:
a bad magic or version, a section that runs past the end, anything after "END ", a cartridge record that
carries pointers, a fixed section of the wrong size, or a layout signature other than the one computed here
from the record sizes of the format (RAM_VIEWS, default 0, is the number of translated RAM views).
"""
import struct
import sys
from pathlib import Path

FIXED = {
    "CPU ": 20, "HW  ": 2072, "TIME": 8, "REGN": 8, "ZAPP": 24, "CART": 133720, "PPU ": 4856,
    "PICI": 122880, "PICL": 1440, "PICB": 61440, "PICR": 344, "APU ": 132, "AOUT": 67728, "TRAC": 12,
    "HOST": 40, "END ": 0,
}
ORDER = ["CPU ", "HW  ", "TIME", "REGN", "ZAPP", "CART", "CHRR", "PPU ", "PICI", "PICL", "PICB", "PICR",
         "APU ", "AOUT", "TRAC", "FDSM", "FDSH", "HOST", "MOD ", "MOUT", "END "]


def fnv1a32(data, state):
    for byte in data:
        state = ((state ^ byte) * 0x01000193) & 0xFFFFFFFF
    return state


def layout_signature(ram_views):
    words = [132, 0, 6, ram_views, 67728, bytes([1, 0, 0x45, 0x4C, 0x48, 0x55, 0x50, 0x50]),
             bytes([1, 0, 0x45, 0x56, 0x49, 0x54, 0x41, 0x4E]), 344]
    state = 0x45D1100B
    for word in words:
        state = fnv1a32(word if isinstance(word, bytes) else struct.pack("<Q", word), state)
    return state


def read(block, ram_views):
    if len(block) < 32 or block[:8] != b"CYCSTATE":
        sys.exit("not a save state")
    version, _prg, _cart, signature, _name, _frame = struct.unpack_from("<6I", block, 8)
    if version not in (2, 3, 4):
        sys.exit(f"version {version} is not one that is written")
    if signature != layout_signature(ram_views):
        sys.exit(f"signature {signature:08X}, expected {layout_signature(ram_views):08X}")
    sections, offset = [], 32
    while True:
        if len(block) - offset < 8:
            sys.exit("truncated")
        tag, length = block[offset:offset + 4].decode("ascii"), struct.unpack_from("<I", block, offset + 4)[0]
        offset += 8
        if length > len(block) - offset:
            sys.exit(f"{tag} runs past the end")
        data = block[offset:offset + length]
        offset += length
        if FIXED.get(tag, length) != length:
            sys.exit(f"{tag} has {length} bytes")
        if tag == "CART" and (data[0:8] != bytes(8) or data[16:24] != bytes(8)):
            sys.exit("the cartridge record carries pointers")
        sections.append((tag, length))
        if tag == "END ":
            break
    if offset != len(block):
        sys.exit("bytes after END")
    tags = [tag for tag, _ in sections]
    if [tag for tag in ORDER if tag in tags] != tags:
        sys.exit("sections out of order")
    if ("REGN" in tags) != (version == 4) or (version == 3) != ("ZAPP" in tags and "REGN" not in tags):
        sys.exit("the version does not match the region and gun sections")
    listing = " ".join(f"{tag.strip()}:{length}" for tag, length in sections)
    return f"{len(block)} bytes version {version}: {listing} signature ok"


if __name__ == "__main__":
    print(read(Path(sys.argv[1]).read_bytes(), int(sys.argv[2]) if len(sys.argv) > 2 else 0))
