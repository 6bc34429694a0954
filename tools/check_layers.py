#!/usr/bin/env python3
"""Checks that includes run one way through the layers; docs/architecture.md explains the rules.

Usage: tools/check_layers.py [ROOT]. Prints every include that breaks a rule and exits 1 if there is one.
"""
import pathlib
import re
import sys

# Each layer includes only itself and the layers before it.
LAYERS = ["util", "hardware", "mods", "native", "state", "host", "launcher", "ui"]

# Layers that use only some of the layers before them. The launcher library is built apart from the console
# and the program: it sees what mods offer and the utilities, and the program hands it everything else.
ONLY = {"launcher": {"util", "mods", "launcher"}}

# The one arrow against the order: the chips feed the trace and fold their hashes with its steps.
BACKWARD = {("hardware", "native/cyc_trace_probe.h")}

# The order of the folders inside a layer, keyed by the layer: a folder includes only itself and the folders
# before it, and every folder of the layer has its place here. In the launcher the port's records are the
# bottom; the small services, the window and the model's records stand on them; the binding stores work on
# the model; the pages draw the model; the run (frame loop, router, jobs, script driver) drives the pages.
FOLDERS = {
    "launcher": ["port", "services", "window", "model", "bindings", "pages", "run"],
    # The host: the shared leaves (exit codes, stop signals, script text) and the session log at the bottom,
    # the presented picture, the game's session, input and settings, then the sound, the files a run writes,
    # the window run, and the start-up that chooses between a window and a headless run.
    "host": ["base", "diagnostics", "picture", "game", "stand_ins", "input", "settings", "sound", "output",
             "window", "run"],
}

# What the layers after the run loop see of the console: its facade, the timing constants, the board
# numbers and the profiler's interface. The rest is the console's inside.
FACADE = re.compile(r"hardware/(cyc_[a-z0-9_]+\.h|hw_timing\.h|hw_mapper/mapper_numbers\.h|hr_profiler\.h)$")
FACADE_USERS = {"host", "launcher", "ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unplaced(layer, source):
    """Why a source (relative to the root) stands in a folder that the folder order of its layer lacks."""
    order = FOLDERS.get(layer)
    if order is None or len(source.parts) < 3 or source.parts[1] in order:
        return None
    return f"{layer}/{source.parts[1]}/ has no place in the folder order of {layer}/"


def folder_problem(layer, source, target):
    """The folder-order rule for one include of `source` (relative to the root, in a placed folder) of a
    file of its own layer."""
    order = FOLDERS.get(layer)
    target_parts = pathlib.PurePosixPath(target).parts
    if order is None or len(source.parts) < 3 or len(target_parts) < 3:
        return None  # the files of the layer's own folder answer to no order
    here, there = source.parts[1], target_parts[1]
    if there not in order:
        return f"{layer}/{there}/ has no place in the folder order of {layer}/"
    if order.index(there) > order.index(here):
        return f"{layer}/{here}/ stands below {layer}/{there}/ and may not include {target}"
    return None


def problems(root):
    rank = {layer: index for index, layer in enumerate(LAYERS)}
    for layer in LAYERS:
        folder = root / layer
        if not folder.is_dir():
            continue
        for source in sorted(folder.rglob("*")):
            if source.suffix not in {".h", ".cpp"}:
                continue
            why = unplaced(layer, source.relative_to(root))
            if why:
                yield f"{source.relative_to(root)}: {why}"
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                other = target.split("/", 1)[0]
                if other not in rank:
                    continue
                line = text.count("\n", 0, match.start()) + 1
                where = f"{source.relative_to(root)}:{line}"
                if rank[other] > rank[layer] and (layer, target) not in BACKWARD:
                    yield f"{where}: {layer}/ may not include {target}"
                elif layer in ONLY and other not in ONLY[layer]:
                    yield f"{where}: {layer}/ uses only {' and '.join(f'{used}/' for used in sorted(ONLY[layer] - {layer}))}, not {target}"
                elif layer in FACADE_USERS and other == "hardware" and not FACADE.search(target):
                    yield f"{where}: {layer}/ sees the console through its cyc_ headers, not {target}"
                elif other == layer:
                    problem = folder_problem(layer, source.relative_to(root), target)
                    if problem:
                        yield f"{where}: {problem}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = list(problems(root.resolve()))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
