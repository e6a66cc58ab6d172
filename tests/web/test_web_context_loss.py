# SPDX-License-Identifier: MIT
"""The page's WebGL contexts: a lost one survived, as a GPU process crash, a driver reset or a
phone reclaiming a background tab loses it (once the browser gives the context back, the viewer
draws the picture it drew before, within 2 per channel, and a drag turns the cube), and none
kept but the window's.

ContextLossScenarios holds what any engine's page session can run (the context lost and given
back through WEBGL_lose_context), in Chromium and in Firefox; Chromium adds the GPU process
crashed over the DevTools protocol.

    test_web_context_loss.py [unittest options]   # the page in $LUMETRA_WEB_BUILD (build/web)

Exits with status 77 (skipped) when the web build is absent; Firefox's tests skip without
Firefox."""

import json
import os
import sys
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from engines import ENGINES  # noqa: E402
from lumetra_browser import Chromium as Browser, DevTools, PageServer  # noqa: E402
from harness.lumetra_e2e import skip, wait_until  # noqa: E402
from page_session import PAGE, WEB_BUILD, PageSession  # noqa: E402


COLOUR_TOLERANCE = 2  # 8-bit units

CANVAS_CONTEXT = "document.getElementById('lumetra').getContext('webgl')"


def worst_difference(a, b):
    """The largest difference of a channel between two pictures of the same size, and where."""
    worst = (0, None)
    for y in range(a.height):
        for x, (p, q) in enumerate(zip(a.rows[y], b.rows[y])):
            d = max(abs(i - j) for i, j in zip(p, q))
            if d > worst[0]:
                worst = (d, (x, y))
    return worst


class ContextLossScenarios:
    """The TestCase's setUp sets self.s, a page session of the viewer shown and drawn: a
    ViewerSession (first, settled(), wait_for_change(picture, what), drag(start, end)) whose
    `page` evaluates scripts in the page (evaluate(expression), wait_for(expression, what))."""

    def lose_and_give_back(self):
        """The page's own way: WEBGL_lose_context, whose restoreContext the browser refuses
        unless the page prevented the loss's default."""
        page = self.s.page
        page.evaluate("(() => { window.lumetraLoss = %s.getExtension('WEBGL_lose_context');"
                      " window.lumetraLoss.loseContext(); })()" % CANVAS_CONTEXT)
        page.wait_for("window.lumetraStatus.contextLosses >= 1", "the context to be lost")
        page.evaluate("window.lumetraLoss.restoreContext()")

    def assert_survives(self, lose):
        s = self.s
        before = s.first
        self.assertEqual(s.page.evaluate("window.lumetraStatus.contextLosses"), 0)
        # The cube is still: the viewer draws again only for the context given back.
        swaps = s.page.evaluate("window.lumetraStatus.swaps")
        lose()
        # A new GPU process starts its software renderer first: seconds on a busy machine.
        s.page.wait_for("window.lumetraStatus.contextRestores >= 1 && !%s.isContextLost()"
                        % CANVAS_CONTEXT, "the context to be given back", timeout=30)
        s.page.wait_for("window.lumetraStatus.swaps > %d" % swaps,
                        "a frame drawn on the context given back")
        after = s.settled()
        self.assertEqual((after.width, after.height), (before.width, before.height))
        worst, where = worst_difference(after, before)
        self.assertLessEqual(worst, COLOUR_TOLERANCE, "at %s: after %s, before %s" % (
            where, where and after.pixel(*where), where and before.pixel(*where)))
        self.assertIsNone(s.page.evaluate("window.lumetraStatus.exitStatus"))
        s.drag((150, 150), (170, 150))
        s.wait_for_change(after, "the cube to turn after the loss")

    def test_a_context_lost_and_given_back_draws_as_before_and_a_drag_turns_the_cube(self):
        self.assert_survives(self.lose_and_give_back)


class Chromium(ContextLossScenarios, unittest.TestCase):
    def setUp(self):
        self.s = PageSession(self, "chromium")

    def crash_gpu_process(self):
        """Every WebGL context of the browser lost at once, as a GPU reset loses them; the
        browser starts a new GPU process and gives back the contexts whose loss was prevented."""
        with urllib.request.urlopen("http://127.0.0.1:%d/json/version"
                                    % self.s.browser.port) as answer:
            url = json.load(answer)["webSocketDebuggerUrl"]
        browser = DevTools(url)
        try:
            browser.send("Browser.crashGpuProcess")
        finally:
            browser.close()
        wait_until(lambda: self.s.page.evaluate("window.lumetraStatus.contextLosses") >= 1,
                   30, "the context to be lost with the GPU process")

    def test_a_gpu_process_crash_leaves_the_same_picture_and_a_drag_turns_the_cube(self):
        self.assert_survives(self.crash_gpu_process)


class Firefox(ContextLossScenarios, unittest.TestCase):
    def setUp(self):
        missing = ENGINES["firefox"].missing()
        if missing:
            self.skipTest(missing)
        self.s = PageSession(self, "firefox")


class Contexts(unittest.TestCase):
    def test_once_the_window_draws_only_its_own_webgl_context_is_alive(self):
        # Every WebGL context the page makes is kept, from before its first script: whatever asks
        # whether the browser gives WebGL at all (the window's own context does now) leaves no
        # other context alive.
        server = PageServer(WEB_BUILD).__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        browser = Browser().__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        browser.devtools.send("Page.addScriptToEvaluateOnNewDocument", source=(
            "window.lumetraContexts = []; const made = HTMLCanvasElement.prototype.getContext;"
            " HTMLCanvasElement.prototype.getContext = function(...args) {"
            " const c = made.apply(this, args); if (c && args[0] === 'webgl' &&"
            " !window.lumetraContexts.includes(c)) window.lumetraContexts.push(c); return c; };"))
        page = browser.open(server.url(PAGE))
        page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2", "the first frames")
        made, alive, windows = page.evaluate(
            "[window.lumetraContexts.length,"
            " window.lumetraContexts.filter(c => !c.isContextLost()).length,"
            " window.lumetraContexts.filter(c => !c.isContextLost() &&"
            " c.canvas === document.getElementById('lumetra')).length]")
        self.assertGreaterEqual(made, 1, "no context was seen: the test proves nothing")
        self.assertEqual((alive, windows), (1, 1), "%d contexts made" % made)


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    unittest.main()
