# SPDX-License-Identifier: MIT
"""Every failure of the Linux viewer's set-up ends the same way: one line on standard error that
names what failed, exit status 1, no window left on the X server, and never Xlib's error dump.

(No display at all: test_x11_lost_display.py.) The failures are real where a real one is at
hand: an indirect GLX context (LIBGL_ALWAYS_INDIRECT=1) on an X server without indirect GLX, which
answers the context's creation with BadValue. The others come from $LUMETRA_SETUP_FAULT_LIB
(LD_PRELOAD): X windows and colormaps made without a parent, so that the server answers with a
real BadWindow, and GLX calls that fail. The viewer is $LUMETRA_BINARY."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import DEFAULT_TIMEOUT, Program, XServer, preloaded  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
FAULT_LIB = os.environ.get("LUMETRA_SETUP_FAULT_LIB", "build/linux/tests/support/setup-fault.so")
FAILURE_STATUS = 1

PIXEL_FORMAT = "lumetra: could not set the pixel format of the window\n"
CONTEXT = "lumetra: could not create the OpenGL rendering context\n"
CURRENT = "lumetra: could not make the OpenGL rendering context current\n"


class SetupFailures(unittest.TestCase):
    def assert_ends_with(self, x, env, expected):
        app = Program(x, VIEWER, env=env)
        status = app.wait(timeout=DEFAULT_TIMEOUT)
        self.assertEqual(app.stderr(), expected)
        self.assertEqual(status, FAILURE_STATUS)
        self.assertEqual(x.windows("^Lumetra", visible=False), [], "no window is left")

    def test_each_failing_call_is_named_on_one_line(self):
        cases = [
            ("XCreateWindow",
             "lumetra: could not create the window: BadWindow (invalid Window parameter)\n"),
            ("XCreateColormap", PIXEL_FORMAT),
            ("XCreateWindow:2", PIXEL_FORMAT),
            ("glXGetVisualFromFBConfig", PIXEL_FORMAT),
            ("glXCreateNewContext", CONTEXT),
            ("glXMakeContextCurrent", CURRENT),
        ]
        with XServer() as x:
            for fault, expected in cases:
                with self.subTest(fault=fault):
                    env = preloaded([FAULT_LIB], LUMETRA_SETUP_FAULT=fault)
                    self.assert_ends_with(x, env, expected)
            # The same server, without the fault: the viewer starts there.
            app = Program(x, VIEWER)
            window = x.wait_for_window("^Lumetra$")
            x.close(window)
            self.assertEqual(app.wait(), 0, app.stderr())

    def test_an_indirect_context_on_a_server_without_indirect_glx(self):
        with XServer() as x:
            self.assert_ends_with(x, {"LIBGL_ALWAYS_INDIRECT": "1"}, CONTEXT)


if __name__ == "__main__":
    unittest.main()
