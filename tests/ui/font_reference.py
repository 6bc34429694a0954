"""The in-game menus' two bitmap fonts, typed from their tables apart from the C++ ones, and the menu's text
drawn from them over the probes' test pattern.

  font_reference.py tables                      every glyph as the C++ tables hold it, one line each
  font_reference.py text W H X Y S RRGGBB TEXT  the picture as "WIDTH HEIGHT CRC" (CRC-32 of its RGB bytes)

The pattern is pixel(x, y) = 0xFF000000 | (7x & 255) << 16 | (5y & 255) << 8 | ((x + y) & 255).
"""
import sys
import zlib

# The 5 x 7 font: seven row values per code, top row first; bit 4 is the leftmost column. None: the code
# has no glyph of its own and draws the fallback.
FALLBACK_5X7 = "0E 11 02 04 04 00 04"
FONT_5X7 = {
    32: "00 00 00 00 00 00 00",
    33: "04 04 04 04 04 00 04",
    34: None,
    35: "0A 1F 0A 0A 1F 0A 00",
    36: None,
    37: "11 02 04 04 08 10 11",
    38: None,
    39: "04 04 02 00 00 00 00",
    40: "02 04 08 08 08 04 02",
    41: "08 04 02 02 02 04 08",
    42: None,
    43: "00 04 04 1F 04 04 00",
    44: "00 00 00 00 06 06 04",
    45: "00 00 00 1F 00 00 00",
    46: "00 00 00 00 00 06 06",
    47: "01 02 02 04 08 08 10",
    48: "0E 11 13 15 19 11 0E",
    49: "04 0C 04 04 04 04 0E",
    50: "0E 11 01 02 04 08 1F",
    51: "1E 01 01 0E 01 01 1E",
    52: "02 06 0A 12 1F 02 02",
    53: "1F 10 10 1E 01 01 1E",
    54: "0E 10 10 1E 11 11 0E",
    55: "1F 01 02 04 08 08 08",
    56: "0E 11 11 0E 11 11 0E",
    57: "0E 11 11 0F 01 01 0E",
    58: "00 04 04 00 04 04 00",
    59: None,
    60: "02 04 08 10 08 04 02",
    61: "00 00 1F 00 1F 00 00",
    62: "08 04 02 01 02 04 08",
    63: "0E 11 01 02 04 00 04",
    64: None,
    65: "0E 11 11 1F 11 11 11",
    66: "1E 11 11 1E 11 11 1E",
    67: "0E 11 10 10 10 11 0E",
    68: "1E 11 11 11 11 11 1E",
    69: "1F 10 10 1E 10 10 1F",
    70: "1F 10 10 1E 10 10 10",
    71: "0E 11 10 17 11 11 0F",
    72: "11 11 11 1F 11 11 11",
    73: "0E 04 04 04 04 04 0E",
    74: "07 02 02 02 12 12 0C",
    75: "11 12 14 18 14 12 11",
    76: "10 10 10 10 10 10 1F",
    77: "11 1B 15 15 11 11 11",
    78: "11 19 15 13 11 11 11",
    79: "0E 11 11 11 11 11 0E",
    80: "1E 11 11 1E 10 10 10",
    81: "0E 11 11 11 15 12 0D",
    82: "1E 11 11 1E 14 12 11",
    83: "0F 10 10 0E 01 01 1E",
    84: "1F 04 04 04 04 04 04",
    85: "11 11 11 11 11 11 0E",
    86: "11 11 11 11 11 0A 04",
    87: "11 11 11 15 15 15 0A",
    88: "11 11 0A 04 0A 11 11",
    89: "11 11 0A 04 04 04 04",
    90: "1F 01 02 04 08 10 1F",
    91: "0E 08 08 08 08 08 0E",
    92: None,
    93: "0E 02 02 02 02 02 0E",
    94: None,
    95: "00 00 00 00 00 00 1F",}

