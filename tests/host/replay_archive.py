"""Reads a replay archive of a window run with Python's own ZIP reader.

Usage:
  replay_archive.py check ARCHIVE
      Fails unless testzip() passes and every member is dated 1 January 1980 00:00, has the UTF-8 name flag
      (bit 11) and, when it is text of more than 64 bytes, is deflated. Prints the member names in order.
  replay_archive.py extract ARCHIVE FOLDER
      Writes every member into FOLDER; refuses the archive when a member's name would lead out of it.
  replay_archive.py rerun ARCHIVE WORK PROGRAM IMAGE [OPTION...]
      For each segment, loads its checkpoint in a headless run of PROGRAM, feeds the pads that its I lines
      handed to the machine (their last two bytes) as an --input script and its Z lines as --zapper-input, and
      compares every line of --hash-out with the segment's H line of that frame. The OPTIONs are added to each
      run. Prints "SEGMENT FIRST_FRAME WHY: N frames match" per segment.
"""
import subprocess
import sys
import zipfile
from pathlib import Path

BUTTONS = [(0x80, "A"), (0x40, "B"), (0x20, "SELECT"), (0x10, "START"),
           (0x08, "UP"), (0x04, "DOWN"), (0x02, "LEFT"), (0x01, "RIGHT")]
TEXT = (".cycreplay", ".config.ini", ".mods.toml", "session.log")


def buttons(byte):
    return "+".join(name for bit, name in BUTTONS if byte & bit) or "-"


def check(archive):
    with zipfile.ZipFile(archive) as zip_file:
        damaged = zip_file.testzip()
        if damaged is not None:
            sys.exit(f"{damaged}: damaged")
        for member in zip_file.infolist():
            if member.date_time != (1980, 1, 1, 0, 0, 0):
                sys.exit(f"{member.filename}: dated {member.date_time}")
            if not member.flag_bits & 0x800:
                sys.exit(f"{member.filename}: flags {member.flag_bits:04x}")
            if member.filename.endswith(TEXT) and member.file_size > 64 and \
                    member.compress_type != zipfile.ZIP_DEFLATED:
                sys.exit(f"{member.filename}: text stored")
            print(member.filename)


def extract(archive, folder):
    """A name that is absolute or climbs out with ".." is refused before anything is written."""
    root = Path(folder).resolve()
    with zipfile.ZipFile(archive) as zip_file:
        members = zip_file.infolist()
        for member in members:
            name = member.filename
            target = (root / name).resolve()
            if name.startswith(("/", "\\")) or ".." in Path(name).parts or root not in target.parents:
                sys.exit(f"{name}: a member name that leads out of the folder")
        for member in members:
            if member.is_dir():
                continue
            target = root / member.filename
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(zip_file.read(member))


def header_value(text, key):
    for line in text.splitlines():
        if line.startswith(key + " "):
            return line[len(key) + 1:]
        if line == "BEGIN":
            break
    return ""


def rerun(archive, work, program, image, options):
    work = Path(work)
    with zipfile.ZipFile(archive) as zip_file:
        segments = [name for name in zip_file.namelist() if name.endswith(".cycreplay")]
        for name in segments:
            text = zip_file.read(name).decode()
            (work / "seg.state").write_bytes(zip_file.read(name + ".state"))
            steps, aims, expected = [], [], []
            for line in text.splitlines():
                fields = line.split()
                if not fields:
                    continue
                if fields[0] == "I":
                    frame, first, second = fields[1], int(fields[8], 16), int(fields[9], 16)
                    steps += [f"{frame} {buttons(first)}", f"{frame} 2:{buttons(second)}"]
                elif fields[0] == "Z":
                    aims.append(" ".join(fields[1:]))
                elif fields[0] == "H":
                    expected.append(fields[1:])
            (work / "s.txt").write_text("\n".join(steps) + "\n")
            command = [program, image, "--headless", "--load-state", "seg.state", "--input", "s.txt",
                       "--frames", str(int(expected[-1][0]) + 1), "--hash-out", "h.txt"] + options
            if aims:
                (work / "z.txt").write_text("\n".join(aims) + "\n")
                command += ["--zapper-input", "z.txt"]
            run = subprocess.run(command, cwd=work, capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"{name}: {' '.join(command)} ended with {run.returncode}:\n{run.stderr}")
            hashes = (work / "h.txt").read_text().splitlines()
            if len(hashes) != len(expected):
                sys.exit(f"{name}: {len(hashes)} hash lines for {len(expected)} frames")
            for line, wanted in zip(hashes, expected):
                fields = line.split()
                values = dict(field.split("=", 1) for field in fields[1:])
                got = [fields[0]] + [values[key] for key in ("mem", "hw", "PC", "A", "X", "Y", "S", "P", "cycles")]
                if got != wanted:
                    sys.exit(f"{name}: frame {wanted[0]}: {' '.join(got)} after the re-run, {' '.join(wanted)} "
                             f"recorded")
            print(f"{header_value(text, 'SEGMENT')} {header_value(text, 'FIRST_FRAME')} "
                  f"{header_value(text, 'WHY')}: {len(expected)} frames match")


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "check":
        check(*arguments)
    elif command == "extract":
        extract(*arguments)
    elif command == "rerun":
        rerun(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4:])
    else:
        sys.exit(f"unknown command {command}")
