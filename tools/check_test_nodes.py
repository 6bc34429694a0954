#!/usr/bin/env python3
"""Checks that tests make links, FIFOs and device nodes only in their own folders.

Usage: tools/check_test_nodes.py [ROOT]. Prints every place in tests/ that makes a link to a literal absolute
path (/dev/zero, /etc/hostname, ...) or makes a link, a FIFO or a node at one, and exits 1 if there is one. A
writer fault that replaced what such a link leads to would replace the machine's own file, and CI runs as
root; a test makes its own copy instead (tests/support/planted.h, `plant_device`).
"""
import re
import sys

import house_check

SUFFIXES = {".cpp", ".h", ".py", ".sh", ".cmake"}

# The first argument as a literal absolute path, perhaps wrapped in a path or a string.
LITERAL = r"""\(\s*(?:(?:std::)?(?:filesystem::|fs::)?(?:path|string)\s*\(\s*)?[rbuRBU]?["'](/[^"']*)["']"""
# Calls whose first argument is what the link leads to, or the name the FIFO or node is made at.
CALLS = (r"(?<![\w.])(?:(?:std::)?(?:filesystem::|fs::)|os\.)?"
         r"(create_symlink|create_directory_symlink|create_hard_link|symlink|symlinkat|link|mkfifo|mknod)")
# Calls whose first argument is a folder's descriptor, and the name the second.
AT_CALLS = r"""(?<![\w.])(linkat|mkfifoat|mknodat)\s*\(\s*[^,()]*,\s*["'](/[^"']*)["']"""
# pathlib's Path(name).symlink_to(target).
METHODS = r"\.(symlink_to|hardlink_to)"
# Commands for a shell, in a script or in a line a test gives one, and as a list of words.
COMMANDS = r"""(?<![\w./-])(ln|mkfifo|mknod)(?:\s+-[\w-]+)*\s+["']?(/[^\s"']*)"""
WORDS = r"""(?<!\w)["'](ln|mkfifo|mknod)["']\s*,\s*(?:["']-[\w-]+["']\s*,\s*)*["'](/[^"']*)["']"""

RULES = [
    re.compile(CALLS + r"\s*" + LITERAL),
    re.compile(AT_CALLS),
    re.compile(METHODS + r"\s*" + LITERAL),
    re.compile(COMMANDS),
    re.compile(WORDS),
]


def problems_in(text):
    """(line, what) for every link, FIFO or node that a test's text makes at or to an absolute path."""
    for rule in RULES:
        for match in rule.finditer(text):
            yield text.count("\n", 0, match.start()) + 1, f"{match.group(1)} with the system path {match.group(2)}"


def problems(root):
    def reads(source):
        return source.suffix in SUFFIXES or source.name == "CMakeLists.txt"

    return house_check.located(root, ["tests"], reads, problems_in)


ADVICE = "make the node in the test's own folder (tests/support/planted.h) and link to that"

if __name__ == "__main__":
    sys.exit(house_check.main(problems, ADVICE))
