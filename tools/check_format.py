#!/usr/bin/env python3
"""Checks that every C and C++ source of the tree matches the repository's .clang-format.

Usage: tools/check_format.py [ROOT]. Prints each file that clang-format would change and exits 1 if there is
one; exits 77 (skipped) when clang-format is not installed, unless CI=true, where that is a failure.
"""
import os
import pathlib
import shutil
import subprocess
import sys

SUFFIXES = {".h", ".cpp", ".c", ".cc", ".hpp"}
SKIPPED = {"build", ".git"}  # build trees hold generated sources


def sources(root):
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard"],
                                check=True, capture_output=True, text=True).stdout.split("\n")
        paths = [root / name for name in listed if name]
    except (OSError, subprocess.CalledProcessError):
        paths = [path for path in root.rglob("*") if not SKIPPED.intersection(path.relative_to(root).parts)]
    return sorted(path for path in paths
                  if path.suffix in SUFFIXES and path.is_file() and not path.relative_to(root).parts[0].startswith("build"))


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    tool = shutil.which("clang-format")
    if not tool:
        print("clang-format is not installed (tools/setup.sh installs it)")
        return 1 if os.environ.get("CI") == "true" else 77
    files = sources(root)
    unformatted = []
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        run = subprocess.run([tool, "--dry-run", "--Werror", *map(str, batch)], capture_output=True, text=True)
        if run.returncode:
            unformatted += sorted({line.split(":", 1)[0] for line in run.stderr.splitlines()
                                   if line.startswith(str(root)) and ": error:" in line})
    for name in unformatted:
        print(f"{pathlib.Path(name).relative_to(root)}: not formatted (clang-format -i)")
    print(f"{len(files)} files checked, {len(unformatted)} not formatted")
    return 1 if unformatted else 0


if __name__ == "__main__":
    sys.exit(main())
