#!/usr/bin/env python3
"""Checks the game-password record in a save file, independently of the launcher.

Usage: password_record.py FILE [OFFSET]. Prints the twelve digits in three groups when the record is sound,
or "bad" and exits with 1.
"""
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    offset = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    record = data[offset:offset + 22]
    if len(record) != 22 or record[:8] != b"VRDLSAV\0" or record[8] != 1:
        print("bad")
        return 1
    digits = list(record[9:21])
    if any(d < 1 or d > 8 for d in digits):
        print("bad")
        return 1
    h = 0x9A ^ digits[0]
    for d in digits[1:]:
        h = (h * 33) ^ d
    if h & 0xFF != record[21]:
        print("bad")
        return 1
    text = "".join(str(d) for d in digits)
    print(f"{text[0:4]}-{text[4:8]}-{text[8:12]}")
    return 0


sys.exit(main())
