# SPDX-License-Identifier: MIT
"""The icon's PNGs as the build renders them from its SVG sources ($LUMETRA_ICON_DIR): every
size the hicolor theme gets is there, 8-bit RGBA, showing the cube on a transparent ground, and
the small sizes are drawn on the pixel grid so that they stay sharp."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from icon_pictures import decode_png, partly_covered, problems  # noqa: E402

ICON_DIR = os.environ.get("LUMETRA_ICON_DIR", "build/linux/resources/icon")
SIZES = (16, 24, 32, 48, 64, 128, 256)
# Sizes drawn for their grid: only the 45-degree edges of the cube's depth may blend with the
# ground, fewer pixels than the icon is wide; a scaled-down drawing blends all round.
GRID_SIZES = (16, 24, 32)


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
                self.assertLessEqual(partly_covered(rgba), size)


if __name__ == "__main__":
    unittest.main()
