#!/usr/bin/env python3
"""The node check passes on the tree, reports each way of making a link, a FIFO or a node at or to a system
path, and takes what a test makes in its own folder; run over a copy of tests/ with one such line planted, it
fails and names the file and the line.

Usage: check_test_nodes_test.py ROOT. The lines below write "@" for the root folder, so that this file, which
the check reads too, plants nothing itself.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent.parent).resolve()
CHECKER = ROOT / "tools" / "check_test_nodes.py"
sys.path.insert(0, str(ROOT / "tools"))
import check_test_nodes  # noqa: E402
import house_check  # noqa: E402

FLAGGED = [
    'fs::create_symlink("@dev/zero", at);',
    'std::filesystem::create_symlink(fs::path("@dev/full"), folder / "full");',
    'fs::create_directory_symlink("@etc", at / "config");',
    'fs::create_hard_link("@etc/passwd", at);',
    'ASSERT_EQ(symlink("@etc/hostname", (linked / "secret").c_str()), 0);',
    'ASSERT_EQ(mkfifo("@tmp/pipe", 0600), 0);',
    'mknod("@dev/node", S_IFCHR | 0666, makedev(1, 3));',
    'mknodat(AT_FDCWD, "@dev/node", S_IFCHR | 0666, makedev(1, 3));',
    'os.symlink("@proc/self/mem", path)',
    'os.mkfifo("@var/tmp/pipe")',
    'pathlib.Path(at).symlink_to("@sys/kernel")',
    'ln -s @dev/zero "$dir/input"',
    'ln -sf "@usr/bin/true" "$dir/tool"',
    'mkfifo @tmp/pipe',
    'run({"ln", "-s", "@dev/zero", at.string()});',
    'subprocess.run(["ln", "-s", "@lib/x", str(at)])',
]
PASSED = [
    'fs::create_symlink("nowhere", at);',
    'fs::create_symlink(folder / "back.jpg", folder / "link");',
    'fs::create_symlink(dir.string() + "@target", at);',
    'ASSERT_EQ(mkfifo((dir / "pipe.sav").c_str(), 0600), 0);',
    'const std::string exe = fs::read_symlink("@proc/self/exe").string();',
    'EXPECT_FALSE(fs::is_symlink("@dev/stdin"));',
    'unlink("@tmp/x");',
    'dd if=@dev/zero of="$dir/fill" bs=1024 2>@dev/null || true',
    'mount -t tmpfs -o size=64k none "$dir" 2>@dev/null || exit 77',
    'ln -s "$dir/target" "$dir/link"',
]


def planted(line):
    return line.replace("@", "/")


def run_checker(root):
    run = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    failures = []
    code, out = run_checker(ROOT)
    if code != 0:
        failures.append(f"the tree fails:\n{out}")
    failures += house_check.misjudged(check_test_nodes.problems_in, map(planted, FLAGGED), map(planted, PASSED))

    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch) / "tree"
        shutil.copytree(ROOT / "tests", copy / "tests", symlinks=True)
        source = copy / "tests" / "util" / "file_test.cpp"
        text = source.read_text(encoding="utf-8")
        line = text.count("\n") + 1
        source.write_text(text + planted(FLAGGED[0]) + "\n", encoding="utf-8")
        code, out = run_checker(copy)
        if code != 1 or f"tests/util/file_test.cpp:{line}: create_symlink with the system path /dev/zero" not in out:
            failures.append(f"a planted link in a copy of tests/ was not refused at line {line}:\n{out}")

    lines = len(FLAGGED) + len(PASSED)
    return house_check.verdict(failures, f"{len(failures)} failures over {lines} lines, the tree and a planted copy")


if __name__ == "__main__":
    sys.exit(main())
