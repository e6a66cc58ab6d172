#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""wine_registry.py BEFORE.reg AFTER.reg: what a Wine prefix's registry file (system.reg or
user.reg) gained between two copies. Prints the keys that AFTER has and BEFORE has not, one a
line, with " (empty)" after those that hold no value."""

import sys


def keys(path):
    """{key: number of values} of a Wine registry file."""
    found = {}
    current = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                current = line[1:line.rindex("]")]
                found[current] = 0
            elif current is not None and line and not line.startswith("#"):
                found[current] += 1
    return found


before, after = keys(sys.argv[1]), keys(sys.argv[2])
for key in sorted(set(after) - set(before)):
    print(key + (" (empty)" if after[key] == 0 else ""))
