"""Reads PNG and WAV files without the program's code and prints one line about each.

PNG: "WIDTHxHEIGHT CRC", the CRC-32 of the RGB bytes.  WAV: "CHANNELS BITS RATE FRAMES LOWEST HIGHEST".
A damaged file is an error.
"""
import struct
import sys
import wave
import zlib


def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
    position = 8
    while position < len(data):
        (length,) = struct.unpack_from(">I", data, position)
        checked = data[position + 4 : position + 8 + length]
        (crc,) = struct.unpack_from(">I", data, position + 8 + length)
        assert crc == zlib.crc32(checked), "chunk CRC"
        yield checked[:4], checked[4:]
        position += 12 + length


def describe_png(path):
    with open(path, "rb") as file:
        types, (header, stream, _) = zip(*png_chunks(file.read()))
    assert types == (b"IHDR", b"IDAT", b"IEND"), types
    width, height, *pixel_format = struct.unpack(">IIBBBBB", header)
    assert pixel_format == [8, 2, 0, 0, 0], pixel_format

    raw = zlib.decompress(stream)  # checks the block lengths and the Adler-32
    stride = 1 + 3 * width
    assert len(raw) == height * stride and not any(raw[::stride]), "rows"
    rgb = b"".join(raw[row + 1 : row + stride] for row in range(0, len(raw), stride))
    return f"{width}x{height} {zlib.crc32(rgb):08X}"


def describe_wav(path):
    with wave.open(path) as file:
        frames = file.getnframes()
        samples = struct.unpack(f"<{frames}h", file.readframes(frames))
        layout = f"{file.getnchannels()} {8 * file.getsampwidth()} {file.getframerate()} {frames}"
    return f"{layout} {min(samples, default=0)} {max(samples, default=0)}"


for name in sys.argv[1:]:
    print(describe_wav(name) if name.endswith(".wav") else describe_png(name))
