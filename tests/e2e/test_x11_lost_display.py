# SPDX-License-Identifier: MIT
"""The X server dies under a running Linux viewer, idle, spinning, in a drag, with a burst of
motions still queued, or in its fatal box: the viewer ends within 2 seconds (stretched for the
sanitizers alone: a busy machine must not hide a viewer that hangs on a dead connection) with one
line on standard error and a non-zero status, and not by a signal (no crash, no core), even when
the server dies between the viewer's wait on its socket and its next write there (made certain by
$LUMETRA_SERVER_DIES_LIB). And with no X server to start on, it says so in one line and ends with
status 1. The viewer is $LUMETRA_BINARY; the burst comes from $LUMETRA_MOTION_BURST."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, XServer, preloaded, promised, scaled  # noqa: E402
from harness.scene import BOX, MAIN, first_frame as shown  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
MESSAGE = "lumetra: lost the connection to the X display\n"
FATAL_LINE = "lumetra: Fatal Error: Could not retrieve pixel format!\n"
BURST = os.environ.get("LUMETRA_MOTION_BURST", "build/linux/tests/support/motion-burst")
BURST_TIMEOUT = 300.0
SERVER_DIES_LIB = os.environ.get("LUMETRA_SERVER_DIES_LIB",
                                 "build/linux/tests/support/server-dies-before-write.so")


def first_frame(x):
    window = x.wait_for_window(MAIN)
    return window, shown(x, window)


def idle(x):
    first_frame(x)


def spinning(x):
    window, first = first_frame(x)
    x.move_pointer(window, 150, 150)
    x.press(1)
    x.move_pointer(window, 175, 140)
    x.release(1)
    # Drawing as fast as it can: the server dies in the middle of the frames.
    x.wait_for_change(window, first, "the cube to spin")


def dragging(x):
    window, first = first_frame(x)
    x.move_pointer(window, 150, 150)
    x.press(1)
    x.move_pointer(window, 175, 140)
    # The button stays down: the server dies in the middle of the drag.
    x.wait_for_change(window, first, "the cube to turn")


def with_a_motion_burst_queued(x):
    window, _ = first_frame(x)
    x.move_pointer(window, 150, 150)
    x.xdotool("keydown", "shift")
    x.press(1)
    x.xdotool("keyup", "shift")
    info = x.info(window)
    row = info.y + 150
    # Scaling steps: the server dies while the viewer may still be reading the burst.
    # The server takes a few seconds to generate the burst, far longer on a loaded machine.
    x.run(BURST, "100000", str(info.x + 100), str(row), str(info.x + 101), str(row),
          timeout=BURST_TIMEOUT)


def in_the_fatal_box(x):
    x.wait_for_window(BOX)


class LostDisplay(unittest.TestCase):
    def test_the_viewer_ends_with_one_line_and_status_1(self):
        cases = [("idle", True, idle), ("spinning", True, spinning),
                 ("dragging, button held", True, dragging),
                 ("with a motion burst queued", True, with_a_motion_burst_queued),
                 ("in the fatal error box", False, in_the_fatal_box)]
        for name, glx, get_there in cases:
            with self.subTest(name), XServer(glx=glx) as x:
                app = Program(x, VIEWER)
                get_there(x)
                x.kill()
                # In the box, the line that says why it came up is already there.
                self.assertEndsWithOneLine(app, FATAL_LINE if not glx else "")

    def test_a_server_that_dies_just_before_a_write_ends_the_viewer_the_same_way(self):
        # A write to a socket whose far end has gone raises SIGPIPE, which ends a program that
        # does not ignore it before Xlib can say anything. Spinning, the next write is the next
        # frame's; in a drag, the frame that one more move draws.
        def and_move(x, window):
            # The server may die before xdotool has its last answer.
            x.run("xdotool", "mousemove", "--window", str(window), "180", "135", check=False)
        cases = [("spinning", spinning, lambda x, window: None),
                 ("dragging, button held", dragging, and_move)]
        for name, get_there, then in cases:
            with self.subTest(name), XServer() as x, tempfile.TemporaryDirectory() as folder:
                trigger = os.path.join(folder, "server")
                app = Program(x, VIEWER, env=preloaded(
                    [SERVER_DIES_LIB], LUMETRA_SERVER_DIES_FILE=trigger))
                get_there(x)
                window = x.wait_for_window(MAIN)
                with open(trigger + ".new", "w") as file:
                    file.write("%d\n" % x.pid)
                os.rename(trigger + ".new", trigger)
                then(x, window)
                x.wait_until_ended(what="the viewer's next write to kill the X server")
                self.assertEndsWithOneLine(app, "")

    def assertEndsWithOneLine(self, app, said_before):
        started = time.monotonic()
        status = app.wait(timeout=2.0)
        self.assertLess(time.monotonic() - started, promised(2.0))
        self.assertEqual(status, 1, "a negative status is a signal")
        self.assertEqual(app.stderr(), said_before + MESSAGE)


class NoDisplay(unittest.TestCase):
    def test_without_a_display_the_viewer_says_so_and_ends_with_status_1(self):
        # Private servers take the lowest free numbers, so none answers this one.
        for name, display, message in [
                ("DISPLAY unset", None, "lumetra: DISPLAY is not set\n"),
                ("DISPLAY empty", "", "lumetra: DISPLAY is not set\n"),
                ("no server there", ":987", 'lumetra: cannot open the X display ":987"\n')]:
            with self.subTest(name):
                env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
                if display is not None:
                    env["DISPLAY"] = display
                done = subprocess.run(VIEWER, env=env, capture_output=True, text=True,
                                      timeout=scaled(10))
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, message)


if __name__ == "__main__":
    unittest.main()
