#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the Debian changelog from NEWS.md, so that the release notes are written once.

    debian_changelog.py NEWS.md MAINTAINER OUTPUT

Every `## VERSION (YYYY-MM-DD)` entry of NEWS.md becomes one changelog entry, newest first, its
`- ` items the entry's `  * ` items, wrapped at 79 columns; the date is taken as noon UTC of
that day, since NEWS.md has no time. English day and month names, whatever the locale."""

import datetime
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")


def entries(lines):
    """(version, date, [item text]) for each release heading, in the file's order."""
    found = []
    for line in lines:
        heading = HEADING.match(line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and found[-1][2] and line.startswith("  ") and line.strip():
            found[-1][2][-1] += " " + line.strip()
    return found


def changelog(news, maintainer):
    out = []
    for version, date, items in entries(news.splitlines()):
        if not items:
            sys.exit("NEWS.md: the entry %s has no items" % version)
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(
            hour=12, tzinfo=datetime.timezone.utc)
        out.append("lumetra (%s) unstable; urgency=medium\n\n" % version)
        for item in items:
            out.append(textwrap.fill(item, width=79, initial_indent="  * ",
                                     subsequent_indent="    ", break_on_hyphens=False) + "\n")
        stamp = "%s, %02d %s %d 12:00:00 +0000" % (
            ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")[day.weekday()], day.day,
            ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
             "Dec")[day.month - 1], day.year)
        out.append("\n -- %s  %s\n\n" % (maintainer, stamp))
    if not out:
        sys.exit("NEWS.md holds no release entry")
    return "".join(out).rstrip("\n") + "\n"


def main():
    news_path, maintainer, output = sys.argv[1:]
    with open(news_path, encoding="utf-8") as f:
        text = changelog(f.read(), maintainer)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
