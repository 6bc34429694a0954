"""Usage: make_archives.py FOLDER

Writes a tree of files to FOLDER/tree and packs it into FOLDER/archives in many ways, with zipfile and zip.
"""
import io
import random
import subprocess
import sys
import zipfile
from pathlib import Path


def make_tree(size):
    """Member names and their contents; a name that ends in "/" is a directory."""
    rng = random.Random(1)
    words = [rng.randbytes(rng.randint(1, 5)).hex() for _ in range(200)]
    return {
        "manifest.toml": b'id = "moss"\n',
        "empty": b"",
        "nothing here/": b"",
        "art/tiles/noise.bin": rng.randbytes(size),
        "art/zeros.bin": bytes(size),
        "l\u00e4ntern.txt": " ".join(rng.choices(words, k=size // 4)).encode(),
    }


class Unseekable(io.BytesIO):
    """Makes zipfile put the sizes and the checksum after each member's data."""

    def seek(self, *_):
        raise OSError


def pack(tree, level, comment=b"", sink=io.BytesIO):
    output = sink()
    with zipfile.ZipFile(output, "w") as archive:
        archive.comment = comment
        for name, contents in tree.items():
            method = zipfile.ZIP_DEFLATED if level else zipfile.ZIP_STORED
            archive.writestr(zipfile.ZipInfo(name), contents, method, level)
    return output.getvalue()


def write_tree(tree, root):
    for name, contents in tree.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if name.endswith("/"):
            path.mkdir()
        else:
            path.write_bytes(contents)


def main(folder):
    tree = make_tree(100_000)
    write_tree(tree, folder / "tree")
    archives = folder / "archives"
    archives.mkdir()
    for level in range(10):
        (archives / f"zipfile-{level}.zip").write_bytes(pack(tree, level))
        command = ["zip", "-qr", f"-{level}", archives / f"zip-{level}.zip", "."]
        subprocess.run(command, cwd=folder / "tree", check=True)
    (archives / "longest-comment.zip").write_bytes(pack(tree, 6, comment=b"#" * 65535))
    (archives / "streamed.zip").write_bytes(pack(tree, 6, sink=Unseekable))


if __name__ == "__main__":
    main(Path(sys.argv[1]).resolve())
