"""Writes a ZIP archive with Python's own zipfile, as a package author's tool would.

Usage: make_zmod.py OUT [MEMBER SOURCE]...   (SOURCE is a file whose bytes the member holds)
"""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for member, source in zip(sys.argv[2::2], sys.argv[3::2]):
        with open(source, "rb") as stream:
            archive.writestr(member, stream.read())
