"""Usage: image_crc.py crc FILE | forge IN OUT

crc: prints the CRC-32 that a mod catalog's target names for an image: of everything after the 16-byte header
of an iNES or FDS file, or of the whole of a headerless disk image.
forge: writes IN with its last four bytes (unused pattern bytes of the test images) chosen so that the CRC-32
after the header is 00000000, the target of a build without a translated program.
"""
import struct
import sys
import zlib

TABLE = []
for n in range(256):
    c = n
    for _ in range(8):
        c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
    TABLE.append(c)
BY_TOP_BYTE = {entry >> 24: index for index, entry in enumerate(TABLE)}


def covered(data):
    if len(data) > 16 and data[:4] in (b"NES\x1a", b"FDS\x1a"):
        return data[16:]
    return data


def forge_tail(data, wanted):
    """Four bytes that, appended to data, make its CRC-32 `wanted`: the register run backwards."""
    state = zlib.crc32(data) ^ 0xFFFFFFFF
    register = wanted ^ 0xFFFFFFFF
    for _ in range(4):
        index = BY_TOP_BYTE[register >> 24]
        register = ((register ^ TABLE[index]) << 8) & 0xFFFFFFFF | index
    return struct.pack("<I", register ^ state)


if sys.argv[1] == "crc":
    print(f"{zlib.crc32(covered(open(sys.argv[2], 'rb').read())):08x}")
else:
    data = open(sys.argv[2], "rb").read()
    body = covered(data)[:-4]
    forged = data[: len(data) - len(covered(data))] + body + forge_tail(body, 0)
    assert zlib.crc32(covered(forged)) == 0
    open(sys.argv[3], "wb").write(forged)
