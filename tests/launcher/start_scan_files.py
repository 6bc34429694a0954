#!/usr/bin/env python3
"""Writes the save states, thumbnails, replays and hash headers that the start-from scan reads.

Usage: start_scan_files.py OPERATION [OPERATION ...], each one argument of fields split by "|":
  state|PATH|HASH|MTIME[|magic=HEX]       a 36-byte save-state header with the hash at 16 (HASH hexadecimal)
  thumb|PATH|WIDTH|HEIGHT[|short=N]       a thumbnail header and its pixels, N bytes fewer than needed
  replay|PATH|MTIME|CHUNKS[|key=value...] a replay; CHUNKS split by ",":
      769, 772, ...             a chunk of that type (decimal or 0x...) with no payload
      thumb:WxH                 a thumbnail chunk of W x H pixels
      title:TEXT                a title chunk
      text:TEXT                 a text chunk; "\\n" is a line break
      raw:TYPE:LENGTH           a chunk header with that length and no payload at all
    keys: frames=N (1), delta=N (bytes added to the file's size), tail=N (zero bytes closing the chunk
    area), version, record, reserved, magic
  text|PATH|TEXT[|MTIME]                 a file holding TEXT ("\\n" a line break); empty TEXT an empty file
"""
import os
import struct
import sys


def write(path, data, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mtime is not None:
        os.utime(path, (int(mtime), int(mtime)))


def number(text):
    return int(text, 0)


def chunk(desc):
    if desc.startswith("thumb:"):
        w, h = (int(v) for v in desc[6:].split("x"))
        payload = struct.pack("<HH", w, h) + b"\x11\x22\x33\xff" * (w * h)
        return struct.pack("<II", 0x80000304, len(payload)) + payload
    if desc.startswith("title:") or desc.startswith("text:"):
        kind, text = desc.split(":", 1)
        payload = text.replace("\\n", "\n").encode()
        padded = payload + b"\0" * (-len(payload) % 4)
        return struct.pack("<II", 0x80000305 if kind == "title" else 0x80000308, len(payload)) + padded
    if desc.startswith("raw:"):
        _, kind, length = desc.split(":")
        return struct.pack("<II", number(kind), number(length))
    return struct.pack("<II", number(desc), 0)


def replay(path, mtime, chunks, options):
    area = b"".join(chunk(c) for c in chunks.split(",") if c) + bytes(number(options.get("tail", "0")))
    frames = number(options.get("frames", "1"))
    header = number(options.get("magic", "0")).to_bytes(8, "little") if "magic" in options else b"PSXRTI3\0"
    header += struct.pack("<IIIII", number(options.get("version", "3")), number(options.get("record", "12")),
                          frames, number(options.get("reserved", "0")), len(area))
    data = header + area + b"\xab" * (12 * frames)
    delta = number(options.get("delta", "0"))
    data = data + b"\0" * delta if delta >= 0 else data[:delta]
    write(path, data, mtime)


def main():
    for operation in sys.argv[1:]:
        fields = operation.split("|")
        kind, path = fields[0], fields[1]
        if kind == "state":
            options = dict(f.split("=", 1) for f in fields[4:])
            magic = number(options.get("magic", "0x50535842"))
            data = struct.pack("<IIIII", magic, 1, 2, 3, int(fields[2], 16)) + bytes(16)
            write(path, data, fields[3])
        elif kind == "thumb":
            w, h = int(fields[2]), int(fields[3])
            options = dict(f.split("=", 1) for f in fields[4:])
            data = b"PSTH" + struct.pack("<II", w, h) + bytes(4 * w * h)
            write(path, data[:len(data) - int(options.get("short", "0"))])
        elif kind == "replay":
            replay(path, fields[2], fields[3], dict(f.split("=", 1) for f in fields[4:]))
        elif kind == "text":
            write(path, fields[2].replace("\\n", "\n").encode(), fields[3] if len(fields) > 3 else None)
        else:
            sys.exit(f"unknown operation {kind}")
    return 0


sys.exit(main())
