"""Reads a ZIP with Python's own reader. Fails unless every member is stored, reads back whole and carries
the CRC-32 that zlib computes; prints the member names in order."""
import sys
import zipfile
import zlib

with zipfile.ZipFile(sys.argv[1]) as archive:
    damaged = archive.testzip()
    if damaged is not None:
        sys.exit(f"{damaged}: damaged")
    for member in archive.infolist():
        data = archive.read(member)
        if member.compress_type != zipfile.ZIP_STORED:
            sys.exit(f"{member.filename}: method {member.compress_type}")
        if zlib.crc32(data) != member.CRC:
            sys.exit(f"{member.filename}: CRC {member.CRC:08x}, zlib {zlib.crc32(data):08x}")
        print(member.filename)
