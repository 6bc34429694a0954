"""Usage: reference_digests.py FILE...

Prints "CRC-32 SHA-1 SHA-256" for each file, as zlib, sha1sum and sha256sum compute them.
"""
import subprocess
import sys
import zlib
from pathlib import Path


def digests(tool, paths):
    listing = subprocess.check_output([tool, "--", *paths], text=True)
    return [line.split()[0] for line in listing.splitlines()]


if __name__ == "__main__":
    files = sys.argv[1:]
    for file, sha1, sha256 in zip(files, digests("sha1sum", files), digests("sha256sum", files)):
        print(f"{zlib.crc32(Path(file).read_bytes()):08x} {sha1} {sha256}")
