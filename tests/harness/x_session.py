# SPDX-License-Identifier: MIT
"""A viewer (viewers.py: the Linux build, or the Windows one under Wine) on a private X server, as
the scenarios of scenarios.py drive it: XSession(test, viewer) starts both, main_window() waits for
the window, places it at WINDOW_PLACE, focuses it and waits for its first settled frame."""

import contextlib
import unittest

from harness.lumetra_e2e import WaitTimeout, XServer, wait_until
from harness.scenarios import ViewerSession, cube_of_scale
from harness.scene import CLIENT, MAIN

# Where the window is put, so that the pointer can go 110 pixels above the client area and 140
# below it while staying on the 1024 x 768 screen.
WINDOW_PLACE = (300, 200)
# The X core protocol's numbers of the buttons.
BUTTONS = {"left": 1, "middle": 2, "right": 3}


class XSession(ViewerSession):
    """The viewer on a private X server, by default with a window manager; main_window() waits
    for its window, places and focuses it."""

    def __init__(self, test, viewer, glx=True, wm=True, **server_options):
        self.viewer = viewer
        self.x = XServer(glx=glx, wm=wm, **server_options)
        self.x.start()
        test.addCleanup(self.end)
        self.app = self.viewer.start(self.x)

    def end(self):
        self.x.stop()
        self.viewer.end_session()

    def main_window(self, client=CLIENT):
        try:
            self.window = self.x.wait_for_window(MAIN, timeout=self.viewer.first_window_timeout)
        except WaitTimeout as e:
            state = "still running" if self.app.running() else "ended with %s" % self.app.wait()
            raise WaitTimeout("%s; the viewer %s; windows named so: %s; its standard error:\n%s"
                              % (e, state, self.x.windows(MAIN, visible=False),
                                 self.app.stderr())) from None
        self.x.xdotool("windowmove", "--sync", self.window, *WINDOW_PLACE)
        self.x.xdotool("windowactivate", "--sync", self.window)
        self.x.wait_for_picture(self.window, cube_of_scale(1.0, client), "the unrotated cube")
        # Mesa may split the faces of the first paint, which compiles the scene's list while
        # drawing it, along other diagonals than a replay of the list: the face's inside then
        # differs by a few units until the next paint. Every later frame is a replay.
        self.first = self.settled()
        return self.window

    def capture(self):
        return self.x.capture(self.window)

    def wait_for_picture(self, predicate, what, timeout=None):
        # Through the server's own wait: a window being mapped has no picture yet.
        options = {} if timeout is None else {"timeout": timeout}
        return self.x.wait_for_picture(self.window, predicate, what, **options)

    def minimise_and_restore(self):
        x, w = self.x, self.window
        x.xdotool("windowminimize", w)
        wait_until(lambda: not x.info(w).viewable, what="the window to minimise")
        x.xdotool("windowactivate", w)
        wait_until(lambda: x.info(w).viewable, what="the window to come back")

    def move(self, point):
        self.x.move_pointer(self.window, *point)

    def press(self, button="left"):
        self.x.press(BUTTONS[button])

    def release(self, button="left"):
        self.x.release(BUTTONS[button])

    @contextlib.contextmanager
    def hold_keys(self, keys):
        for key in keys:
            self.x.xdotool("keydown", key)
        try:
            yield
        finally:
            for key in reversed(keys):
                self.x.xdotool("keyup", key)

    def touch_drag(self, start, end):
        raise unittest.SkipTest("XTEST has no touch screen: on X11 and under Wine the system "
                                "makes a touch drag mouse input")
