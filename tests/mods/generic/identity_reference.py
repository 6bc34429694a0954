"""Rebuilds the generic mod runtime's digests with hashlib, from a description of what they cover.

Usage:
  identity_reference.py identity GAME ROM [package ID VERSION DIR | feature ID | option ID VALUE |
                                           resource ID PATH | resource ID -]...
      the active identity: the fields in the order given ("-" is a resource without a path), each package's
      folder and each resource path fingerprinted as a file or as a sorted walk of a folder's files
  identity_reference.py apply IDENTITY GAME ROM [patch REGION ADDRESS EXPECTED REPLACEMENT | hook ID]...
      the digest of one patch transaction (IDENTITY, EXPECTED and REPLACEMENT in hex, ADDRESS in decimal)
Prints the SHA-256 in hex.
"""
import hashlib
import os
import sys


def field(data):
    if isinstance(data, str):
        data = data.encode()
    return len(data).to_bytes(8, "little") + data


def file_hex(path):
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


def fingerprint(path):
    if os.path.isfile(path):
        return field("file") + field(file_hex(path))
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            files[os.path.relpath(full, path).replace(os.sep, "/").encode()] = full
    out = field("directory") + field(str(len(files)))
    for relative in sorted(files):
        out += field(relative) + field(file_hex(files[relative]))
    return out


def identity(args):
    out = field("vb-active-mods-v1") + field(args[0]) + field(args[1])
    words = iter(args[2:])
    for word in words:
        if word == "package":
            package_id, version, folder = next(words), next(words), next(words)
            out += field("package") + field(package_id) + field(version) + fingerprint(folder)
        elif word == "feature":
            out += field("feature") + field(next(words))
        elif word == "option":
            out += field("option") + field(next(words)) + field(next(words))
        elif word == "resource":
            resource_id, path = next(words), next(words)
            out += field("resource") + field(resource_id) + (field("unselected") if path == "-" else fingerprint(path))
    return out


def apply(args):
    out = bytes.fromhex(args[0]) + field(args[1]) + field(args[2])
    words = iter(args[3:])
    for word in words:
        if word == "patch":
            region, address, expected, replacement = next(words), next(words), next(words), next(words)
            out += field(region) + field(address) + field(bytes.fromhex(expected)) + field(bytes.fromhex(replacement))
        elif word == "hook":
            out += field(next(words))
    return out


if __name__ == "__main__":
    build = {"identity": identity, "apply": apply}[sys.argv[1]]
    print(hashlib.sha256(build(sys.argv[2:])).hexdigest())
