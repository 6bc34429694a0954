#!/usr/bin/env python3
"""The layer checker fails on a wrong-way include and passes on the tree.

Usage: check_layers_test.py ROOT. Copies the sources of every layer that has a folder order into a temporary
tree, plants one include there and runs tools/check_layers.py on it: for each folder order, a folder that
includes the next one up must be the one problem reported, the reverse include none, and a folder the order
does not name a problem too. The tree itself must pass.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent.parent).resolve()
CHECKER = ROOT / "tools" / "check_layers.py"
sys.path.insert(0, str(CHECKER.parent))
import check_layers  # noqa: E402
import house_check  # noqa: E402


def run(root):
    result = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


def first_source(folder):
    """A real source of the folder, so that the planted line sits among the includes it already has."""
    for source in sorted(folder.rglob("*")):
        if source.suffix in {".h", ".cpp"}:
            return source
    return None


def plant(copy, layer, here, there):
    """Adds an include of a header of `there` (a source where it has none) to a source of `here`; returns
    the source, its text before, where the include stands and what it names."""
    source = first_source(copy / layer / here)
    headers = sorted((copy / layer / there).rglob("*.h"))
    target = (headers[0] if headers else first_source(copy / layer / there)).relative_to(copy).as_posix()
    text = source.read_text(encoding="utf-8")
    source.write_text(f'#include "{target}"\n' + text, encoding="utf-8")
    return source, text, f"{source.relative_to(copy)}:1", target


def main():
    failures = []
    code, lines = run(ROOT)
    if code != 0:
        failures.append("the tree does not pass:\n  " + "\n  ".join(lines))
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        for layer, order in check_layers.FOLDERS.items():
            shutil.copytree(ROOT / layer, copy / layer, ignore=shutil.ignore_patterns("*.txt", "*.md"))
            present = [folder for folder in order if first_source(copy / layer / folder)]
            for lower, higher in zip(present, present[1:]):
                for here, there, wrong in ((lower, higher, True), (higher, lower, False)):
                    source, text, where, target = plant(copy, layer, here, there)
                    code, lines = run(copy)
                    source.write_text(text, encoding="utf-8")
                    planted = [line for line in lines if line.startswith(where + ":")]
                    if wrong and (code != 1 or len(lines) != 1 or len(planted) != 1):
                        failures.append(f"{where} including {target} gave {code}: {lines}")
                    if not wrong and (code != 0 or lines):
                        failures.append(f"{where} including {target} gave {code}: {lines}")
            stray = copy / layer / "unplaced_folder" / "stray.h"
            stray.parent.mkdir()
            stray.write_text("#pragma once\n", encoding="utf-8")
            code, lines = run(copy)
            shutil.rmtree(stray.parent)
            if code != 1 or lines != [f"{layer}/unplaced_folder/stray.h: {layer}/unplaced_folder/ has no place in the folder order of {layer}/"]:
                failures.append(f"a folder outside the order of {layer}/ gave {code}: {lines}")
    orders = ", ".join(check_layers.FOLDERS)
    return house_check.verdict(failures, f"{len(failures)} failures over the folder orders of {orders}")


if __name__ == "__main__":
    sys.exit(main())
