# SPDX-License-Identifier: MIT
"""Closing the Linux viewer while the cube spins, or in the middle of a drag with the button still
held, releases the GL context (no context current, then deleted) and ends the program with status
0. The GLX calls are traced by the LD_PRELOAD library $LUMETRA_GLX_TRACE_LIB; the viewer is
$LUMETRA_BINARY."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lumetra_e2e import Program, XServer  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
TRACE_LIB = os.environ.get("LUMETRA_GLX_TRACE_LIB", "build/linux/tests/support/glx-trace.so")


def read_trace(path):
    with open(path) as f:
        return [line.split() for line in f]


def joined(name, value, separator):
    """value in front of what the environment already holds for name, if anything."""
    present = os.environ.get(name)
    return value + separator + present if present else value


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
        trace = tempfile.NamedTemporaryFile(prefix="glx-trace-", delete=False)
        trace.close()
        self.addCleanup(os.unlink, trace.name)
        # Ahead of whatever the run preloads already (the sanitizer runs preload a library of
        # their own). A sanitizer build wants its runtime first in the list; the trace library
        # must come before the viewer's GL, so the check is relaxed.
        env = {"LD_PRELOAD": joined("LD_PRELOAD", TRACE_LIB, " "),
               "LUMETRA_GLX_TRACE": trace.name,
               "ASAN_OPTIONS": joined("ASAN_OPTIONS", "verify_asan_link_order=0", ":")}
        with XServer() as x:
            app = Program(x, VIEWER, env=env)
            window = x.wait_for_window("^Lumetra$")
            first = x.wait_for_picture(window, lambda p: p.count(lambda q: max(q) > 8) > 0,
                                       "the first frame")
            get_there(x, window)
            x.wait_for_change(window, first, "the cube to spin")
            x.close(window)
            self.assertEqual(app.wait(timeout=2.0), 0, app.stderr())
            self.assertEqual(app.stderr(), "")
        return window, read_trace(trace.name)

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
