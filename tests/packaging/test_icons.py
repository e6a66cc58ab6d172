# SPDX-License-Identifier: MIT
"""The icon's PNGs as the build renders them from its SVG sources ($LUMETRA_ICON_DIR): every
size the hicolor theme gets is there, 8-bit RGBA, showing the cube on a transparent ground, its
outline stays visible on dark and light panels alike, and the small sizes are drawn on the pixel
grid so that they stay sharp."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from icon_pictures import decode_png, partly_covered, problems  # noqa: E402

ICON_DIR = os.environ.get("LUMETRA_ICON_DIR", "build/linux/resources/icon")
SIZES = (16, 24, 32, 48, 64, 128, 256)
# Sizes drawn for their grid: no pixel blends with the ground, not even along the slanted
# sides; a scaled-down drawing blends all round.
GRID_SIZES = (16, 24, 32, 48)
# Panels an icon is shown on: black, the shadowed face's own grey (the worst dark one), a dark
# theme's panel, a light one's and white.
PANELS = ((0, 0, 0), (0x24, 0x24, 0x24), (0x30, 0x30, 0x30), (0xf0, 0xf0, 0xf0),
          (0xff, 0xff, 0xff))
# WCAG's least contrast for the parts of a graphic that it takes to recognise it.
OUTLINE_CONTRAST = 3.0


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    dark, light = sorted((luminance(a), luminance(b)))
    return (light + 0.05) / (dark + 0.05)


def unseen_outline(size, rgba, panel):
    """The pixels of the icon's outline (at least half covered, beside one that is not) near
    which nothing stands out from `panel`: no pixel within one of them, laid over the panel, has
    OUTLINE_CONTRAST with it. A face as dark (or as light) as the panel leaves its stretch of the
    outline unseen."""
    pixels = [tuple(rgba[i:i + 4]) for i in range(0, len(rgba), 4)]

    def at(x, y):
        return pixels[y * size + x] if 0 <= x < size and 0 <= y < size else (0, 0, 0, 0)

    def covered(x, y):
        return at(x, y)[3] >= 128

    def stands_out(x, y):
        r, g, b, a = at(x, y)
        shown = tuple((c * a + p * (255 - a)) / 255 for c, p in zip((r, g, b), panel))
        return contrast(shown, panel) >= OUTLINE_CONTRAST

    around = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
    outline = [(x, y) for y in range(size) for x in range(size) if covered(x, y) and
               not all(covered(x + dx, y + dy) for dx, dy in around if abs(dx) + abs(dy) == 1)]
    return [(x, y) for x, y in outline
            if not any(stands_out(x + dx, y + dy) for dx, dy in around)]


def png_header(path):
    """(width, height, bit depth, colour type) from the IHDR chunk."""
    with open(path, "rb") as f:
        data = f.read(33)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG" % path)
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


class IconPictures(unittest.TestCase):
    def test_every_size_is_rgba_and_shows_the_cube(self):
        for size in SIZES:
            with self.subTest(size=size):
                path = os.path.join(ICON_DIR, "lumetra-%d.png" % size)
                # Colour type 6: RGBA.
                self.assertEqual(png_header(path), (size, size, 8, 6))
                width, height, rgba = decode_png(path)
                self.assertEqual((width, height), (size, size))
                self.assertEqual(problems(width, height, rgba), [])

    def test_small_sizes_keep_their_edges_on_the_pixel_grid(self):
        for size in GRID_SIZES:
            with self.subTest(size=size):
                _, _, rgba = decode_png(os.path.join(ICON_DIR, "lumetra-%d.png" % size))
                self.assertEqual(partly_covered(rgba), 0)

    def test_the_outline_keeps_its_shape_on_dark_and_light_panels(self):
        for size in SIZES:
            _, _, rgba = decode_png(os.path.join(ICON_DIR, "lumetra-%d.png" % size))
            for panel in PANELS:
                with self.subTest(size=size, panel="#%02x%02x%02x" % panel):
                    self.assertEqual(unseen_outline(size, rgba, panel), [])


if __name__ == "__main__":
    unittest.main()
