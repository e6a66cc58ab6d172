#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""msi_revision.py INSTALLER.msi UUID: gives the installer the revision number (its package code)
{UUID} in place of the random one wixl drew. The revision is a string of fixed length in the
summary information stream, so it is replaced where it stands; msiinfo (msitools) reads it
before and after."""

import re
import shutil
import subprocess
import sys


def revision(path):
    out = subprocess.run(["msiinfo", "suminfo", path], check=True, capture_output=True,
                         text=True).stdout
    found = re.search(r"^Revision number \(UUID\): (\{[0-9A-F-]{36}\})$", out, re.M)
    if not found:
        sys.exit("%s: no revision number in its summary information" % path)
    return found.group(1)


def main():
    path, uuid = sys.argv[1:]
    wanted = "{%s}" % uuid.upper()
    if not re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", wanted):
        sys.exit("not a UUID: %s" % uuid)
    if shutil.which("msiinfo") is None:
        print("msi_revision.py: msiinfo (msitools) is missing: %s keeps a random revision" % path)
        return
    old = revision(path)
    with open(path, "rb") as f:
        data = f.read()
    if data.count(old.encode("ascii")) != 1:
        sys.exit("%s: the revision %s is not written once" % (path, old))
    with open(path, "wb") as f:
        f.write(data.replace(old.encode("ascii"), wanted.encode("ascii")))
    if revision(path) != wanted:
        sys.exit("%s: the revision is %s, not %s" % (path, revision(path), wanted))


if __name__ == "__main__":
    main()
