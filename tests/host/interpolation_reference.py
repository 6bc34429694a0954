"""Composes the in-between picture of two described frames, from the documented presenter rules, and prints
"WIDTH HEIGHT CRC" (the CRC-32 of the output's 32-bit pixels, little-endian) for each phase given.

  interpolation_reference.py SCENARIO PHASE...

SCENARIO, as the test writes it, little-endian: per frame (previous, then newest) the scene, the composed width
and the view count (u32 each), the composed pixels (u32), then per view x, width, scroll, overwrite, sprite count
(i32 each), background and mask ((width + 128) x 240, u32 and u8), the picture before and after its overlay was
drawn (width x 240 u32 each) and the sprites: key, world x, world y, screen x, screen y, flags (i32 each), then
64 pixels (u32).
"""
import math
import struct
import sys
import zlib

LINES = 240


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def ints(self, count, kind="i"):
        values = struct.unpack_from("<%d%s" % (count, kind), self.data, self.at)
        self.at += 4 * count if kind in "iI" else count
        return list(values)


def read_frame(r):
    scene, width, views = r.ints(3)
    frame = {"scene": scene, "width": width, "composed": r.ints(width * LINES, "I"), "views": []}
    for _ in range(views):
        x, w, scroll, overwrite, count = r.ints(5)
        stride = w + 128
        view = {"x": x, "width": w, "scroll": scroll, "overwrite": overwrite & 255,
                "background": r.ints(stride * LINES, "I"), "mask": r.ints(stride * LINES, "B"),
                "before": r.ints(w * LINES, "I"), "after": r.ints(w * LINES, "I"), "sprites": []}
        for _ in range(count):
            key, wx, wy, sx, sy, flags = r.ints(6)
            view["sprites"].append({"key": key, "wx": wx, "wy": wy, "sx": sx, "sy": sy, "flags": flags,
                                    "pixels": r.ints(64, "I")})
        frame["views"].append(view)
    frame["ready"] = ready(frame)
    return frame


def ready(frame):
    views = frame["views"]
    inside = [v["x"] + v["width"] <= frame["width"] for v in views]
    return bool(views) and all(inside)


def blend(a, b, t):
    value = a + (b - a) * t
    return int(math.floor(value + 0.5)) if value >= 0 else -int(math.floor(-value + 0.5))


def only_position(view, key):
    places = {(s["wx"], s["wy"]) for s in view["sprites"] if s["key"] == key}
    return places.pop() if len(places) == 1 else None


def present(old, new, t):
    width = new["width"]
    out = list(new["composed"])
    if not (old["ready"] and new["ready"] and old["width"] == width and old["scene"] == new["scene"]
            and len(old["views"]) == len(new["views"])
            and all(a["x"] == b["x"] and a["width"] == b["width"] and abs(a["scroll"] - b["scroll"]) <= 48
                    for a, b in zip(old["views"], new["views"]))):
        return out
    claim = [0] * len(out)
    for before, view in zip(old["views"], new["views"]):
        w, stride = view["width"], view["width"] + 128
        shift = blend(before["scroll"], view["scroll"], t) - view["scroll"]
        for row in range(LINES):
            start = row * stride + 64 + shift
            out[row * width + view["x"]: row * width + view["x"] + w] = view["background"][start:start + w]
        for sprite in view["sprites"]:
            x, y = sprite["sx"], sprite["sy"]
            if sprite["key"]:
                x -= shift
                now = only_position(view, sprite["key"])
                prev = only_position(before, sprite["key"]) if now else None
                if prev and abs(sprite["wx"] - prev[0]) <= 48 and abs(sprite["wy"] - prev[1]) <= 48:
                    x += blend(prev[0], sprite["wx"], t) - sprite["wx"]
                    y += blend(prev[1], sprite["wy"], t) - sprite["wy"]
            for p, pixel in enumerate(sprite["pixels"]):
                column, row = x + p % 8, y + p // 8
                if not pixel >> 24 or not (0 <= column < w and 0 <= row < LINES):
                    continue
                at = row * width + view["x"] + column
                if not view["overwrite"] and claim[at]:
                    continue
                claim[at] = 1
                if sprite["flags"] & 1 and view["mask"][row * stride + 64 + shift + column]:
                    continue
                out[at] = pixel
        for i, (a, b) in enumerate(zip(view["before"], view["after"])):
            if a != b and b >> 24:
                out[(i // w) * width + view["x"] + i % w] = b
    if len(new["views"]) == 2:
        for row in range(LINES):
            out[row * width + width // 2] = 0xFF000000
    return out


def main():
    reader = Reader(open(sys.argv[1], "rb").read())
    old, new = read_frame(reader), read_frame(reader)
    for phase in sys.argv[2:]:
        pixels = present(old, new, float(phase))
        print(new["width"], LINES, zlib.crc32(struct.pack("<%dI" % len(pixels), *pixels)))


main()
