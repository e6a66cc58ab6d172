# SPDX-License-Identifier: MIT
"""The Windows viewer under Wine, when a step of its GL set-up fails: the stop box titled
"Lumetra" says which step, Return dismisses it, the program ends with status 1 and no window is
left; the main window is never shown.

The failures come from a stand-in opengl32.dll ($LUMETRA_WINDOWS_FAULT_DLL,
tests/support/wgl-fault) put next to a copy of the exe ($LUMETRA_WINDOWS_EXE) and loaded in place
of Wine's own; $LUMETRA_SETUP_FAULT names the call it fails. SetPixelFormat is gdi32's, and calls
opengl32's wglSetPixelFormat underneath: failing that one fails the viewer's SetPixelFormat.

Exits with status 77 (skipped) where the exe or Wine is absent."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness import viewers  # noqa: E402
from harness.lumetra_e2e import DEFAULT_TIMEOUT, XServer, skip, stop_icon  # noqa: E402
from harness.x_session import XSession  # noqa: E402

EXE = os.environ.get("LUMETRA_WINDOWS_EXE", "build/windows/lumetra.exe")
FAULT_DLL = os.environ.get("LUMETRA_WINDOWS_FAULT_DLL",
                           "build/windows/tests/support/wgl-fault/opengl32.dll")
# The DLL beside the exe before the system's; no prompts to install Mono or Gecko.
OVERRIDES = "opengl32=n,b;mscoree,mshtml="
TITLE = "^Lumetra$"
FAILURE_STATUS = 1

CASES = [
    ("wglSetPixelFormat", "could not set the pixel format of the window"),
    ("wglCreateContext", "could not create the OpenGL rendering context"),
    ("wglMakeCurrent", "could not make the OpenGL rendering context current"),
]


def box_text(description):
    """The box says what stderr says, as a sentence."""
    return description[0].upper() + description[1:] + "."


def own_lines(stderr):
    """The program's own lines on standard error, without Wine's traces."""
    return [line for line in stderr.splitlines() if line.startswith("lumetra:")]


class SetupFailures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(FAULT_DLL):
            raise RuntimeError("no %s: build the windows preset with its tests" % FAULT_DLL)
        cls.folder = tempfile.mkdtemp(prefix="lumetra-wgl-fault-")
        exe = shutil.copy(EXE, cls.folder)
        shutil.copy(FAULT_DLL, os.path.join(cls.folder, "opengl32.dll"))
        # Wine's loaddll channel names each DLL as it is loaded, native or builtin.
        cls.viewer = viewers.WindowsViewer(exe, env={
            "WINEDLLOVERRIDES": OVERRIDES, "WINEDEBUG": "-all,trace+msgbox,+loaddll"})

    @classmethod
    def tearDownClass(cls):
        try:
            cls.viewer.close()
        finally:
            shutil.rmtree(cls.folder, ignore_errors=True)

    def test_each_failing_call_shows_the_stop_box_and_ends_with_status_1(self):
        # No window manager: the box must come up and take keys on its own.
        with XServer() as x:
            try:
                for fault, description in CASES:
                    with self.subTest(fault=fault):
                        app = self.viewer.start(x, env={"LUMETRA_SETUP_FAULT": fault})
                        try:
                            self.assert_stop_box_ends_the_program(x, app, description)
                        finally:
                            # Nothing of a failed case is left for the next to find.
                            app.kill()
            finally:
                self.viewer.end_session()

    def assert_stop_box_ends_the_program(self, x, app, description):
        box = x.wait_for_window(TITLE, timeout=self.viewer.first_window_timeout)
        # The main window, of the same title, was never shown: the only one visible is the box.
        self.assertEqual(x.windows(TITLE), [box])
        self.assertEqual(self.viewer.message_text(x, app, box), box_text(description))
        picture = x.wait_for_picture(box, stop_icon, "the box's stop icon")
        left, _, right, _ = stop_icon(picture)
        self.assertTrue(24 <= right - left + 1 <= 40, (left, right))
        x.key("Return", window=box)
        self.assertEqual(app.wait(timeout=DEFAULT_TIMEOUT), FAILURE_STATUS, app.stderr())
        self.assertEqual(own_lines(app.stderr()), ["lumetra: " + description])
        self.assertEqual(x.windows("^Lumetra", visible=False), [], "no window is left")

    def test_without_a_fault_the_cube_shows_through_the_stand_in(self):
        s = XSession(self, self.viewer)
        window = s.main_window()
        self.assertRegex(s.app.stderr(),
                         r'Loaded L"[^"]*lumetra-wgl-fault-\w+\\\\opengl32\.dll" at \w+: native',
                         "the stand-in opengl32.dll was not loaded")
        s.x.close(window)
        self.assertEqual(s.app.wait(timeout=DEFAULT_TIMEOUT), 0)
        self.assertEqual(own_lines(s.app.stderr()), [])


def main():
    if not os.path.isfile(EXE) or shutil.which("wine") is None:
        skip("no Windows build or no Wine to run it")
    unittest.main()


if __name__ == "__main__":
    main()
