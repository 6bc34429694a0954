"""Usage: ips_writer.py KIND IMAGE PATCH

Writes an IPS patch for IMAGE, independently of the code under test, and prints the CRC-32 of the patched
image after its 16-byte header. KIND "good" patches bytes and a run and ends with the image's length; "length"
ends with a wrong length, "zero-run" holds a run of count 0, "prefix" writes into the header.
"""
import struct
import sys
import zlib


def record(offset, data):
    return struct.pack(">I", offset)[1:] + struct.pack(">H", len(data)) + data


def run(offset, count, value):
    return struct.pack(">I", offset)[1:] + b"\0\0" + struct.pack(">HB", count, value)


kind, image_path, patch_path = sys.argv[1:]
image = bytearray(open(image_path, "rb").read())
records = [record(116, b"MOSS"), run(216, 10, 0xAB)]
if kind == "zero-run":
    records.append(run(300, 0, 1))
if kind == "prefix":
    records.append(record(5, b"x"))
length = len(image) + (1 if kind == "length" else 0)
patch = b"PATCH" + b"".join(records) + b"EOF" + struct.pack(">I", length)[1:]
open(patch_path, "wb").write(patch)
image[116:120] = b"MOSS"
image[216:226] = bytes([0xAB]) * 10
print(f"{zlib.crc32(bytes(image[16:])):08x}")
