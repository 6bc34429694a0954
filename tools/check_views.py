#!/usr/bin/env python3
"""Checks that the launcher names its views: no view is compared with, set to or looked up by a number.

Usage: tools/check_views.py [ROOT]. Prints every place that uses a view number and exits 1 if there is one.
The views are `LauncherView` and their rows `kLauncherViews` (launcher/model/launcher_view.h).
"""
import re
import sys

import house_check

FOLDERS = ["launcher", "ui"]

NUMBER = r"-?\d+\b"
COMPARE = r"(?:==|!=|<=|>=|<|>)"
# `view` as a name of its own (a variable, a field), not a part of a longer one.
VIEW = r"(?<![\w])view\b"
RULES = [
    (re.compile(VIEW + r"\s*" + COMPARE + r"\s*" + NUMBER), "compares a view with a number"),
    (re.compile(r"(?<![\w.])" + NUMBER + r"\s*" + COMPARE + r"\s*[\w>.\-]*" + VIEW), "compares a view with a number"),
    (re.compile(r"(?:->|\.)view\s*=\s*" + NUMBER), "sets a view by number"),
    (re.compile(r"\blauncher_model_set_view\s*\([^;]*?[,?:]\s*-?\d+\s*[:)]"), "opens a view by number"),
    (re.compile(r"\b(?:launcher_view_row|launcher_view_name)\s*\(\s*" + NUMBER), "looks a view up by number"),
    (re.compile(r"\bkLauncherViews\s*\[\s*" + NUMBER), "looks a view up by number"),
]
SWITCH = re.compile(r"switch\s*\([^)]*" + VIEW + r"\s*\)\s*\{")
CASE = re.compile(r"\bcase\s+" + NUMBER + r"\s*:")


def problems_in(text):
    """(line, why) for every use of a view number in one source's text."""
    for rule, why in RULES:
        for match in rule.finditer(text):
            yield text.count("\n", 0, match.start()) + 1, why
    for match in SWITCH.finditer(text):
        depth, at = 1, match.end()
        while depth and at < len(text):
            depth += {"{": 1, "}": -1}.get(text[at], 0)
            at += 1
        for case in CASE.finditer(text, match.end(), at):
            yield text.count("\n", 0, case.start()) + 1, "switches on a view by number"


def problems(root):
    return house_check.located(root, FOLDERS, lambda source: source.suffix in {".h", ".cpp"}, problems_in)


if __name__ == "__main__":
    sys.exit(house_check.main(problems))
