# SPDX-License-Identifier: MIT
"""The viewer's page as a ViewerSession (tests/harness/scenarios.py), in any of the browser engines
of engines.py, so that the scenarios written once for every desktop run on the page too, and a
page test is written the same way:

    class Lost(unittest.TestCase):
        def test_a_drag_turns_the_cube(self):
            s = PageSession(self, "firefox")       # its own browser, closed at the test's end
            s.drag((150, 150), (170, 150))
            s.wait_for_change(s.first, "the cube to turn")

Besides ViewerSession's (first, capture(), settled(), assert_still(), move(), press(), drag(),
hold_keys(), touch_drag(), room(), ...), a session has:

    s.page           the engine's page (lumetra_browser.PageBase): evaluate(), screenshot(), ...
    s.browser        the browser it runs in; Chromium's has cover() (a tab in front of the page),
                     .devtools (the page's DevTools) and browser_devtools() (the browser's)
    s.status(name)   window.lumetraStatus[name]: swaps, firstFrame, contextReleased, exitStatus

PageSession(test, engine, browser=None, page="lumetra.html", wait_drawn=True, **open_options):
engine is a name of engines.ENGINES (default: $LUMETRA_WEB_ENGINE, else chromium); browser one
already started (a test class may share one between its tests: each session navigates afresh);
open_options go to the browser's open() (Chromium's device_scale_factor and touch). The pages
come from $LUMETRA_WEB_BUILD.

The viewer in a page runs no process of its own whose CPU time can be read: how far it has run
is counted in animation frames, which the browser gives a page only between turns of its event
loop, where the viewer's loop reads its input."""

import contextlib
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from engines import ENGINES  # noqa: E402
from lumetra_browser import PageServer  # noqa: E402
from harness.scenarios import ViewerSession  # noqa: E402
from harness.scene import CLIENT  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "lumetra.html"
# Animation frames after which a page has read the input sent before them and shown what it
# drew: 0.2 s at 60 Hz, as long as a desktop viewer must run on a CPU.
RUN_FRAMES = 12
# How near the viewport's edges a pointer may go: inside it, as WebDriver allows.
VIEWPORT_MARGIN = 4

# Counts the animation frames the page is given, from the moment it is installed.
_FRAME_COUNTER = (
    "(() => { if (window.lumetraTestFrames === undefined) { window.lumetraTestFrames = 0;"
    " const tick = () => { window.lumetraTestFrames++; requestAnimationFrame(tick); };"
    " requestAnimationFrame(tick); } return true; })()")


def default_engine():
    return os.environ.get("LUMETRA_WEB_ENGINE") or "chromium"


class PageSession(ViewerSession):
    run_enough = RUN_FRAMES

    def __init__(self, test, engine=None, browser=None, page=PAGE, wait_drawn=True,
                 **open_options):
        self.engine = ENGINES[engine or default_engine()]
        if browser is None:
            browser = self.engine.start().__enter__()
            test.addCleanup(browser.__exit__, None, None, None)
        self.browser = browser
        self.server = PageServer(WEB_BUILD).__enter__()
        test.addCleanup(self.server.__exit__, None, None, None)
        self.page = browser.open(self.server.url(page), **open_options)
        self.point = (0, 0)
        self.buttons = []
        self.keys = []
        if wait_drawn:
            self.page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2",
                               "the first frames")
            self.page.evaluate(_FRAME_COUNTER)
            self.first = self.settled()

    def status(self, name):
        return self.page.evaluate("window.lumetraStatus.%s" % name)

    def capture(self):
        return self.page.canvas_picture()

    def ran(self):
        return self.page.evaluate("window.lumetraTestFrames")

    def assert_still(self, test, picture):
        """As on every platform, and no frame drawn meanwhile: a page that draws the same
        picture again and again costs its user a core."""
        swaps = self.status("swaps")
        super().assert_still(test, picture)
        test.assertEqual(self.status("swaps"), swaps, "frames were drawn meanwhile")

    # Input: the pointer's place and the buttons and keys held are the session's; every event
    # says them all, as a browser's do.
    def move(self, point):
        self.point = point
        self.page.move(point, self.buttons[-1] if self.buttons else "none", self.keys)

    def press(self, button="left"):
        self.page.press(self.point, button, self.keys)
        self.buttons.append(button)

    def release(self, button="left"):
        self.page.release(self.point, button, self.keys)
        self.buttons.remove(button)

    @contextlib.contextmanager
    def hold_keys(self, keys):
        # The page learns the modifiers from the events themselves: held once pressed.
        for key in keys:
            self.page.key_down(key)
        self.keys = list(keys)
        try:
            yield
        finally:
            for key in reversed(keys):
                self.page.key_up(key)
            self.keys = []

    def touch_drag(self, start, end):
        if getattr(self.page, "no_touch", None):
            raise unittest.SkipTest(self.page.no_touch)
        self.page.touch_drag(start, end)

    def taken_touch_drag(self, start, end):
        if not hasattr(self.page, "taken_touch_drag"):
            raise unittest.SkipTest("the engine's driver cannot cancel a touch")
        self.page.taken_touch_drag(start, end)

    def pen_drag(self, start, end, steps=10):
        if getattr(self.page, "no_pen", None):
            raise unittest.SkipTest(self.page.no_pen)
        self.page.pen_drag(start, end, steps)

    def room(self):
        # WebDriver moves no pointer out of the viewport; the DevTools could, but the same room
        # everywhere makes the same scenario.
        top = self.page.canvas_box()[1]
        height = self.page.viewport()[1]
        return top - VIEWPORT_MARGIN, height - (top + CLIENT) - VIEWPORT_MARGIN
