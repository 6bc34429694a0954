"""Draws overlay text or a toast over the probe's test pattern, from the documented font and toast rules, and
prints the picture as "WIDTH HEIGHT CRC", the CRC-32 of its RGB bytes row by row.

  overlay_reference.py text W H X Y SCALE RRGGBB TEXT
  overlay_reference.py toast W H TITLE TEXT        ("-" for an absent text, "\\n" in TEXT for a newline)
"""
import sys
import zlib

CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.:/()=+!?,'"
ROWS = """
0 75557 1 26227 2 71747 3 71717 4 55711 5 74717 6 74757 7 71111 8 75757 9 75717
A 25755 B 65656 C 34443 D 65556 E 74647 F 74644 G 34553 H 55755 I 72227 J 11152
K 55655 L 44447 M 57755 N 65555 O 25552 P 65644 Q 25563 R 65655 S 34216 T 72222
U 55557 V 55552 W 55775 X 55255 Y 55222 Z 71247 - 00700 . 00002 : 02020 / 11244
( 12221 ) 42224 = 07070 + 02720 ! 22202 ? 71302 , 00024 ' 22000
""".split()
FONT = {ROWS[i]: [int(d) for d in ROWS[i + 1]] for i in range(0, len(ROWS), 2)}
assert sorted(FONT) == sorted(CHARS)

AMBER, GREY = 0xFFFFD25A, 0xFFE6E6E6


def pattern(width, height):
    return [[0xFF000000 | (7 * x & 255) << 16 | (5 * y & 255) << 8 | ((x + y) & 255) for x in range(width)]
            for y in range(height)]


def text(picture, x, y, scale, colour, characters):
    height, width = len(picture), len(picture[0])
    colour = 0xFF000000 | colour & 0xFFFFFF
    for character in characters:
        rows = FONT.get(character.upper() if "a" <= character <= "z" else character)
        if rows:
            for r, bits in enumerate(rows):
                for c in range(3):
                    if bits >> (2 - c) & 1:
                        for py in range(y + r * scale, y + (r + 1) * scale):
                            for px in range(x + c * scale, x + (c + 1) * scale):
                                if 0 <= px < width and 0 <= py < height:
                                    picture[py][px] = colour
        x += 4 * scale
    return x


def toast(picture, title, body):
    height, width = len(picture), len(picture[0])
    lines = [(title, AMBER)] if title else []
    if body:
        parts = body.split("\n")
        if body.endswith("\n"):
            parts.pop()
        lines += [(part, GREY) for part in parts]
    lines = lines[:8]
    if not lines:
        return
    box_h = 8 * len(lines) + 11
    box_w = 4 * max(len(line) for line, _ in lines) + 7
    if box_w < width - 3:
        x0 = (width - box_w) // 2
        text_x = x0 + 4
    else:
        x0, box_w, text_x = 2, width - 4, 6
    x1 = min(x0 + box_w, width)
    if height >= 7 and width >= 5:
        for row in range(6, min(box_h, height)):
            for column in range(x0, x1):
                p = picture[row][column]
                red = (27 * (p >> 16 & 255) + 24 * 228) // 255
                green = (27 * (p >> 8 & 255) + 24 * 228) // 255
                blue = (27 * (p & 255) + 32 * 228) // 255
                picture[row][column] = 0xFF000000 | red << 16 | green << 8 | blue
        for row in [6] + ([box_h - 1] if box_h <= height else []):
            for column in range(x0, x1):
                picture[row][column] = AMBER
    for k, (line, colour) in enumerate(lines):
        text(picture, text_x, 10 + 8 * k, 1, colour, line[:95])


def given(argument):
    return None if argument == "-" else argument.replace("\\n", "\n")


def main(arguments):
    width, height = int(arguments[1]), int(arguments[2])
    picture = pattern(width, height)
    if arguments[0] == "text":
        x, y, scale = (int(a) for a in arguments[3:6])
        text(picture, x, y, scale, int(arguments[6], 16), given(arguments[7]) or "")
    else:
        toast(picture, given(arguments[3]), given(arguments[4]))
    rgb = bytes(b for row in picture for p in row for b in (p >> 16 & 255, p >> 8 & 255, p & 255))
    print(width, height, zlib.crc32(rgb))


main(sys.argv[1:])
