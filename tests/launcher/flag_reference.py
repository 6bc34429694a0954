#!/usr/bin/env python3
"""The flag scaler, written from its description: each output pixel is the alpha-weighted mean of the cell
pixels it covers.

Usage: flag_reference.py CELL.rgba WIDTH HEIGHT OUT_HEIGHT. Prints the output size, then its RGBA bytes in
hexadecimal.
"""
import math
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    width, height, out_height = (int(value) for value in sys.argv[2:5])
    out_width = math.floor(width * out_height / height + 0.5)
    out = bytearray()
    for i in range(out_height):
        y0 = i * height // out_height
        y1 = min(max((i + 1) * height // out_height, y0 + 1), height)
        for j in range(out_width):
            x0 = j * width // out_width
            x1 = min(max((j + 1) * width // out_width, x0 + 1), width)
            total = r = g = b = 0.0
            count = 0
            for y in range(y0, y1):
                for x in range(x0, x1):
                    p = data[(y * width + x) * 4:(y * width + x) * 4 + 4]
                    w = p[3] / 255
                    r, g, b, total, count = r + p[0] * w, g + p[1] * w, b + p[2] * w, total + w, count + 1
            if count == 0 or total <= 0:
                out += bytes(4)
            else:
                out += bytes([math.floor(r / total + 0.5), math.floor(g / total + 0.5), math.floor(b / total + 0.5),
                              math.floor(total / count * 255 + 0.5)])
    print(out_width, out_height)
    print(out.hex())


main()
