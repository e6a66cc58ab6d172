#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the C++ header with the X11 window icon's _NET_WM_ICON data from the PNGs that
rsvg-convert renders from the icon's SVG sources.

    netwm_icon.py OUT.h ICON.png...

_NET_WM_ICON is, per image, its width, its height and then its pixels row by row, each as one
CARDINAL 0xAARRGGBB with straight (not premultiplied) alpha, as PNG stores it. The PNGs are those
rsvg-convert writes: 8-bit RGBA, not interlaced; anything else is refused rather than guessed at."""

import struct
import sys
import zlib


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba(path):
    """Returns (width, height, bytes of RGBA rows)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("netwm_icon: %s is not a PNG" % path)
    pos, header, compressed = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit("netwm_icon: %s is not 8-bit RGBA without interlacing" % path)
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            line[x] = (line[x] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    values, sizes = [], []
    for path in pngs:
        width, height, pixels = read_rgba(path)
        sizes.append("%d x %d" % (width, height))
        values += [width, height]
        for i in range(0, len(pixels), 4):
            r, g, b, a = pixels[i:i + 4]
            values.append((a << 24) | (r << 16) | (g << 8) | b)
    body = ",\n".join("  " + ", ".join("0x%08Xul" % v for v in values[i:i + 8])
                      for i in range(0, len(values), 8))
    with open(out, "w", encoding="ascii") as f:
        f.write("// Generated from the icon's PNGs by resources/icon/netwm_icon.py.\n"
                "#pragma once\n\n"
                "// _NET_WM_ICON: %s; each width, height, ARGB rows.\n"
                "static const unsigned long kLumetraNetWmIcon[] = {\n%s\n};\n"
                % (", ".join(sizes), body))


if __name__ == "__main__":
    main()
