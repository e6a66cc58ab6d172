# SPDX-License-Identifier: MIT
"""Every source file carries the licence identifier `SPDX-License-Identifier: MIT` on its first
line, or on its second when the first is a shebang.

    python3 tests/lint/licence_lines.py [SOURCE_DIR]

Source files are the tracked C++ sources and headers, resource scripts, Python, shell and CMake
files, and scripts without an extension whose shebang names Python or a shell. Prints each file
that lacks the line and exits 1 if there is any."""

import os
import subprocess
import sys

IDENTIFIER = "SPDX-License-Identifier: MIT"
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp", ".rc", ".py", ".sh", ".bash", ".cmake")
SOURCE_NAMES = ("CMakeLists.txt",)
SHELLS = ("sh", "bash", "dash")


def tracked_files(top):
    """Paths relative to `top`: what git tracks there, or every file outside the build trees."""
    try:
        listed = subprocess.run(["git", "-C", top, "ls-files", "-z"], capture_output=True,
                                check=True).stdout
        return [p for p in listed.decode().split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for directory, subdirectories, files in os.walk(top):
            subdirectories[:] = [d for d in subdirectories if d not in (".git", "build")]
            found += [os.path.relpath(os.path.join(directory, f), top) for f in files]
        return sorted(found)


def head_lines(path, count=2):
    try:
        with open(path, encoding="utf-8") as f:
            return [f.readline().rstrip("\n") for _ in range(count)]
    except (UnicodeDecodeError, IsADirectoryError):
        return None


def interpreter(shebang):
    """The program a `#!` line runs (`python3` for `#!/usr/bin/env python3`), else None."""
    if not shebang.startswith("#!"):
        return None
    words = shebang[2:].split()
    if words and os.path.basename(words[0]) == "env":
        words = [w for w in words[1:] if not w.startswith("-")]
    return os.path.basename(words[0]) if words else None


def is_source(path, lines):
    name = os.path.basename(path)
    if name in SOURCE_NAMES or name.endswith(SOURCE_SUFFIXES):
        return True
    if "." in name or not lines:
        return False
    program = interpreter(lines[0]) or ""
    return program in SHELLS or program.startswith("python")


def has_identifier(lines):
    first, second = lines
    if IDENTIFIER in first:
        return True
    return first.startswith("#!") and IDENTIFIER in second


def missing_identifier(top):
    """The source files below `top` without the licence line, sorted."""
    missing = []
    for path in tracked_files(top):
        full = os.path.join(top, path)
        if not os.path.isfile(full):
            continue
        lines = head_lines(full)
        if lines is None or not is_source(path, lines):
            continue
        if not has_identifier(lines):
            missing.append(path)
    return sorted(missing)


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    missing = missing_identifier(top)
    for path in missing:
        print(f"{path}: no '{IDENTIFIER}' on its first line (or the second, after a shebang)")
    if missing:
        sys.exit(1)
    print(f"licence lines: every source file below {top} has '{IDENTIFIER}'")


if __name__ == "__main__":
    main()
