# SPDX-License-Identifier: MIT
"""The viewer as a person meets it on X11, with the same steps and the same expected pixels for
each build: the scenarios of every platform (scenarios.py: the window and its lit cube, turning,
spinning, stopping and scaling with the mouse, drags past the window's edge), minimising and
restoring, the display's dpi, closing, and the fatal error on a display without GL.

    test_viewer.py --viewer linux [unittest options]     # $LUMETRA_BINARY
    test_viewer.py --viewer windows [unittest options]   # $LUMETRA_WINDOWS_EXE under Wine

Exits with status 77 (skipped) when the build named is absent."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness import viewers  # noqa: E402
from harness.lumetra_e2e import WaitTimeout, is_red, is_white, scaled, skip  # noqa: E402
from harness.scenarios import ViewerScenarios, cube_of_scale  # noqa: E402
from harness.scene import BOX, CLIENT, FATAL_STATUS, FATAL_TEXT, MAIN  # noqa: E402
from harness.x_session import XSession  # noqa: E402

# The Windows program that takes the mouse capture away from the viewer (tests/support).
TAKE_CAPTURE = os.environ.get("LUMETRA_WINDOWS_TAKE_CAPTURE",
                              "build/windows/tests/support/take-capture/take-capture.exe")
VIEWER = None  # set from the command line


class Session(XSession):
    """The viewer named on the command line, unless another is given."""

    def __init__(self, test, viewer=None, **server_options):
        super().__init__(test, viewer or VIEWER, **server_options)


class MainWindow(ViewerScenarios, unittest.TestCase):
    def setUp(self):
        self.s = Session(self)
        self.window = self.s.main_window()

    def test_client_is_300_by_300(self):
        info = self.s.x.info(self.window)
        self.assertEqual((info.width, info.height), (CLIENT, CLIENT))

    def test_minimise_and_restore_bring_back_the_same_picture(self):
        self.s.minimise_and_restore()
        # Minimised, the view was 1 x 1; only the resize of the restore gives the full view back.
        self.s.wait_for_picture(lambda p: p.rows == self.s.first.rows,
                                "the picture from before the minimise")


class Closing(unittest.TestCase):
    def test_each_way_of_closing_ends_the_program_with_status_0(self):
        ways = [
            # To the window main_window() made active. Activating it again right before the
            # keys makes openbox refocus it, and a key pressed while it does so may miss
            # openbox's binding and go to the viewer instead.
            ("Alt+F4", lambda x, w: x.xdotool("key", "alt+F4")),
            ("the window manager's close", lambda x, w: x.close(w)),
        ]
        for name, close in ways:
            with self.subTest(name):
                s = Session(self)
                window = s.main_window()
                # On a busy machine the window manager may not have taken the window's focus
                # by the first keys: they are lost, and the next ones close it.
                for _ in range(4 if name == "Alt+F4" else 1):
                    close(s.x, window)
                    try:
                        s.app.wait(timeout=2.0)
                        break
                    except WaitTimeout:
                        continue
                self.assertEqual(s.app.wait(timeout=5.0), 0, s.app.stderr())
                self.assertEqual(s.x.windows(MAIN, visible=False), [])
                s.end()


class DisplayResolution(unittest.TestCase):
    def test_client_is_4500_twips_at_144_dpi(self):
        with VIEWER.display_dpi(144) as server_options:
            s = Session(self, **server_options)
            # 4500 * 144 / 1440 = 450 pixels, the cube scaled with the view.
            window = s.main_window(client=450)
            info = s.x.info(window)
            self.assertEqual((info.width, info.height), (450, 450))
            s.x.close(window)
            self.assertEqual(s.app.wait(timeout=5.0), 0)
            s.end()


class FatalError(unittest.TestCase):
    def test_without_gl_the_box_tells_why_and_return_ends_the_program(self):
        # No window manager: the box must come up and take keys on its own.
        s = Session(self, glx=False, wm=False)
        x = s.x
        box = x.wait_for_window(BOX, timeout=s.viewer.first_window_timeout)
        self.assertEqual(x.text_property(box, "WM_NAME"), "Fatal Error In Lumetra")
        self.assertEqual(s.viewer.message_text(x, s.app, box), FATAL_TEXT)
        # The stop icon: a red disc with a white cross at its centre.
        picture = x.wait_for_picture(box, lambda p: p.count(is_red) > 200, "the box to be drawn")
        left, top, right, bottom = picture.bounding_box(is_red)
        self.assertTrue(24 <= right - left + 1 <= 40, (left, right))
        self.assertTrue(is_white(picture.pixel((left + right) // 2, (top + bottom) // 2)))
        self.assertEqual(x.windows(MAIN, visible=True), [], "the main window was shown")
        # Where the box does not take the focus itself, the keys go to the window under the
        # pointer.
        info = x.info(box)
        x.move_pointer(box, info.width // 2, 5)
        x.key("Return")
        self.assertEqual(s.app.wait(timeout=10.0), FATAL_STATUS, s.app.stderr())
        # The box's message once on standard error too (beside Wine's own trace lines).
        said = [line for line in s.app.stderr().splitlines() if line.startswith("lumetra:")]
        self.assertEqual(said, ["lumetra: " + FATAL_TEXT])
        self.assertEqual(x.windows(BOX, visible=False), [])
        self.assertEqual(x.windows(MAIN, visible=False), [])


class CaptureTakenMidDrag(unittest.TestCase):
    """Another window takes the mouse capture in the middle of a drag (a dialog, a menu, another
    program sharing the input), as tests/support/take-capture does under Wine: the release will
    go there, so the drag ends at once. Moving back over the window with the button still held
    must not turn the cube."""

    def test_the_drag_ends_and_moves_with_the_button_held_turn_nothing(self):
        if VIEWER.name != "windows":
            self.skipTest("Windows' capture, under Wine")
        if not os.path.isfile(TAKE_CAPTURE):
            self.skipTest("no %s (the Windows build makes it)" % TAKE_CAPTURE)
        s = Session(self)
        s.main_window()
        s.move((150, 150))
        s.press()
        try:
            taker = self.take_capture(s)
            self.assertEqual((taker.returncode, taker.stdout.strip()),
                             (0, "took the capture from Lumetra"), taker.stderr)
            # The capture is back with nobody; the X server still holds the button down.
            for point in ((170, 150), (190, 160), (150, 200)):
                s.move(point)
            s.assert_still(self, s.first)
        finally:
            s.release()
        # A new drag turns the cube as ever.
        s.drag((150, 150), (170, 150))
        s.wait_for_change(s.first, "the cube to turn after the next drag")

    def take_capture(self, s):
        """Runs the helper, with Wine's own errors on its stderr. Once more if it ended without a
        word of its own (Wine failed to run it: on a loaded machine, once, with status 1 and
        nothing said): whatever it says about the viewer it says the first time."""
        taker_env = s.x.env(VIEWER.prefix().env({"WINEDEBUG": "err+all,fixme-all"}))
        said = ""
        for _ in range(2):
            taker = subprocess.run(["wine", TAKE_CAPTURE], env=taker_env,
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                   timeout=scaled(60))
            if taker.returncode == 0 or "take-capture:" in taker.stderr:
                break
            said += "(status %d, without a word of its own: %r) " % (taker.returncode,
                                                                     taker.stderr)
        taker.stderr = said + taker.stderr
        return taker


class SameFrameAsLinux(unittest.TestCase):
    """Both builds draw from the same GL calls on the same Mesa: pixel for pixel the same
    picture."""

    def test_picture_equals_the_linux_builds(self):
        linux = viewers.linux_viewer()
        if VIEWER.name == "linux" or not linux.available():
            self.skipTest("compares the Windows build with an available Linux build")
        frames = {}
        for viewer in (linux, VIEWER):
            s = Session(self, viewer)
            s.main_window()
            # After the restore every frame is a replay of the scene's list.
            s.minimise_and_restore()
            frames[viewer.name] = s.x.wait_for_picture(s.window, cube_of_scale(1.0),
                                                       "the cube").rows
            s.end()
        differing = [(px, py, p, q)
                     for py, (a, b) in enumerate(zip(frames["linux"], frames[VIEWER.name]))
                     for px, (p, q) in enumerate(zip(a, b)) if p != q]
        self.assertEqual(len(differing), 0, "%d pixels differ, (x, y, linux, %s) for the first: %s"
                         % (len(differing), VIEWER.name, differing[:8]))


def main(argv):
    global VIEWER
    if len(argv) < 3 or argv[1] != "--viewer" or argv[2] not in viewers.VIEWERS:
        sys.exit("usage: %s --viewer linux|windows [unittest options]" % argv[0])
    VIEWER = viewers.VIEWERS[argv[2]]()
    if not VIEWER.available():
        skip("no %s build to test" % VIEWER.name)
    try:
        unittest.main(argv=[argv[0]] + argv[3:])
    finally:
        VIEWER.close()


if __name__ == "__main__":
    main(sys.argv)
