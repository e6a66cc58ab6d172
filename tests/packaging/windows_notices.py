#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""windows_notices.py NOTICES EXE SOURCE_DIR: the notices.txt that goes with a Windows build holds
the notices of everything linked into its exe: Lumetra's licence (SOURCE_DIR/LICENSE), and, as
the exe carries the MinGW-w64 runtime and GCC's runtime libraries linked in statically, the
MinGW-w64 runtime's copyright file of the toolchain, whole, and the GCC Runtime Library
Exception; with CRLF line ends, for Notepad."""

import os
import sys

MINGW_COPYRIGHT = os.environ.get("LUMETRA_MINGW_RUNTIME_COPYRIGHT",
                                 "/usr/share/doc/mingw-w64-x86-64-dev/copyright")


def flat(text):
    return " ".join(text.split())


def main():
    notices_path, exe_path, source_dir = sys.argv[1:]
    failures = []
    with open(notices_path, "rb") as f:
        raw = f.read()
    if raw.replace(b"\r\n", b"").find(b"\n") >= 0 or not raw.endswith(b"\r\n"):
        failures.append("notices.txt does not end every line with CRLF")
    notices = flat(raw.decode("utf-8"))
    with open(exe_path, "rb") as f:
        exe = f.read()
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as f:
        wanted = [("Lumetra's licence", f.read())]
    # What the exe shows of the runtime linked into it, and the notice that this asks for.
    if b"Mingw-w64 runtime failure" in exe:
        with open(MINGW_COPYRIGHT, encoding="utf-8") as f:
            wanted.append(("the MinGW-w64 runtime's copyright file", f.read()))
    else:
        failures.append("%s shows no MinGW-w64 runtime: is it the static build?" % exe_path)
    wanted.append(("the GCC Runtime Library Exception",
                   "GCC RUNTIME LIBRARY EXCEPTION Version 3.1, 31 March 2009"))
    for what, text in wanted:
        if flat(text) not in notices:
            failures.append("notices.txt lacks %s" % what)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if not failures:
        print("notices.txt: %d bytes, %s" % (len(raw), ", ".join(w for w, _ in wanted)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
