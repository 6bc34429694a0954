"""Digests of cartridge images as the launcher identifies them, computed independently with hashlib and zlib.

    image_digests.py FILE...   one line per file: "sha256 sha1 crc32" of the bytes that identify it
    image_digests.py ips OUT SOURCE   writes an IPS patch that changes a few bytes of SOURCE and grows it
    image_digests.py apply SOURCE PATCH OUT   applies an IPS patch (plain and run-length records)
"""
import hashlib
import sys
import zlib


def cartridge_bytes(data):
    # An iNES header, or a copier's 512-byte header, is not part of the dump; 16 bytes or fewer count whole.
    if len(data) > 16 and data[:4] == b"NES\x1a":
        return data[16:]
    if len(data) > 16 and len(data) % 1024 == 512:
        return data[512:]
    return data


def digests(path):
    with open(path, "rb") as f:
        body = cartridge_bytes(f.read())
    return "%s %s %08X" % (hashlib.sha256(body).hexdigest(), hashlib.sha1(body).hexdigest(),
                          zlib.crc32(body) & 0xFFFFFFFF)


def build_ips(out, source):
    size = len(open(source, "rb").read())
    records = [(0x10, b"\x4c\x00\x80"), (size // 2, b"patched by the test")]
    patch = b"PATCH"
    for offset, data in records:
        patch += offset.to_bytes(3, "big") + len(data).to_bytes(2, "big") + data
    # A run of 64 bytes past the end grows the image.
    patch += size.to_bytes(3, "big") + b"\x00\x00" + (64).to_bytes(2, "big") + b"\xea"
    open(out, "wb").write(patch + b"EOF")


def apply_ips(source, patch, out):
    image = bytearray(open(source, "rb").read())
    p = open(patch, "rb").read()
    assert p[:5] == b"PATCH"
    i = 5
    while p[i:i + 3] != b"EOF":
        offset = int.from_bytes(p[i:i + 3], "big")
        length = int.from_bytes(p[i + 3:i + 5], "big")
        i += 5
        if length == 0:
            length = int.from_bytes(p[i:i + 2], "big")
            data = p[i + 2:i + 3] * length
            i += 3
        else:
            data = p[i:i + length]
            i += length
        if len(image) < offset + length:
            image.extend(b"\x00" * (offset + length - len(image)))
        image[offset:offset + length] = data
    open(out, "wb").write(bytes(image))


if __name__ == "__main__":
    if sys.argv[1] == "ips":
        build_ips(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "apply":
        apply_ips(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        for name in sys.argv[1:]:
            print(digests(name))
