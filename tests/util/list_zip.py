"""Lists a ZIP as Python's zipfile reads it: per member its name, flags, method, date and contents. Fails
when a member's CRC-32 or sizes disagree with its data."""
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    if archive.testzip() is not None:
        sys.exit("damaged")
    for member in archive.infolist():
        year, month, day = member.date_time[:3]
        data = archive.read(member).decode()
        print(f"{member.filename} {member.flag_bits} {member.compress_type} {year}-{month:02}-{day:02} {data}")
