# SPDX-License-Identifier: MIT
"""The page while the user is in another tab, in a real headless Chromium: hidden, it gets no
animation frames, and a spin goes on at the page's own short frame wait, which a press still
stops; and the keys held when the page lost the focus count as released, since their release
happened elsewhere: move over the canvas with Shift held, switch tabs, let Shift go there, come
back, and a plain drag turns the cube (with Shift still held on the way back, a drag scales it).

    test_page_behind_another_tab.py [unittest options]   # the page in $LUMETRA_WEB_BUILD

Exits with status 77 (skipped) when the web build is absent."""

import json
import os
import sys
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from lumetra_browser import Chromium, PageServer  # noqa: E402
from harness.lumetra_e2e import promised, scaled, skip, wait_until  # noqa: E402
from harness.scene import face_half_width, silhouette  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "lumetra.html"
# A hidden tab's spin steps are measured over this many frames, and may come at most this far
# apart on average: the page waits a tenth of a second for a frame it will not get.
HIDDEN_STEPS = 10
HIDDEN_STEP_LIMIT = 0.5  # s
# How long a stopped spin is watched in the hidden tab for a step it should not take.
HIDDEN_QUIET = 2.0  # s


class Tabs:
    """The page in a Chromium of its own, and a second tab to switch to and back."""

    def __init__(self, test, flags=()):
        server = PageServer(WEB_BUILD).__enter__()
        test.addCleanup(server.__exit__, None, None, None)
        self.browser = Chromium(flags).__enter__()
        test.addCleanup(self.browser.__exit__, None, None, None)
        self.base = "http://127.0.0.1:%d/json/" % self.browser.port
        self.viewer = next(t for t in self._json("list") if t["type"] == "page")
        self.page = self.browser.open(server.url(PAGE))
        self.page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2",
                           "the first frames")
        self.first = self.settled()

    def _json(self, path, method="GET"):
        request = urllib.request.Request(self.base + path, method=method)
        with urllib.request.urlopen(request) as answer:
            return json.loads(answer.read() or b"null")

    def switch_away(self):
        """A blank tab opened in front of the page and brought to the front: the page is hidden
        and loses the focus."""
        tab = self._json("new?about:blank", "PUT")
        urllib.request.urlopen(self.base + "activate/" + tab["id"]).close()

    def come_back(self):
        urllib.request.urlopen(self.base + "activate/" + self.viewer["id"]).close()
        self.page.wait_for("document.visibilityState === 'visible'", "the page to be shown")

    def swaps(self):
        return self.page.evaluate("window.lumetraStatus.swaps")

    def capture(self):
        return self.page.canvas_picture()

    def settled(self):
        previous = [self.capture()]

        def probe():
            current = self.capture()
            same = current.rows == previous[0].rows
            previous[0] = current
            return current if same else None
        return wait_until(probe, what="a still picture")

    def assert_spinning(self):
        picture = self.capture()
        for _ in range(3):
            picture = wait_until(lambda: (lambda p: p if p.rows != picture.rows else None)(
                self.capture()), what="the cube to go on turning")


class HiddenTab(unittest.TestCase):
    def test_a_hidden_tab_spins_on_at_the_page_frame_wait_and_a_press_stops_it(self):
        # The browser's own slowing of a hidden tab's timers (to one a second) is turned off:
        # what is measured is the page's wait for the frame that does not come.
        tabs = Tabs(self, ["--disable-background-timer-throttling"])
        tabs.page.drag((150, 150), (170, 150))
        wait_until(lambda: tabs.capture().rows != tabs.first.rows, what="the cube to turn")
        tabs.switch_away()
        tabs.page.wait_for("document.visibilityState === 'hidden'", "the page to be hidden")
        start, started = tabs.swaps(), time.monotonic()
        wait_until(lambda: tabs.swaps() >= start + HIDDEN_STEPS, scaled(30),
                   "spin steps in the hidden tab")
        step = (time.monotonic() - started) / HIDDEN_STEPS
        self.assertLessEqual(step, promised(HIDDEN_STEP_LIMIT),
                             "a spin step every %.2f s in the hidden tab" % step)
        tabs.page.click((150, 150))
        # Stopped: no frame drawn for a while, where a spin draws several a second.
        last = [tabs.swaps(), time.monotonic()]

        def quiet():
            now = tabs.swaps()
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= HIDDEN_QUIET
        wait_until(quiet, scaled(30), "the spin to stop in the hidden tab")


class KeysReleasedElsewhere(unittest.TestCase):
    def test_the_keys_held_when_the_page_lost_the_focus_count_as_released(self):
        # (what happens to Shift while the user is in the other tab, the drag back on the page,
        # and what it must do)
        cases = [
            ("released there", False, "turns"),
            ("still held on the way back", True, "scales"),
        ]
        for name, still_held, expected in cases:
            with self.subTest(name):
                tabs = Tabs(self)
                page = tabs.page
                # A click gives the page the focus (and leaves the cube still); the pointer then
                # moves over the canvas with Shift held.
                page.click((150, 150))
                page.move((150, 200), button="none", modifiers=["shift"])
                tabs.switch_away()
                page.wait_for("document.visibilityState === 'hidden'", "the page to be hidden")
                self.assertFalse(page.evaluate("document.hasFocus()"), "the page kept the focus")
                tabs.come_back()
                page.wait_for("document.hasFocus()", "the page to have the focus again")
                held = ["shift"] if still_held else []
                page.drag((150, 290), (150, 140), modifiers=held, steps=1)
                if expected == "turns":
                    tabs.assert_spinning()
                else:
                    # Up by half the client height: the cube at one and a half times its size,
                    # its front face still square on (within a pixel or two of the edges).
                    left, top, right, bottom = silhouette(tabs.settled())
                    for extent in (right - left + 1, bottom - top + 1):
                        self.assertAlmostEqual(extent, 2 * face_half_width(1.5), delta=2)


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    unittest.main()