# The 8 x 8 font of the state browser: eight bytes per code, top row first; bit 0 is the leftmost pixel.
FONT_8X8 = {
    32: "00 00 00 00 00 00 00 00",
    33: "18 3C 3C 18 18 00 18 00",
    34: "36 36 00 00 00 00 00 00",
    35: "36 36 7F 36 7F 36 36 00",
    36: "0C 3E 03 1E 30 1F 0C 00",
    37: "00 63 33 18 0C 66 63 00",
    38: "1C 36 1C 6E 3B 33 6E 00",
    39: "06 06 03 00 00 00 00 00",
    40: "18 0C 06 06 06 0C 18 00",
    41: "06 0C 18 18 18 0C 06 00",
    42: "00 66 3C FF 3C 66 00 00",
    43: "00 0C 0C 3F 0C 0C 00 00",
    44: "00 00 00 00 00 0C 0C 06",
    45: "00 00 00 3F 00 00 00 00",
    46: "00 00 00 00 00 0C 0C 00",
    47: "60 30 18 0C 06 03 01 00",
    48: "3E 63 73 7B 6F 67 3E 00",
    49: "0C 0E 0C 0C 0C 0C 3F 00",
    50: "1E 33 30 1C 06 33 3F 00",
    51: "1E 33 30 1C 30 33 1E 00",
    52: "38 3C 36 33 7F 30 78 00",
    53: "3F 03 1F 30 30 33 1E 00",
    54: "1C 06 03 1F 33 33 1E 00",
    55: "3F 33 30 18 0C 0C 0C 00",
    56: "1E 33 33 1E 33 33 1E 00",
    57: "1E 33 33 3E 30 18 0E 00",
    58: "00 0C 0C 00 00 0C 0C 00",
    59: "00 0C 0C 00 00 0C 0C 06",
    60: "18 0C 06 03 06 0C 18 00",
    61: "00 00 3F 00 00 3F 00 00",
    62: "06 0C 18 30 18 0C 06 00",
    63: "1E 33 30 18 0C 00 0C 00",
    64: "3E 63 7B 7B 7B 03 1E 00",
    65: "0C 1E 33 33 3F 33 33 00",
    66: "3F 66 66 3E 66 66 3F 00",
    67: "3C 66 03 03 03 66 3C 00",
    68: "1F 36 66 66 66 36 1F 00",
    69: "7F 06 06 3E 06 06 7F 00",
    70: "7F 06 06 3E 06 06 06 00",
    71: "3C 66 03 03 73 66 7C 00",
    72: "33 33 33 3F 33 33 33 00",
    73: "1E 0C 0C 0C 0C 0C 1E 00",
    74: "78 30 30 30 33 33 1E 00",
    75: "67 66 36 1E 36 66 67 00",
    76: "06 06 06 06 06 06 7F 00",
    77: "63 77 7F 7F 6B 63 63 00",
    78: "63 67 6F 7B 73 63 63 00",
    79: "1C 36 63 63 63 36 1C 00",
    80: "3F 66 66 3E 06 06 06 00",
    81: "1E 33 33 33 3B 1E 38 00",
    82: "3F 66 66 3E 36 66 67 00",
    83: "1E 33 07 0E 38 33 1E 00",
    84: "3F 2D 0C 0C 0C 0C 1E 00",
    85: "33 33 33 33 33 33 3F 00",
    86: "33 33 33 33 33 1E 0C 00",
    87: "63 63 63 6B 7F 77 63 00",
    88: "63 63 36 1C 1C 36 63 00",
    89: "33 33 33 1E 0C 0C 1E 00",
    90: "7F 63 31 18 4C 66 7F 00",}

assert sorted(FONT_5X7) == list(range(32, 96))
assert sorted(FONT_8X8) == list(range(32, 91))
assert sum(rows is None for rows in FONT_5X7.values()) == 8


def rows_of(text):
    return [int(value, 16) for value in text.split()]


def word_5x7(code):
    rows = rows_of(FONT_5X7[code] or FALLBACK_5X7)
    return sum(row << (5 * r) for r, row in enumerate(rows))


def tables():
    lines = ["5x7 fallback %016x" % sum(row << (5 * r) for r, row in enumerate(rows_of(FALLBACK_5X7)))]
    lines += ["5x7 %d %016x" % (code, word_5x7(code)) for code in range(32, 96)]
    lines += ["8x8 %d %s" % (code, " ".join("%02x" % b for b in rows_of(FONT_8X8[code]))) for code in range(32, 91)]
    return "\n".join(lines) + "\n"


def pattern(width, height):
    return [[0xFF000000 | (7 * x & 255) << 16 | (5 * y & 255) << 8 | ((x + y) & 255) for x in range(width)]
            for y in range(height)]


def text(picture, x, y, s, colour, data, right_limit):
    """Whole glyphs only; bytes of 0x80 and above vanish; lower case draws as upper case."""
    height, width = len(picture), len(picture[0])
    colour |= 0xFF000000
    for byte in data:
        if byte >= 0x80:
            continue
        if ord("a") <= byte <= ord("z"):
            byte -= 32
        rows = rows_of(FONT_5X7[byte] or FALLBACK_5X7) if 32 <= byte < 96 else rows_of(FALLBACK_5X7)
        if x + 5 * s > right_limit:
            break
        for r, bits in enumerate(rows):
            for c in range(5):
                if bits & (0x10 >> c):
                    for py in range(y + r * s, y + (r + 1) * s):
                        for px in range(x + c * s, x + (c + 1) * s):
                            if 0 <= px < width and 0 <= py < height:
                                picture[py][px] = colour
        x += 6 * s
    return x


def describe(picture):
    rgb = bytes(channel for row in picture for p in row for channel in (p >> 16 & 255, p >> 8 & 255, p & 255))
    return "%d %d %d\n" % (len(picture[0]), len(picture), zlib.crc32(rgb))


def main(argv):
    if argv[1:] == ["tables"]:
        sys.stdout.write(tables())
        return 0
    if len(argv) == 9 and argv[1] == "text":
        width, height, x, y, s = (int(v) for v in argv[2:7])
        picture = pattern(width, height)
        text(picture, x, y, s, int(argv[7], 16), argv[8].encode("utf-8"), width)
        sys.stdout.write(describe(picture))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
