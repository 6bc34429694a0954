#!/usr/bin/env python3
"""Works out a scene of programs/picture.s from the data in its image.

It knows nothing of dots, fetches or shift registers: every pixel is looked up by its coordinates.

Usage: reference_picture.py IMAGE SCENE
Prints the column and line of the sprite 0 hit (-1 -1 for none), then a line for each line of the picture with
the colour index and the background's opacity (0 or 1) of every pixel.
"""
import sys
from pathlib import Path

WIDTH, HEIGHT = 256, 240
SPRITES_PER_LINE = 8
DATA_OFFSET = 16 + 0x4000  # $C000
CHR_OFFSET = 16 + 0x8000


class Scene:
    def __init__(self, image, number):
        data = image[DATA_OFFSET:]
        self.nametables, oam, self.palette = data[:0x800], data[0x800:0x900], data[0x900:0x920]
        record = data[0x920 + 8 * number:][:8]
        self.ctrl, self.mask, self.scroll_x, self.scroll_y = record[:4]
        self.sprites = [record[4:]] + [oam[i:i + 4] for i in range(4, 256, 4)]
        self.sprite_height = 16 if self.ctrl & 0x20 else 8
        self.chr = image[CHR_OFFSET:]

    def pattern(self, table, tile, column, row):
        address = table * 0x1000 + tile * 16 + row
        low, high = self.chr[address], self.chr[address + 8]
        return (low >> (7 - column) & 1) + 2 * (high >> (7 - column) & 1)

    def shows(self, layer_bit, left_column_bit, x):
        return self.mask & layer_bit and (x >= 8 or self.mask & left_column_bit)

    def background(self, x, y):
        """The palette index of a background pixel, 0 when transparent."""
        if not self.shows(0x08, 0x02, x):
            return 0
        # Two nametables side by side. A scroll beyond the tiles runs through the attributes back to the top.
        page, x = divmod((x + self.scroll_x + WIDTH * (self.ctrl & 1)) % (2 * WIDTH), WIDTH)
        y += self.scroll_y
        if self.scroll_y < HEIGHT:
            y %= HEIGHT
        elif y >= 256:
            y = (y - 256) % HEIGHT
        nametable = self.nametables[page * 0x400:]
        value = self.pattern(self.ctrl >> 4 & 1, nametable[y // 8 * 32 + x // 8], x % 8, y % 8)
        attributes = nametable[0x3C0 + y // 32 * 8 + x // 32]
        palette = attributes >> (y // 16 % 2 * 4 + x // 16 % 2 * 2) & 3
        return value and palette * 4 + value

    def sprites_on(self, y):
        """The numbers of the sprites that a line shows. A sprite starts one line below its Y."""
        covering = [n for n, sprite in enumerate(self.sprites) if 0 <= y - 1 - sprite[0] < self.sprite_height]
        return covering[:SPRITES_PER_LINE]

    def sprite(self, number, x, y):
        """The palette index of a sprite's pixel, 0 when transparent."""
        top, tile, attributes, left = self.sprites[number]
        column, row = x - left, y - 1 - top
        if not 0 <= column < 8 or not self.shows(0x10, 0x04, x):
            return 0
        if attributes & 0x40:
            column = 7 - column
        if attributes & 0x80:
            row = self.sprite_height - 1 - row
        if self.sprite_height == 16:
            value = self.pattern(tile & 1, (tile & 0xFE) + row // 8, column, row % 8)
        else:
            value = self.pattern(self.ctrl >> 3 & 1, tile, column, row)
        return value and 16 + (attributes & 3) * 4 + value

    def colour(self, index):
        return self.palette[index] & (0x30 if self.mask & 1 else 0x3F) | self.mask >> 5 << 6


def draw(scene):
    """Returns the pixels, line by line, and the places where sprite 0 meets the background."""
    lines, hits = [], []
    for y in range(HEIGHT):
        numbers = scene.sprites_on(y)
        line = []
        for x in range(WIDTH):
            shown = background = scene.background(x, y)
            front = next((n for n in numbers if scene.sprite(n, x, y)), None)
            if front is not None and not (background and scene.sprites[front][2] & 0x20):
                shown = scene.sprite(front, x, y)
            if front == 0 and background and x < WIDTH - 1:
                hits.append((x, y))
            line += [scene.colour(shown), int(background != 0)]
        lines.append(line)
    return lines, hits


def main():
    lines, hits = draw(Scene(Path(sys.argv[1]).read_bytes(), int(sys.argv[2])))
    print(*(hits[0] if hits else (-1, -1)))
    for line in lines:
        print(*line)


if __name__ == "__main__":
    main()
