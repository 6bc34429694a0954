#!/usr/bin/env python3
"""Prints the 512 palette entries as hex ARGB, decoded from the composite signal independently of the C++ code."""
import cmath
import math

HIGH = [1.094, 1.506, 1.962, 1.962]
LOW = [0.35, 0.518, 0.962, 1.55]
BLACK = 0.518
# The samples that each emphasis bit attenuates.
ATTENUATED = [{0, 1, 2, 3, 4, 5}, {8, 9, 10, 11, 0, 1}, {4, 5, 6, 7, 8, 9}]


def signal(emphasis, row, hue):
    high, low = HIGH[row], LOW[row]
    high, low = {0: (high, high), 13: (low, low), 14: (BLACK, BLACK), 15: (BLACK, BLACK)}.get(hue, (high, low))
    wave = (([high] * 6 + [low] * 6) * 3)[hue:hue + 12]
    darkened = set().union(*(samples for bit, samples in enumerate(ATTENUATED) if emphasis & (1 << bit)))
    return [(volts * (0.746 if i in darkened else 1) - BLACK) / 1.444 for i, volts in enumerate(wave)]


def argb(samples):
    y = sum(samples) / 12
    chroma = sum(s * cmath.rect(1, -math.radians(30 * i - 15)) for i, s in enumerate(samples)) / 6
    u, v = chroma.real, chroma.imag
    channels = (y + 1.14 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u)
    return "FF" + "".join("%02X" % int(min(max(c, 0), 1) * 255 + 0.5) for c in channels)


for emphasis in range(8):
    for row in range(4):
        for hue in range(16):
            print(argb(signal(emphasis, row, hue)))
