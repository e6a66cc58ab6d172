#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The AppStream metadata the build makes (LUMETRA_METAINFO), as a software centre reads it:
appstreamcli finds nothing to fault offline, even pedantically, but the documented non-reverse-
domain id; every release of NEWS.md is there, newest first, with its notes; and no address of
it points at a placeholder that a software centre would show as a broken link or picture."""

import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ET

METAINFO = os.environ["LUMETRA_METAINFO"]
NEWS = os.environ["LUMETRA_NEWS"]
PLACEHOLDER_HOSTS = re.compile(r"^https?://([^/]*\.)?(example(\.com|\.org|\.net)?|invalid|test|"
                               r"localhost)(:\d+)?(/|$)")


class MetainfoTest(unittest.TestCase):
    def test_valid_offline(self):
        run = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--explain",
                              "--override=cid-desktopapp-is-not-rdns=info", METAINFO],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_releases_are_those_of_the_news(self):
        with open(NEWS, encoding="utf-8") as f:
            news = [(m.group(1), m.group(2), m.group(3)) for m in
                    re.finditer(r"^## (\S+) \((\S+)\)\n(.*?)(?=^## |\Z)", f.read(), re.M | re.S)]
        self.assertTrue(news, "no release in " + NEWS)
        releases = ET.parse(METAINFO).getroot().findall("releases/release")
        self.assertEqual([(r.get("version"), r.get("date")) for r in releases],
                         [(v, d) for v, d, _ in news])
        for release, (version, _, body) in zip(releases, news):
            with self.subTest(version=version):
                items = [" ".join(li.text.split()) for li in release.findall("description/ul/li")]
                wanted = [" ".join(item.replace("`", "").split())
                          for item in re.split(r"^- ", body, flags=re.M)[1:]]
                self.assertEqual(items, wanted)

    def test_no_placeholder_address(self):
        for node in ET.parse(METAINFO).getroot().iter():
            text = (node.text or "").strip()
            if node.tag in ("url", "image") or text.startswith(("http://", "https://")):
                with self.subTest(tag=node.tag, text=text):
                    self.assertIsNone(PLACEHOLDER_HOSTS.match(text))


if __name__ == "__main__":
    unittest.main()
