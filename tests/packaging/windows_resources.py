#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""windows_resources.py EXE ICON_DIR VERSION: checks the resources of a Windows build of Lumetra,
read with wrestool (icoutils): the VERSIONINFO that Explorer's properties show (product name,
description, copyright, and the file and product version VERSION.0 in both the fixed and the
string part), the manifest (the same VERSION.0 as its assembly's version, dpi awareness per
monitor), and the icon, both as the exe carries it and as ICON_DIR/lumetra.ico: 16, 32, 48
and 256 pixels at 32 bits per pixel, the small ones bitmaps with alpha, the largest a PNG, every
one the very picture of ICON_DIR/lumetra-SIZE.png."""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from icon_pictures import decode_png, problems  # noqa: E402

STRINGS = {
    "ProductName": "Lumetra",
    "CompanyName": "The Lumetra developers",
    "LegalCopyright": "Copyright (c) 2026 The Lumetra developers",
    "OriginalFilename": "lumetra.exe",
}
ICON_SIZES = (16, 32, 48, 256)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def version_blocks(data, offset=0):
    """One VERSIONINFO block at offset: (key, value, children); text values as str."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    pos = offset + 6
    key_end = data.index(b"\0\0", pos)
    while (key_end - pos) % 2:
        key_end = data.index(b"\0\0", key_end + 1)
    key = data[pos:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    if kind == 1:
        value = data[pos:pos + 2 * value_length].decode("utf-16-le").rstrip("\0")
        pos += 2 * value_length
    else:
        value = data[pos:pos + value_length]
        pos += value_length
    children = []
    pos = (pos + 3) & ~3
    while pos < end:
        child, pos = version_blocks(data, pos)
        children.append(child)
        pos = (pos + 3) & ~3
    return (key, value, children), end


def check_version(exe, version):
    raw = subprocess.run(["wrestool", "--extract", "--raw", "--type=16", exe], check=True,
                         capture_output=True).stdout
    (key, fixed, children), _ = version_blocks(raw)
    check(key == "VS_VERSION_INFO", "VERSIONINFO key %r" % key)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    check(signature == 0xFEEF04BD, "VS_FIXEDFILEINFO signature %#x" % signature)
    quad = tuple(int(v) for v in (version + ".0").split(".")[:4])
    packed = ((quad[0] << 16) | quad[1], (quad[2] << 16) | quad[3])
    check((file_ms, file_ls) == packed, "fixed FileVersion %#x %#x" % (file_ms, file_ls))
    check((product_ms, product_ls) == packed,
          "fixed ProductVersion %#x %#x" % (product_ms, product_ls))
    tables = [c for k, _, cs in children if k == "StringFileInfo" for c in cs]
    if not check(len(tables) == 1, "%d string tables" % len(tables)):
        return
    strings = {k: v for k, v, _ in tables[0][2]}
    text = ".".join(str(v) for v in quad)
    wanted = dict(STRINGS, FileVersion=text, ProductVersion=text)
    for name, value in wanted.items():
        check(strings.get(name) == value, "%s is %r, not %r" % (name, strings.get(name), value))
    check(bool(strings.get("FileDescription")), "no FileDescription")
    print("VERSIONINFO: %s" % ", ".join("%s=%s" % kv for kv in sorted(strings.items())))


def check_manifest(exe, version):
    raw = subprocess.run(["wrestool", "--extract", "--raw", "--type=24", "--name=1", exe],
                         check=True, capture_output=True).stdout
    if not check(bool(raw), "no manifest (resource 1 of type 24)"):
        return
    root = ET.fromstring(raw)
    identity = root.find("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
    if not check(identity is not None, "the manifest has no assemblyIdentity"):
        return
    check(identity.get("version") == version + ".0",
          "the manifest's version is %r, not %r" % (identity.get("version"), version + ".0"))
    awareness = root.find(".//{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
    check(awareness is not None and awareness.text == "PerMonitorV2",
          "the manifest's dpiAwareness is not PerMonitorV2")
    print("manifest: %s %s" % (identity.get("name"), identity.get("version")))


def check_ico(data, icon_dir, where):
    reserved, kind, count = struct.unpack_from("<HHH", data)
    check((reserved, kind) == (0, 1), "%s: not an icon file" % where)
    sizes = []
    for i in range(count):
        width, height, _, _, _, bpp, length, offset = struct.unpack_from("<BBBBHHII", data,
                                                                           6 + 16 * i)
        size = width or 256
        sizes.append(size)
        image = data[offset:offset + length]
        check(bpp == 32 and (width, height) == (size % 256, size % 256),
              "%s: entry %d is %d x %d at %d bits" % (where, i, width, height, bpp))
        expected = decode_png(os.path.join(icon_dir, "lumetra-%d.png" % size))[2]
        if image[:8] == b"\x89PNG\r\n\x1a\n":
            with tempfile.NamedTemporaryFile(suffix=".png") as f:
                f.write(image)
                f.flush()
                w, h, rgba = decode_png(f.name)
            check((w, h) == (size, size), "%s: the PNG of entry %d is %d x %d" % (where, i, w, h))
        else:
            header, w, h, _, bits = struct.unpack_from("<IiiHH", image)
            check((header, w, h, bits) == (40, size, 2 * size, 32),
                  "%s: bitmap %d is %d x %d/2 at %d bits" % (where, i, w, h, bits))
            # Bottom-up rows of BGRA, then the AND mask that 32-bit images no longer need.
            rows = [image[40 + y * size * 4:40 + (y + 1) * size * 4] for y in range(size)]
            rgba = b"".join(bytes(row[x + k] for x in range(0, len(row), 4) for k in (2, 1, 0, 3))
                            for row in reversed(rows))
        found = problems(size, size, rgba)
        check(not found, "%s: the %d pixel picture: %s" % (where, size, found))
        check(rgba == expected,
              "%s: the %d pixel picture is not lumetra-%d.png" % (where, size, size))
    check(sorted(sizes) == list(ICON_SIZES), "%s: sizes %s" % (where, sizes))
    print("%s: %s pixels, 32 bits" % (where, ", ".join(map(str, sizes))))


def main():
    exe, icon_dir, version = sys.argv[1:]
    check_version(exe, version)
    check_manifest(exe, version)
    group = subprocess.run(["wrestool", "--extract", "--type=14", exe], check=True,
                           capture_output=True).stdout
    check_ico(group, icon_dir, "the exe's icon")
    with open(os.path.join(icon_dir, "lumetra.ico"), "rb") as f:
        check_ico(f.read(), icon_dir, "lumetra.ico")
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
