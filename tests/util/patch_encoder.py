"""Usage: patch_encoder.py FOLDER COUNT

Writes N.source and N.target for N from 0 to COUNT - 1, and the patches N.ips, N.ips32 and N.bps that turn the
one into the other. The encoders work from the two images alone and share nothing with the decoders.
"""
import itertools
import os.path
import random
import struct
import sys
import zlib
from pathlib import Path

SOURCE_READ, TARGET_READ, SOURCE_COPY, TARGET_COPY = range(4)
SHORTEST_MATCH = 4
LONGEST_LITERAL = 7


def make_images(seed):
    """A source and a target, never shorter, with new bytes, runs and moved stretches in it."""
    rng = random.Random(seed)
    source = rng.randbytes(rng.choice([0, 40, 600, 3000]))
    target = bytearray(source)
    for _ in range(rng.randrange(12)):
        at, length = rng.randint(0, len(target)), rng.randint(1, 300)
        start = rng.randint(0, len(target))
        moved = target[start:start + length].ljust(length, b"\0")
        target[at:at + length] = rng.choice([rng.randbytes(length), rng.randbytes(1) * length, moved])
    return source, bytes(target)


def encode_ips(source, target, signature, end_marker):
    def needs_writing(at):
        if at < len(source):
            return source[at] != target[at]
        return target[at] != 0 or at == len(target) - 1  # gaps beyond the source are zero

    patch = signature
    for needed, group in itertools.groupby(range(len(target)), needs_writing):
        if needed:
            offsets = list(group)
            data = target[offsets[0]:offsets[-1] + 1]
            patch += offsets[0].to_bytes(len(end_marker), "big")
            if len(set(data)) == 1:
                patch += struct.pack(">HHB", 0, len(data), data[0])
            else:
                patch += struct.pack(">H", len(data)) + data
    return patch + end_marker


def bps_number(value):
    if value < 0x80:
        return bytes([0x80 | value])
    return bytes([value & 0x7F]) + bps_number((value >> 7) - 1)


def bps_matches(source, target):
    """Yields (kind, start, length) for each stretch of the target; `start` is in what the kind reads from."""
    at = 0
    while at < len(target):
        key = target[at:at + SHORTEST_MATCH]
        if source.startswith(key, at):
            kind, origin, start = SOURCE_READ, source, at
        elif key in source:
            kind, origin, start = SOURCE_COPY, source, source.find(key)
        elif target.find(key) < at:
            kind, origin, start = TARGET_COPY, target, target.find(key)
        else:
            kind, origin, start = TARGET_READ, target[:at + LONGEST_LITERAL], at
        length = len(os.path.commonprefix([origin[start:], target[at:]]))
        yield kind, start, length
        at += length


def encode_bps(source, target, metadata=b"<made-up/>"):
    patch = b"BPS1" + b"".join(bps_number(len(item)) for item in (source, target, metadata)) + metadata
    cursors = {SOURCE_COPY: 0, TARGET_COPY: 0}
    for kind, start, length in bps_matches(source, target):
        patch += bps_number((length - 1) << 2 | kind)
        if kind == TARGET_READ:
            patch += target[start:start + length]
        elif kind in cursors:
            step = start - cursors[kind]
            patch += bps_number(abs(step) << 1 | (step < 0))
            cursors[kind] = start + length
    patch += struct.pack("<II", zlib.crc32(source), zlib.crc32(target))
    return patch + struct.pack("<I", zlib.crc32(patch))


def make_case(seed):
    source, target = make_images(seed)
    return {
        "source": source,
        "target": target,
        "ips": encode_ips(source, target, b"PATCH", b"EOF"),
        "ips32": encode_ips(source, target, b"IPS32", b"EEOF"),
        "bps": encode_bps(source, target),
    }


if __name__ == "__main__":
    for number in range(int(sys.argv[2])):
        for extension, contents in make_case(number).items():
            Path(sys.argv[1], f"{number}.{extension}").write_bytes(contents)
