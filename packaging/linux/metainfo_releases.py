#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the AppStream metadata with its releases taken from NEWS.md, so that the release notes
are written once.

    metainfo_releases.py TEMPLATE NEWS.md OUTPUT

TEMPLATE is the metadata with the line `<!-- releases -->` where the releases go: each
`## VERSION (YYYY-MM-DD)` entry of NEWS.md, newest first, becomes a `<release>` whose
description lists the entry's items. Markdown's backticks are dropped, since AppStream's
descriptions are plain text."""

import os
import sys
from xml.sax.saxutils import escape, quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from debian_changelog import entries  # noqa: E402

MARKER = "<!-- releases -->"


def releases(news, indent):
    found = entries(news.splitlines())
    if not found:
        sys.exit("NEWS.md holds no release entry")
    lines = [indent + "<releases>"]
    for version, date, items in found:
        if not items:
            sys.exit("NEWS.md: the entry %s has no items" % version)
        lines.append(indent + "  <release version=%s date=%s>" % (quoteattr(version),
                                                                  quoteattr(date)))
        lines.append(indent + "    <description>")
        lines.append(indent + "      <ul>")
        for item in items:
            lines.append(indent + "        <li>%s</li>" % escape(item.replace("`", "")))
        lines.append(indent + "      </ul>")
        lines.append(indent + "    </description>")
        lines.append(indent + "  </release>")
    lines.append(indent + "</releases>")
    return "\n".join(lines)


def main():
    template_path, news_path, output = sys.argv[1:]
    with open(template_path, encoding="utf-8") as f:
        template = f.read().splitlines()
    with open(news_path, encoding="utf-8") as f:
        news = f.read()
    marked = [i for i, line in enumerate(template) if line.strip() == MARKER]
    if len(marked) != 1:
        sys.exit("%s: not one line %s" % (template_path, MARKER))
    line = template[marked[0]]
    template[marked[0]] = releases(news, line[:len(line) - len(line.lstrip())])
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(template) + "\n")


if __name__ == "__main__":
    main()
