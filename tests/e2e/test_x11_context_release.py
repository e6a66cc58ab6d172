# SPDX-License-Identifier: MIT
"""Closing the Linux viewer while the cube spins, or in the middle of a drag with the button still
held, releases the GL context (no context current, then deleted) and ends the program with status
0. The GLX calls are traced (glx_trace.py); the viewer is $LUMETRA_BINARY."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.glx_trace import TracedViewer  # noqa: E402
from harness.lumetra_e2e import XServer  # noqa: E402


def spin_then_release(x, window):
    x.move_pointer(window, 150, 150)
    x.press(1)
    x.move_pointer(window, 170, 150)
    x.release(1)


def drag_with_the_button_held(x, window):
    x.move_pointer(window, 150, 150)
    x.press(1)
    x.move_pointer(window, 170, 150)
    x.move_pointer(window, 180, 160)


class ContextRelease(unittest.TestCase):
    def close_and_trace(self, get_there):
        """Starts the viewer under the trace, lets get_there(x, window) set the cube spinning,
        closes the window and returns the window and the traced calls."""
        with XServer() as x:
            traced = TracedViewer(self, x)
            app, window = traced.app, traced.window
            get_there(x, window)
            x.wait_for_change(window, traced.first, "the cube to spin")
            x.close(window)
            self.assertEqual(app.wait(timeout=2.0), 0, app.stderr())
            self.assertEqual(app.stderr(), "")
        return window, traced.calls()

    def test_closing_releases_then_deletes_the_context(self):
        for name, get_there in [("spinning after the release", spin_then_release),
                                ("during a drag, button held", drag_with_the_button_held)]:
            with self.subTest(name):
                window, calls = self.close_and_trace(get_there)
                creates = [c for c in calls if c[0] == "create"]
                self.assertEqual(len(creates), 1, calls[:5])
                context = creates[0][1]
                self.assertNotEqual(context, "0x0")
                # Made current on the very window that showed the cube, then the frames went
                # to it.
                self.assertIn(["make-current", hex(window), hex(window), context], calls)
                swaps = [c for c in calls if c[0] == "swap"]
                self.assertGreater(len(swaps), 10, "spinning redraws every loop iteration")
                self.assertEqual({c[1] for c in swaps}, {hex(window)})
                # The end: no context current, then the created one deleted, and nothing after.
                self.assertEqual(calls[-2:], [["make-current", "0x0", "0x0", "0x0"],
                                              ["destroy", context]], calls[-5:])


if __name__ == "__main__":
    unittest.main()
