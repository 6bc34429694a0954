#!/usr/bin/env python3
"""The identity of a mod-set text, computed apart from the program: set_identity.py ROOT TEXTFILE."""
import hashlib
import os
import sys


def package_digest(folder):
    files = []
    for base, dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            if os.path.isfile(path):
                files.append(os.path.relpath(path, folder).split(os.sep))
    digest = hashlib.sha256()
    for parts in sorted(files):
        path = os.path.join(folder, *parts)
        data = open(path, "rb").read()
        digest.update(("/".join(parts) + "\n" + str(len(data)) + "\n").encode())
        digest.update(data)
    return digest.hexdigest()


def main():
    root, text_file = sys.argv[1], sys.argv[2]
    text = open(text_file, "rb").read()
    prefixes = set()
    for line in text.split(b"\n"):
        at = line.find(b"@")
        if at < 0:
            continue
        slash = line.find(b"/", at)
        if slash >= 0:
            prefixes.add(line[:slash])
    data = b"nes-modset/1\n" + text
    for prefix in sorted(prefixes):
        package, version = prefix.split(b"@", 1)
        folder = os.path.join(root, "packages", package.decode(), version.decode())
        digest = package_digest(folder) if os.path.isfile(os.path.join(folder, "manifest.toml")) else ""
        data += prefix + b"#" + digest.encode() + b"\n"
    print(hashlib.sha256(data).hexdigest())


main()
