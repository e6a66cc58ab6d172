# SPDX-License-Identifier: MIT
"""Takes the README's picture of the viewer: the cube turned by a short drag, stopped by a click,
as a PNG of the client area at $LUMETRA_SCREENSHOT. Checks on the way that the drag set the cube
spinning, that the click stopped it, and that it stopped turned (covering more of the window than
its front face alone)."""

import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, XServer  # noqa: E402
from harness.scene import MAIN, first_frame, lit  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
OUTPUT = os.environ.get("LUMETRA_SCREENSHOT", "screenshot.png")


def write_png(picture, path):
    raw = b"".join(b"\0" + b"".join(bytes(picture.pixel(x, y)) for x in range(picture.width))
                   for y in range(picture.height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Screenshot(unittest.TestCase):
    def test_turned_cube(self):
        with XServer() as x:
            viewer = Program(x, VIEWER)
            window = x.wait_for_window(MAIN)
            front = first_frame(x, window)

            # Down and to the right, one step each: the cube spins about a slanted axis until
            # the next click stops it, wherever it is then. Until it stops turned well away from
            # its front face (which it passes once a turn), spin it again.
            still = front
            for _ in range(10):
                x.move_pointer(window, 150, 150)
                x.press()
                x.move_pointer(window, 160, 160)
                x.release()
                x.wait_for_change(window, still, "the cube to spin")
                x.move_pointer(window, 20, 20)
                x.press()
                x.release()
                # Stopped: two captures some frames apart agree.
                still = x.wait_for_picture(window, lambda p: p.rows == x.capture(window).rows,
                                           "the cube to stand still")
                if still.count(lit) > 1.4 * front.count(lit):
                    break
            self.assertGreater(still.count(lit), 1.4 * front.count(lit))
            write_png(still, OUTPUT)
            x.close(window)
            self.assertEqual(viewer.wait(), 0)


if __name__ == "__main__":
    unittest.main()
