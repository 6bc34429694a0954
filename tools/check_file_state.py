#!/usr/bin/env python3
"""Checks that the file-scope mutable state of a folder is the state its list allows.

Usage: tools/check_file_state.py BUILD_DIR FOLDER... Reads the folder's objects (those its own targets build
from its non-test sources, as BUILD_DIR/compile_commands.json names them) with nm, keeps the writable data
symbols (nm's b, B, d and D, without vtables, type information, guard variables and the read-only sections
.data.rel.ro and .rodata that const tables of pointers land in), and compares them with
tools/file_state/FOLDER.txt: one line per symbol as `nm -C` prints it, a tab, and why it stays at file scope.
Prints each symbol the list lacks (new state) and each entry no longer present (stale) and exits 1 if there
is one. A folder without a list is not checked, and says so: the exit is then 77 (skipped). Exits 77 too when
an object is missing or older than its source, unless CI=true, where that is a failure.
"""
import collections
import json
import os
import pathlib
import shlex
import subprocess
import sys

KINDS = set("bBdD")
NOT_STATE = ("vtable for ", "typeinfo for ", "typeinfo name for ", "guard variable for ")
READ_ONLY = (".data.rel.ro", ".rodata")


def objects(build, root, folder):
    """(source, object) of each non-test source of `folder` that the folder's own targets compile."""
    found = []
    commands = build / "compile_commands.json"
    if not commands.is_file():
        raise FileNotFoundError(f"{folder}: {commands} is missing (configure the build first)")
    for entry in json.loads(commands.read_text()):
        source = pathlib.Path(entry["file"]).resolve()
        try:
            relative = source.relative_to(root)
        except ValueError:
            continue
        if relative.parts[0] != folder or any("test" in part.lower() for part in relative.parts):
            continue
        words = shlex.split(entry["command"])
        output = words[words.index("-o") + 1]
        if pathlib.PurePosixPath(output).parts[0] != folder:
            continue  # a test program or benchmark that compiles the same source
        found.append((relative, pathlib.Path(entry["directory"]) / output))
    return sorted(found)


def sections(path):
    """The section of each object symbol of an object file, by demangled name."""
    table = subprocess.run(["objdump", "-t", "-C", str(path)], check=True, capture_output=True, text=True).stdout
    named = {}
    for line in table.splitlines():
        head, tab, name = line.partition("\t")
        fields = head.split()
        if tab and len(fields) >= 3:
            name = name.split(" ", 1)[1] if " " in name else name
            named.setdefault(name.removeprefix(".hidden "), fields[-1])
    return named


def state(path):
    """The writable file-scope symbols of an object file, and how many read-only ones it has."""
    listing = subprocess.run(["nm", "-C", "--defined-only", str(path)], check=True, capture_output=True,
                             text=True).stdout
    where = sections(path)
    writable, read_only = [], 0
    for line in listing.splitlines():
        fields = line.split(" ", 2)
        if len(fields) < 3 or fields[1] not in KINDS or fields[2].startswith(NOT_STATE):
            continue
        if where.get(fields[2], "").startswith(READ_ONLY):
            read_only += 1
        else:
            writable.append(fields[2])
    return writable, read_only


def read_list(path):
    """symbol -> [line numbers] of a list file, and the lines that give no reason."""
    entries, unreasoned = collections.defaultdict(list), []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        symbol, _, reason = line.partition("\t")
        entries[symbol].append(number)
        if not reason.strip():
            unreasoned.append(number)
    return entries, unreasoned


def check(build, root, folder):
    """Problems of one folder, or None when it was not checked."""
    listed_path = root / "tools" / "file_state" / f"{folder}.txt"
    built = objects(build, root, folder)
    missing = [str(obj) for source, obj in built
               if not obj.is_file() or obj.stat().st_mtime < (root / source).stat().st_mtime]
    if not built or missing:
        raise FileNotFoundError(f"{folder}: objects not built or out of date: "
                                f"{', '.join(missing[:5]) or 'none configured'}"
                                f"{' ...' if len(missing) > 5 else ''} (build the folder's targets first)")
    found, read_only = collections.defaultdict(list), 0
    for source, obj in built:
        writable, constant = state(obj)
        read_only += constant
        for symbol in writable:
            found[symbol].append(str(source))
    print(f"{folder}: {sum(map(len, found.values()))} writable file-scope symbols, "
          f"{read_only} in read-only sections (not checked)")
    if not listed_path.is_file():
        print(f"{folder}: no {listed_path.relative_to(root)}; skipped, not checked")
        return None
    listed, unreasoned = read_list(listed_path)
    problems = [f"{listed_path.relative_to(root)}:{number}: gives no reason" for number in unreasoned]
    for symbol, sources in sorted(found.items()):
        for source in sources[len(listed.get(symbol, [])):]:
            problems.append(f"{source}: new file-scope state, not in {listed_path.name}: {symbol}")
    for symbol, numbers in sorted(listed.items()):
        for number in numbers[len(found.get(symbol, [])):]:
            problems.append(f"{listed_path.relative_to(root)}:{number}: stale, no longer defined: {symbol}")
    return problems


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().split("\n\n")[1].split(".", 1)[0])
        return 2
    build = pathlib.Path(sys.argv[1]).resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    problems, unbuilt, unlisted = [], False, False
    for folder in sys.argv[2:]:
        try:
            found = check(build, root, folder)
        except FileNotFoundError as error:
            print(error)
            unbuilt = True
            continue
        unlisted = unlisted or found is None
        problems += found or []
    for problem in problems:
        print(problem)
    if problems or (unbuilt and os.environ.get("CI") == "true"):
        return 1
    return 77 if unbuilt or unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
