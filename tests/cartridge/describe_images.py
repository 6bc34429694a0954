"""Describes every cartridge image under a folder, independently of the loader.

One line each: mapper, PRG ROM, CHR ROM and work RAM bytes, FNV-1a of the PRG ROM, path.
"""
import pathlib
import sys

# What an iNES header that states no work RAM gets, for the boards that the conformance ROMs use.
DEFAULT_WORK_RAM = {1: 32768, 4: 8192}


def fnv1a(data):
    value = 0x811C9DC5
    for byte in data:
        value = (value ^ byte) * 0x01000193 % 2**32
    return value


def describe(image):
    mapper = image[6] >> 4 | image[7] & 0xF0
    prg_size, chr_size = image[4] * 16384, image[5] * 8192
    if image[7] & 0x0C == 0x08:
        work_ram = sum(64 << shift for shift in divmod(image[10], 16) if shift)
    else:
        work_ram = image[8] * 8192 or DEFAULT_WORK_RAM.get(mapper, 0)
    start = 16 + (512 if image[6] & 4 else 0)
    return mapper, prg_size, chr_size, work_ram, fnv1a(image[start:start + prg_size])


for path in sorted(pathlib.Path(sys.argv[1]).rglob("*.nes")):
    print(*describe(path.read_bytes()), path)
