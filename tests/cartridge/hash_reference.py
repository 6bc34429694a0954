"""The cartridge hash worked out from the raw bytes of a record, by offsets alone.

Usage: hash_reference.py RECORD_FILE SEED MAPPER...    Prints one hash for each mapper.
"""
import struct
import sys

MASK = 2**64 - 1
BANDAI = {16, 153, 157, 159}

# Fields as (offset, struct format).
COMMON = [(0x38, "16I"), (0x7C2, "B"), (0x207C7, "2B"), (0x207D0, "6B"), (0x207E0, "17B"), (0x20800, "B")]
WIDE = [(0x20806, "10HhB"), (0x207D8, "Q")]
VRC6 = [field for channel in range(3)
        for field in [(0x2096C + 3 * channel, "3B"), (0x2097A + 2 * channel, "H"), (0x20976 + channel, "B")]]
BY_BOARD = [
    ({9, 10, 96}, [(0x20802, "B"), (0x20804, "H")]),
    ({5}, [(0x20820, "112B")]),
    ({19, 210}, [(0x20980, "26B"), (0x34, "B")]),
    ({21, 22, 23, 24, 25, 26, 40, 65, 67, 73, 80, 82, 85, 207, 552} | BANDAI, WIDE),
    ({24, 26}, VRC6 + [(0x20975, "B"), (0x20979, "B")]),
    ({85}, [(0x20A40, "B"), (0x20A48, "QH"), (0x20A00, "64B")]),
    ({64, 158}, [(0x209AE, "27B")]),
    ({18}, [(0x2099A, "20B")]),
    ({69}, [(0x209CA, "54B")]),
    (BANDAI, [(0xA8, "576B")]),
    ({157}, [(0x2E8, "208B")]),
]


def cartridge_hash(record, seed, mapper):
    fields = COMMON + [field for mappers, group in BY_BOARD if mapper in mappers for field in group]
    polynomial = 0
    for offset, layout in fields:
        for value in struct.unpack_from("<" + layout, record, offset):
            polynomial = (polynomial * 131 + value) & MASK
    return seed ^ (polynomial + 0x9E3779B97F4A7C15 + (seed << 6) + (seed >> 2)) & MASK


with open(sys.argv[1], "rb") as file:
    raw = file.read()
for number in sys.argv[3:]:
    print(number, cartridge_hash(raw, int(sys.argv[2]), int(number)))
