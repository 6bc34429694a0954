"""What the house checks that read sources line by line share: the sources they read and how they report.

A checker gives `located` the folders, the files it reads there and a function from a file's text to its
problems, and ends with `main`.
"""
import pathlib
import sys


def located(root, folders, reads, problems_in):
    """"FILE:LINE: WHAT" for each (line, what) that `problems_in` finds in a file below `folders` of `root`
    that `reads` takes."""
    for folder in folders:
        for source in sorted((root / folder).rglob("*")):
            if not source.is_file() or not reads(source):
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            for line, what in sorted(set(problems_in(text))):
                yield f"{source.relative_to(root)}:{line}: {what}"


def main(problems, advice=None):
    """Prints what `problems(ROOT)` finds, ROOT being the first argument or else the checkout, and `advice`
    after it; the exit code is 1 when it found anything."""
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    found = list(problems(root))
    for problem in found:
        print(problem)
    if found and advice:
        print(advice)
    return 1 if found else 0


def misjudged(problems_in, flagged, passed):
    """What `problems_in` gets wrong: each line of `flagged` that it does not report, and each line of
    `passed` that it does."""
    for line in flagged:
        if not list(problems_in(line)):
            yield f"not reported: {line!r}"
    for line in passed:
        found = list(problems_in(line))
        if found:
            yield f"reported: {line!r}: {found}"


def verdict(failures, summary=None):
    """Prints a checker test's failures and then `summary`; the exit code is 1 when there were any."""
    for failure in failures:
        print(failure)
    if summary:
        print(summary)
    return 1 if failures else 0
