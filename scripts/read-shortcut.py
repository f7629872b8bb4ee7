#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target, working folder and description,
one a line, read from the Shell Link file itself: the target from its
LinkInfo (the local base path and the common path suffix), the working
folder and the description from its string data."""
import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


def c_string(data: bytes, start: int, wide: bool) -> str:
    if wide:
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    return data[start:data.index(b"\0", start)].decode("cp1252")


def read(data: bytes) -> tuple[str, str, str]:
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError("not a Shell Link file")
    flags, = struct.unpack_from("<I", data, 20)
    pos = header_size
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]

    target = ""
    if flags & HAS_LINK_INFO:
        size, info_header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            # Newer headers carry the paths in UTF-16 as well.
            if info_header >= 0x24:
                base_w, suffix_w = struct.unpack_from("<2I", data, pos + 28)
                target = c_string(data, pos + base_w, True) + c_string(data, pos + suffix_w, True)
            else:
                target = c_string(data, pos + base, False) + c_string(data, pos + suffix, False)
        pos += size

    # The strings come in a fixed order, each only when its flag is set.
    wide = bool(flags & IS_UNICODE)
    working_dir = ""
    description = ""
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if flags & flag:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            length = count * 2 if wide else count
            text = data[pos:pos + length].decode("utf-16-le" if wide else "cp1252")
            pos += length
            # Wine counts a terminating NUL in the length.
            if flag == HAS_WORKING_DIR:
                working_dir = text.rstrip("\0")
            elif flag == HAS_NAME:
                description = text.rstrip("\0")
    return target, working_dir, description


def main() -> int:
    with open(sys.argv[1], "rb") as link:
        for text in read(link.read()):
            print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
