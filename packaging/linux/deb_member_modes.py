#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""deb_member_modes.py PACKAGE.deb...: gives each member of the packages' ar archive (debian-binary,
control.tar.*, data.tar.*) the mode 0644, as dpkg-deb writes them. CMake's DEB generator copies
the modes its temporary files got from the builder's umask, so that a package built under
umask 077 would differ from one built under 022 in these bytes alone."""

import sys

MAGIC = b"!<arch>\n"
HEADER = 60
MODE = slice(40, 48)  # name 16, time 12, owner 6, group 6, then the mode in octal
SIZE = slice(48, 58)


def normalise(path):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        if not data.startswith(MAGIC):
            sys.exit("%s is not an ar archive" % path)
        at = len(MAGIC)
        while at + HEADER <= len(data):
            header = data[at:at + HEADER]
            if header[58:60] != b"`\n":
                sys.exit("%s: a broken member header at byte %d" % (path, at))
            data[at + MODE.start:at + MODE.stop] = b"100644".ljust(8)
            size = int(header[SIZE].decode().strip())
            at += HEADER + size + (size & 1)
        f.seek(0)
        f.write(data)


if __name__ == "__main__":
    for package in sys.argv[1:]:
        normalise(package)
