#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turns the icon's one source picture (lumetra-icon.xpm, 32 x 32, at most 16 colours) into what
each platform wants: a Windows .ico with 32 x 32 and 16 x 16 images of 16 colours, PNGs of any
size for the hicolor theme, and a C++ header with the ARGB data of _NET_WM_ICON.

    icontool.py ico OUT.ico
    icontool.py png SIZE OUT.png
    icontool.py cpp OUT.h

The 16 x 16 image is the 32 x 32 one reduced 2 x 2 to 1; larger sizes repeat its pixels, so every
size shows the same picture with the same hard edges."""

import os
import struct
import sys
import zlib

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lumetra-icon.xpm")
TRANSPARENT = None


def read_xpm(path):
    """Returns rows of (r, g, b) tuples or None for transparent pixels."""
    text = open(path, encoding="ascii").read()
    strings = []
    pos = 0
    while True:
        start = text.find('"', pos)
        if start < 0:
            break
        end = text.find('"', start + 1)
        strings.append(text[start + 1:end])
        pos = end + 1
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = TRANSPARENT if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16))
    rows = []
    for line in strings[1 + ncolours:1 + ncolours + height]:
        rows.append([palette[line[i * cpp:(i + 1) * cpp]] for i in range(width)])
    if len({c for r in rows for c in r if c is not TRANSPARENT}) > 15:
        sys.exit("icontool: the source picture must have at most 15 colours and transparency")
    return rows


def halve(rows):
    """2 x 2 to 1: transparent when at least half the block is; else the outline colour (black)
    wherever the block holds some, so the reduced picture keeps its contour; else the block's most
    frequent colour, the darker on a tie."""
    out = []
    for y in range(0, len(rows), 2):
        line = []
        for x in range(0, len(rows[0]), 2):
            block = [rows[y][x], rows[y][x + 1], rows[y + 1][x], rows[y + 1][x + 1]]
            opaque = [c for c in block if c is not TRANSPARENT]
            if len(opaque) <= 2:
                line.append(TRANSPARENT)
                continue
            if (0, 0, 0) in opaque:
                line.append((0, 0, 0))
                continue
            line.append(min(opaque, key=lambda c: (-opaque.count(c), sum(c))))
        out.append(line)
    return out


def scaled(size):
    rows = read_xpm(SOURCE)
    if size == 16:
        return halve(rows)
    return [[rows[y * 32 // size][x * 32 // size] for x in range(size)] for y in range(size)]


def write_png(rows, path):
    raw = b"".join(
        b"\0" + b"".join(bytes((0, 0, 0, 0)) if c is TRANSPARENT else bytes(c + (255,)) for c in r)
        for r in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_image(rows, palette):
    """One 4-bit image of an .ico: BITMAPINFOHEADER, 16-entry palette, colour rows and the 1-bit
    transparency mask, both bottom-up with rows padded to 4 bytes."""
    size = len(rows)
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for r in reversed(rows):
        nibbles = [0 if c is TRANSPARENT else palette.index(c) for c in r]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        colour += line + b"\0" * (colour_stride - len(line))
        bits = 0
        line = bytearray()
        for i, c in enumerate(r):
            bits = (bits << 1) | (1 if c is TRANSPARENT else 0)
            if i % 8 == 7:
                line.append(bits)
                bits = 0
        mask += line + b"\0" * (mask_stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(colour) + len(mask),
                         0, 0, 16, 0)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return header + table + bytes(colour) + bytes(mask)


def write_ico(path):
    images = [scaled(32), scaled(16)]
    colours = sorted({c for rows in images for r in rows for c in r if c is not TRANSPARENT})
    palette = [(0, 0, 0)] + [c for c in colours if c != (0, 0, 0)]
    palette += [(0, 0, 0)] * (16 - len(palette))
    blobs = [ico_image(rows, palette) for rows in images]
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for rows, blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", len(rows), len(rows), 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def write_cpp(path):
    """_NET_WM_ICON wants, per image, width, height and then ARGB pixels, each as a CARDINAL
    (a C long on the client side)."""
    values = []
    for size in (32, 16):
        values += [size, size]
        for r in scaled(size):
            for c in r:
                values.append(0 if c is TRANSPARENT else
                              0xFF000000 | (c[0] << 16) | (c[1] << 8) | c[2])
    body = ",\n".join("  " + ", ".join("0x%08Xul" % v for v in values[i:i + 8])
                      for i in range(0, len(values), 8))
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated from resources/icon/lumetra-icon.xpm by icontool.py.\n#pragma once\n\n"
                "// _NET_WM_ICON: 32 x 32 then 16 x 16, each width, height, ARGB rows.\n"
                "static const unsigned long kLumetraNetWmIcon[] = {\n" + body + "\n};\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "ico":
        write_ico(argv[2])
    elif len(argv) == 4 and argv[1] == "png":
        write_png(scaled(int(argv[2])), argv[3])
    elif len(argv) == 3 and argv[1] == "cpp":
        write_cpp(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
