#!/usr/bin/env python3
"""Reads a capture log of RAM code as the translator would, on its own terms.

Prints one line per record: "insn ADDR BYTES COUNT", "code ADDR COUNT PCS hash=ok|bad" and
"volatile ADDR VALUE IMAGE COUNT"; a code line must be followed by its data line.
"""
import sys


def fnv1a(data):
    value = 0x811C9DC5
    for byte in data:
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value


def main(path):
    with open(path, encoding="ascii") as file:
        lines = file.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    at = 0
    while at < len(lines):
        words = lines[at].split(" ")
        at += 1
        if words[0] == "insn":
            print(" ".join(words))
        elif words[0] == "volatile":
            print(" ".join(words))
        elif words[0] == "code":
            data_line = lines[at]
            at += 1
            assert data_line.startswith("data "), data_line
            data = bytes.fromhex(data_line[5:])
            assert len(data) == 1026
            verdict = "ok" if int(words[2], 16) == fnv1a(data) else "bad"
            pcs = words[4].split(",")
            for pc in pcs:
                offset = int(pc, 16) - int(words[1], 16)
                assert 0 <= offset < 1024
            print(f"code {words[1]} {words[3]} {words[4]} hash={verdict}")
        else:
            assert words[0] == "#", words
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
