# SPDX-License-Identifier: MIT
"""The Linux viewer's main window on a real X server: its size, border, icon and picture, input
reaching it, and closing it. The viewer is $LUMETRA_BINARY."""

import os
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, XServer, promised, wait_until  # noqa: E402
from harness.scene import MAIN, lit  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
# The icon's PNGs as the build rendered them from its SVG sources.
ICON_DIR = os.environ.get("LUMETRA_ICON_DIR", "build/linux/resources/icon")
# The viewer's first window follows its start, GL set-up included, as in the other suites.
FIRST_WINDOW_TIMEOUT = 20.0  # seconds


def cube_centre(picture):
    box = picture.bounding_box(lit)
    if box is None:
        return None
    left, top, right, bottom = box
    return (left + right) / 2, (top + bottom) / 2


def cube_in_centre(size):
    """A predicate on pictures: the cube (the only lit pixels) is drawn centred within half a
    pixel in a client area of size x size, whose corners stay black."""
    def holds(picture):
        if (picture.width, picture.height) != (size, size):
            return False
        centre = cube_centre(picture)
        corners = [picture.pixel(0, 0), picture.pixel(size - 1, 0),
                   picture.pixel(0, size - 1), picture.pixel(size - 1, size - 1)]
        middle = (size - 1) / 2
        return centre is not None and abs(centre[0] - middle) <= 0.5 and \
            abs(centre[1] - middle) <= 0.5 and not any(lit(c) for c in corners)
    return holds


def expected_icon():
    """_NET_WM_ICON as it must be: the 16, 32 and 48 pixel PNGs, each width, height and straight
    ARGB pixels, decoded by ImageMagick rather than by the build's own reader."""
    values = []
    for size in (16, 32, 48):
        rgba = subprocess.run(["convert", os.path.join(ICON_DIR, "lumetra-%d.png" % size),
                               "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
        values += [size, size]
        values += [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                   for i in range(0, len(rgba), 4)]
    return values


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.x.start()
        self.addCleanup(self.x.stop)
        self.app = Program(self.x, VIEWER)
        self.window = self.x.wait_for_window(MAIN, timeout=FIRST_WINDOW_TIMEOUT)

    def test_client_area_is_300_by_300_with_a_fixed_border(self):
        info = self.x.info(self.window)
        self.assertEqual((info.width, info.height), (300, 300))
        self.assertEqual(self.x.size_hints(self.window),
                         {"minimum": (300, 300), "maximum": (300, 300)})

    def test_caption_class_and_close_protocol(self):
        self.assertEqual(self.x.text_property(self.window, "WM_NAME"), "Lumetra")
        self.assertEqual(self.x.text_property(self.window, "_NET_WM_NAME"), "Lumetra")
        self.assertIn('"lumetra", "Lumetra"', self.x.run("xprop", "-id", str(self.window),
                                                         "WM_CLASS"))
        self.assertIn("WM_DELETE_WINDOW",
                      self.x.run("xprop", "-id", str(self.window), "WM_PROTOCOLS"))

    def test_names_its_process_and_machine_for_a_force_quit(self):
        self.assertEqual(self.x.cardinal_property(self.window, "_NET_WM_PID"),
                         [self.app.process.pid])
        self.assertEqual(self.x.text_property(self.window, "WM_CLIENT_MACHINE"),
                         socket.gethostname())

    def test_icon_carries_the_16_32_and_48_pixel_pictures(self):
        icon = self.x.cardinal_property(self.window, "_NET_WM_ICON")
        self.assertEqual(icon[:2], [16, 16])
        self.assertEqual(icon[2 + 16 * 16:4 + 16 * 16], [32, 32])
        self.assertEqual(icon[4 + 16 * 16 + 32 * 32:6 + 16 * 16 + 32 * 32], [48, 48])
        self.assertEqual(icon, expected_icon())

    def test_shows_the_cube_and_has_the_focus(self):
        self.x.wait_for_picture(self.window, cube_in_centre(300), "the cube in the centre")
        self.assertEqual(self.x.focused_window(), self.window)

    def test_a_left_drag_sets_the_cube_spinning(self):
        still = self.x.wait_for_picture(self.window, cube_in_centre(300), "the cube")
        self.x.move_pointer(self.window, 150, 150)
        self.x.press(1)
        self.x.move_pointer(self.window, 170, 150)
        self.x.release(1)
        first = self.x.wait_for_change(self.window, still, "the cube to turn")
        self.x.wait_for_change(self.window, first, "the cube to keep turning after the release")

    def test_closing_ends_the_program_with_status_0_promptly(self):
        self.x.wait_for_picture(self.window, cube_in_centre(300), "the cube")
        started = time.monotonic()
        self.x.close(self.window)
        # Prompt, with room for a busy machine; stretched for the sanitizers' exit-time leak
        # scan alone (promised()), so that a busy machine never hides a slow close.
        status = self.app.wait(timeout=5.0)
        elapsed = time.monotonic() - started
        self.assertEqual(status, 0, self.app.stderr())
        self.assertLess(elapsed, promised(5.0))
        self.assertEqual(self.app.stderr(), "")
        self.assertEqual(self.x.windows(MAIN, visible=False), [])


class Resolution(unittest.TestCase):
    def test_client_size_follows_xft_dpi(self):
        # 4500 twips at 144 dpi: 4500 * 144 / 1440 = 450 pixels.
        with XServer(dpi=144) as x:
            app = Program(x, VIEWER)
            window = x.wait_for_window(MAIN, timeout=FIRST_WINDOW_TIMEOUT)
            info = x.info(window)
            self.assertEqual((info.width, info.height), (450, 450))
            self.assertEqual(x.size_hints(window),
                             {"minimum": (450, 450), "maximum": (450, 450)})
            x.wait_for_picture(window, cube_in_centre(450), "the cube")
            x.close(window)
            self.assertEqual(app.wait(timeout=2.0), 0, app.stderr())


# Minimising, restoring and the window manager's close are in test_viewer.py, for both builds.
class UnderAWindowManager(unittest.TestCase):
    def setUp(self):
        self.x = XServer(wm=True)
        self.x.start()
        self.addCleanup(self.x.stop)
        self.app = Program(self.x, VIEWER)
        self.window = self.x.wait_for_window(MAIN, timeout=FIRST_WINDOW_TIMEOUT)
        self.x.wait_for_picture(self.window, cube_in_centre(300), "the cube")

    def test_maximising_leaves_the_size_fixed(self):
        before = self.x.info(self.window)
        self.x.run("wmctrl", "-i", "-r", hex(self.window), "-b",
                   "add,maximized_vert,maximized_horz")
        # The window manager handles requests in order: once the move that follows has happened,
        # the maximise has been dealt with.
        self.x.run("wmctrl", "-i", "-r", hex(self.window), "-e",
                   "0,%d,%d,-1,-1" % (before.x + 40, before.y + 30))
        def moved():
            info = self.x.info(self.window)
            return info if (info.x, info.y) != (before.x, before.y) else None

        after = wait_until(moved, what="the window to move")
        self.assertEqual((after.width, after.height), (300, 300))


if __name__ == "__main__":
    unittest.main()
