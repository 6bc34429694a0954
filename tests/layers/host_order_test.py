#!/usr/bin/env python3
"""The folders inside host/ include one way: tools/check_layers.py refuses an include planted against the order
in a copy of host/, names its file and line, and takes the includes that run the right way.

Usage: host_order_test.py ROOT. Exits 1 with the failing cases.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

# (file in the copy, include planted at its end, whether the checker must refuse it)
CASES = [
    ("host/window/cyc_sdl/loop.cpp", "host/run/cyc_host.h", True),  # the window run reaching up to start-up
    ("host/game/cyc_session/relays.cpp", "host/window/cyc_sdl.h", True),
    ("host/input/cyc_zapper_schedule.cpp", "host/settings/cyc_settings.h", True),
    ("host/base/script_text.cpp", "host/diagnostics/cyc_diagnostics.h", True),
    ("host/picture/cyc_render/queries.cpp", "host/output/png_writer.h", True),
    ("host/run/cyc_host/start_up.cpp", "host/window/cyc_sdl.h", False),
    ("host/window/cyc_present/steps.cpp", "host/output/png_writer.h", False),
    ("host/settings/cyc_settings/settings.cpp", "host/input/cyc_input.h", False),
]


def check(root, checker):
    run = subprocess.run([sys.executable, str(checker), str(root)], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    checker = root / "tools" / "check_layers.py"
    failures = []
    code, out = check(root, checker)
    if code != 0:
        failures.append(f"the tree itself fails:\n{out}")
    with tempfile.TemporaryDirectory() as scratch:
        for source, target, refused in CASES:
            copy = pathlib.Path(scratch) / "tree"
            if copy.exists():
                shutil.rmtree(copy)
            shutil.copytree(root / "host", copy / "host")
            planted = copy / source
            planted.parent.mkdir(parents=True, exist_ok=True)
            text = planted.read_text(encoding="utf-8") if planted.exists() else ""
            line = text.count("\n") + 1
            planted.write_text(text + f'#include "{target}"\n', encoding="utf-8")
            code, out = check(copy, checker)
            if refused and (code != 1 or f"{source}:{line}:" not in out):
                failures.append(f"{source} including {target} was not refused at line {line}:\n{out}")
            if not refused and code != 0:
                failures.append(f"{source} including {target} was refused:\n{out}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
