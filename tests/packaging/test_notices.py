#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The package's copyright file (LUMETRA_COPYRIGHT, as the build makes it) lists every third-party
source linked into the Linux viewer, with its notice as its licence asks. Which protocols of
wayland-protocols the modules (LUMETRA_MODULES, separated by `;`) carry is read from the modules
themselves, by the interface names wayland-scanner writes into their code (all of a protocol's),
not from the build's list; each needs a DEP-5 `Files:` paragraph naming its generated code,
with the copyright holders and the permission notice of the protocol's XML, word for word."""

import glob
import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ET

COPYRIGHT = os.environ["LUMETRA_COPYRIGHT"]
MODULES = [m for m in os.environ["LUMETRA_MODULES"].split(";") if m]
LICENCE = os.environ["LUMETRA_LICENCE"]


def flat(text):
    return " ".join(text.split())


def paragraphs(path):
    """The DEP-5 file as a list of {field: value}, continuation lines joined with newlines and
    their `.` lines as blank ones."""
    with open(path, encoding="utf-8") as f:
        blocks = re.split(r"\n\s*\n", f.read().strip())
    found = []
    for block in blocks:
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + ("" if line.strip() == "." else line.strip())
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        found.append(fields)
    return found


def protocols_dir():
    return subprocess.run(["pkg-config", "--variable=pkgdatadir", "wayland-protocols"],
                          check=True, capture_output=True, text=True).stdout.strip()


def protocol_notice(xml_path):
    root = ET.parse(xml_path).getroot()
    block = root.find("copyright")
    text = block.text if block is not None else ""
    holders = [" ".join(line.split()) for line in text.splitlines()
               if line.strip().startswith("Copyright")]
    permission = "\n".join(line for line in text.splitlines()
                           if not line.strip().startswith("Copyright"))
    return [i.get("name") for i in root.iter("interface")], holders, permission


class NoticesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.paragraphs = paragraphs(COPYRIGHT)
        cls.licences = {p["License"].split("\n")[0]: p["License"].partition("\n")[2]
                        for p in cls.paragraphs if "License" in p and "Files" not in p}
        cls.linked = {}
        for module in MODULES:
            with open(module, "rb") as f:
                data = f.read()
            for xml_path in sorted(glob.glob(os.path.join(protocols_dir(), "*", "*", "*.xml"))):
                interfaces, holders, permission = protocol_notice(xml_path)
                # The generated code names every interface of its protocol (another protocol may
                # share a few of the names: xdg-shell's older version). The linker may keep a
                # name as the tail of a longer string ("get_xdg_surface"), so only its end is
                # sure.
                if interfaces and all(name.encode() + b"\0" in data for name in interfaces):
                    cls.linked.setdefault(xml_path, (holders, permission, []))[2].append(
                        os.path.basename(module))

    def test_the_modules_link_protocols(self):
        # The window is an xdg-shell toplevel: without it the scan found nothing.
        names = [os.path.basename(p) for p in self.linked]
        self.assertIn("xdg-shell.xml", names)

    def test_every_linked_protocol_is_listed(self):
        for xml_path, (holders, permission, modules) in self.linked.items():
            base = os.path.basename(xml_path)[:-len(".xml")]
            with self.subTest(protocol=base, modules=modules):
                listed = [p for p in self.paragraphs
                          if base + "-protocol.c" in p.get("Files", "").split()]
                self.assertEqual(len(listed), 1, "no single Files paragraph for %s" % base)
                copyright = [flat(line) for line in listed[0].get("Copyright", "").split("\n")]
                self.assertEqual(copyright, [flat(re.sub(r"^Copyright (©|\(C\)|\(c\))?", "", h))
                                             for h in holders])
                licence = listed[0]["License"].split("\n")[0]
                self.assertIn(licence, self.licences, "licence %s has no text" % licence)
                self.assertEqual(flat(self.licences[licence]), flat(permission))

    def test_lumetra_itself(self):
        files = [p for p in self.paragraphs if p.get("Files") == "*"]
        self.assertEqual(len(files), 1)
        self.assertEqual(files[0]["License"], "MIT")
        with open(LICENCE, encoding="utf-8") as f:
            text = f.read()
        permission = text[text.index("Permission is hereby granted"):]
        self.assertEqual(flat(self.licences["MIT"]), flat(permission))


if __name__ == "__main__":
    unittest.main()
