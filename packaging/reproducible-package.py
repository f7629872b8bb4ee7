#!/usr/bin/env python3
"""Makes CPack's packages the same bytes on any builder's machine.

    reproducible-package.py PACKAGE...

CPack packs the staging folder as the filesystem lists and sizes it, and
writes some of its own files with the builder's umask and time zone, so its
packages show who built them. Mended here, in place:

- a .deb: its three members (debian-binary, control.tar.gz, data.tar.gz)
  get mode 0644, and its Installed-Size, which CPack adds up from the
  folders' sizes as the filesystem reports them (4 KiB each on ext4, a few
  bytes on tmpfs), is set from the package's contents by dpkg-gencontrol's
  rule instead: each regular file and symbolic link rounded up to whole KiB,
  1 KiB for anything else;
- a .zip, whose entries come in the folders' own order, with times in the
  local time zone and the builder's user and group ids: it is written again
  in sorted order, every entry at SOURCE_DATE_EPOCH in UTC (when set),
  folders 0755 and files 0644, or 0755 when executable, and nothing else.

Other packages are left as they are.
"""
import gzip
import io
import math
import os
import re
import sys
import tarfile
import time
import zipfile


def fail(message):
    sys.exit(f"{os.path.basename(sys.argv[0])}: {message}")


# A .deb is an ar archive of debian-binary, control.tar.* and data.tar.*.
AR_MAGIC = b"!<arch>\n"


def read_ar(data, path):
    if not data.startswith(AR_MAGIC):
        fail(f"{path} is not an ar archive")
    members, offset = [], len(AR_MAGIC)
    while offset < len(data):
        header = data[offset:offset + 60]
        if len(header) != 60 or header[58:60] != b"`\n":
            fail(f"{path}: a damaged ar member header at byte {offset}")
        size = int(header[48:58])
        body = data[offset + 60:offset + 60 + size]
        members.append((header, body))
        offset += 60 + size + size % 2
    return members


def write_ar(members):
    """The members again, each with mode 0644 (CPack's writer takes the
    builder's umask), and its size."""
    out = bytearray(AR_MAGIC)
    for header, body in members:
        out += header[:40] + b"%-8s" % b"100644" + b"%-10d" % len(body) + header[58:] + body
        if len(body) % 2:
            out += b"\n"
    return bytes(out)


def member_name(header):
    return header[:16].decode("ascii").rstrip(" ").rstrip("/")


def installed_size(data_tar):
    """dpkg-gencontrol's estimate, in KiB, of what the data archive installs."""
    total = 0
    with tarfile.open(fileobj=io.BytesIO(data_tar), mode="r:*") as tar:
        for entry in tar:
            if entry.isreg():
                total += math.ceil(entry.size / 1024)
            elif entry.issym():
                total += math.ceil(len(entry.linkname.encode()) / 1024)
            elif not entry.islnk():  # a hard link's file is counted once, by its first name
                total += 1
    return total


def fix_deb(path):
    with open(path, "rb") as file:
        members = read_ar(file.read(), path)
    names = [member_name(header) for header, _ in members]
    try:
        control_index = names.index("control.tar.gz")
        data = next(body for name, (_, body) in zip(names, members) if name.startswith("data.tar"))
    except (ValueError, StopIteration):
        fail(f"{path}: expected control.tar.gz and data.tar.* in it, found {names}")
    size = installed_size(data)

    header, body = members[control_index]
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(body)), mode="r:") as tar:
        entries = [(entry, tar.extractfile(entry).read() if entry.isreg() else None)
                   for entry in tar.getmembers()]
    out = io.BytesIO()
    found = False
    with tarfile.open(fileobj=out, mode="w:", format=tarfile.GNU_FORMAT) as tar:
        for entry, content in entries:
            if entry.name in ("./control", "control"):
                content, count = re.subn(rb"^Installed-Size: .*$", b"Installed-Size: %d" % size,
                                         content, flags=re.MULTILINE)
                found = count == 1
                entry.size = len(content)
            tar.addfile(entry, io.BytesIO(content) if content is not None else None)
    if not found:
        fail(f"{path}: no single Installed-Size field in its control file")
    members[control_index] = (header, gzip.compress(out.getvalue(), compresslevel=9, mtime=0))
    replace(path, write_ar(members))


def zip_time():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        return None
    # A zip's times start in 1980.
    return time.gmtime(max(int(epoch), 315532800))[:6]


def fix_zip(path):
    with zipfile.ZipFile(path) as old:
        entries = [(info, b"" if info.is_dir() else old.read(info)) for info in old.infolist()]
    entries.sort(key=lambda entry: entry[0].filename.encode())
    when = zip_time()
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as new:
        for old_info, content in entries:
            info = zipfile.ZipInfo(old_info.filename, when or old_info.date_time)
            info.create_system = 3  # Unix, so that the modes count
            if old_info.is_dir():
                info.external_attr = 0o40755 << 16 | 0x10  # and MS-DOS's folder flag
                info.compress_type = zipfile.ZIP_STORED
            else:
                executable = (old_info.external_attr >> 16) & 0o111
                info.external_attr = (0o100755 if executable else 0o100644) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
            new.writestr(info, content, compresslevel=9)
    replace(path, out.getvalue())


def replace(path, content):
    temporary = path + ".reproducible"
    with open(temporary, "wb") as file:
        file.write(content)
    os.replace(temporary, path)


def main():
    for path in sys.argv[1:]:
        if path.endswith(".deb"):
            fix_deb(path)
        elif path.endswith(".zip"):
            fix_zip(path)


if __name__ == "__main__":
    main()
