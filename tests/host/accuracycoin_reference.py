#!/usr/bin/env python3
"""Usage: accuracycoin_reference.py IMAGE MEMORY_DUMP

Walks AccuracyCoin's own menu tables, looks every result up in a dump written by --mem-out, and prints the
report that --acccoin must end with. Shares no code with the program.
"""
import collections
import pathlib
import re
import struct
import sys

INES_HEADER_SIZE = 16
PAGE_TABLE = 0x8100
CODE_CHARACTERS = "0123456789" + "".join(map(chr, range(ord("A"), 0x80)))
ENTRY = re.compile(rb"([^\xff]+)\xff(..)..", re.DOTALL)


def tests(image):
    """Yields the name and the result address of every test."""
    memory = bytes(0x8000) + image[INES_HEADER_SIZE:]
    (table_end,) = struct.unpack_from("<H", memory, PAGE_TABLE)
    for (page,) in struct.iter_unpack("<H", memory[PAGE_TABLE:table_end]):
        position = memory.index(0xFF, page) + 1
        while entry := ENTRY.match(memory, position):
            position = entry.end()
            address = int.from_bytes(entry[2], "little")
            if address not in range(0x300, 0x400):
                yield entry[1].decode("ascii"), address


def cpu_ram(dump):
    return bytes.fromhex("".join(re.findall(r"^ram [0-9A-F]{4}:(.*)$", dump, re.MULTILINE)))


def verdict(value):
    special = {0xFF: "SKIP", 3: "----"}
    return special.get(value) or ["----", "PASS", "FAIL", "PASS"][value % 4]


def main(image_path, dump_path):
    ram = cpu_ram(pathlib.Path(dump_path).read_text())
    counts = collections.Counter()
    for name, address in tests(pathlib.Path(image_path).read_bytes()):
        value = ram[address]
        label = verdict(value)
        counts[label] += 1
        if label in ("FAIL", "----"):
            error = f" (error {CODE_CHARACTERS[value // 4]})" if label == "FAIL" else ""
            print(f"  [{label}] {name:28} ${address:03X}={value:02X}{error}")
    print(f"AccuracyCoin: {counts['PASS']}/{counts.total()} passed, {counts['FAIL']} failed, "
          f"{counts['SKIP']} skipped, {counts['----']} not run")


if __name__ == "__main__":
    main(*sys.argv[1:])
