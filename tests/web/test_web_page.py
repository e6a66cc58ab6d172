# SPDX-License-Identifier: MIT
"""What only a page does, in Chromium, through the page session: the first frame at the start's
next animation frames, a device pixel ratio of 2 and a change of it, a hidden tab, the fatal box
where the browser gives no WebGL, the page's weight, and the context released when the page is
left. The scenarios of every platform, in every engine, are in test_web_viewer.py.

    test_web_page.py [unittest options]     # the page in $LUMETRA_WEB_BUILD (build/web)

Exits with status 77 (skipped) when the web build or Chromium is absent."""

import gzip
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from engines import ENGINES  # noqa: E402
from lumetra_browser import Chromium, PageServer  # noqa: E402
from harness.lumetra_e2e import skip, stop_icon, wait_until  # noqa: E402
from page_session import PAGE, WEB_BUILD, PageSession  # noqa: E402
from harness.scenarios import (SPIN_DRAG, assert_front_face_edge_colours,  # noqa: E402
                               cube_of_scale)
from harness.scene import CLIENT, FATAL_STATUS, FATAL_TEXT  # noqa: E402

ENGINE = "chromium"
# The fatal box's title and text, as on the desktops.
FATAL_TITLE = "Fatal Error In Lumetra"
# Counts the browser's animation frames from the document's start (a script run before the
# page's own): the one at which the program had started (window.lumetraStatus made) and the one
# at which its first frame had been shown.
FRAME_COUNTER = """
window.lumetraFrames = {ticks: 0, started: null, shown: null};
(function tick() {
  var f = window.lumetraFrames, s = window.lumetraStatus;
  f.ticks++;
  if (s && f.started === null) f.started = f.ticks;
  if (s && s.firstFrame !== null && f.started !== null && f.shown === null) f.shown = f.ticks;
  if (f.shown === null) requestAnimationFrame(tick);
})();
"""
# The most animation frames from the program's start to its first frame shown: 2 here, idle or
# on two loaded cores.
START_FRAMES = 4
# The page's files, and what they may weigh together, compressed as a server sends them.
PAGE_FILES = ["lumetra.html", "lumetra.js", "lumetra.wasm"]
PAGE_BYTES_GZIPPED = 200 * 1000


class FirstFrame(unittest.TestCase):
    def test_the_first_frame_is_shown_at_the_first_animation_frames_after_the_start(self):
        # How many milliseconds the start takes is the bench's to say: a busy machine stretches
        # it (1.0 to 1.6 s after navigation, on two loaded cores). What load does not stretch:
        # once the program runs it draws its first frame at once and the browser shows it at
        # one of its next animation frames, waiting for nothing in between.
        s = PageSession(self, ENGINE)
        s.page.dt.send("Page.addScriptToEvaluateOnNewDocument", source=FRAME_COUNTER)
        s.page.dt.send("Page.reload")
        frames = s.page.wait_for("window.lumetraFrames && window.lumetraFrames.shown &&"
                                 " window.lumetraFrames", "the first frame after a reload",
                                 timeout=30)
        self.assertIsNotNone(frames["started"], frames)
        self.assertLessEqual(frames["shown"] - frames["started"], START_FRAMES,
                             "animation frames from the program's start to its first frame"
                             " shown: %s" % frames)


class HiddenTab(unittest.TestCase):
    # A hidden tab's timers run about once a second: the spin's steps, and the time the page is
    # watched for one.
    HIDDEN_STEP = 3.0

    def test_a_hidden_tab_spins_on_without_animation_frames_and_a_press_still_stops_it(self):
        s = PageSession(self, ENGINE)
        s.drag(*SPIN_DRAG)
        s.wait_for_change(s.first, "the cube to turn")
        s.browser.cover()
        s.page.wait_for("document.visibilityState === 'hidden'", "the page to be hidden")
        swaps = s.status("swaps")
        wait_until(lambda: s.status("swaps") >= swaps + 2, 20, "spin steps in the hidden tab")
        s.click((150, 150))
        # Stopped: no frame drawn for a while, where a spin draws one every hidden step.
        last = [s.status("swaps"), time.monotonic()]

        def quiet():
            now = s.status("swaps")
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= self.HIDDEN_STEP
        wait_until(quiet, 30, "the spin to stop in the hidden tab")


class DevicePixelRatio(unittest.TestCase):
    def test_at_ratio_2_the_backing_store_is_600_pixels_and_shows_the_same_cube_enlarged(self):
        s = PageSession(self, ENGINE, device_scale_factor=2)
        self.assertEqual(s.page.canvas_box()[2:], (CLIENT, CLIENT))
        self.assertEqual(s.page.evaluate(
            "(c => [c.width, c.height])(document.getElementById('lumetra'))"),
            [2 * CLIENT, 2 * CLIENT])
        # The screenshot is in device pixels: every canvas pixel is one of them, sharp.
        self.assertTrue(cube_of_scale(1.0, 2 * CLIENT)(s.first), "not the cube at twice the size")
        assert_front_face_edge_colours(self, s.first, inset=4)

    def test_a_change_of_ratio_resizes_the_backing_store_and_draws_again(self):
        s = PageSession(self, ENGINE)
        s.browser.devtools.send("Emulation.setDeviceMetricsOverride", width=640, height=480,
                                deviceScaleFactor=2, mobile=False)
        s.page.wait_for("document.getElementById('lumetra').width === %d" % (2 * CLIENT),
                        "the backing store at ratio 2")
        picture = s.wait_for_picture(cube_of_scale(1.0, 2 * CLIENT), "the cube at twice the size")
        assert_front_face_edge_colours(self, picture, inset=4)


class NoWebGl(unittest.TestCase):
    def test_the_fatal_box_shows_and_ok_ends_the_program(self):
        browser = Chromium(["--disable-webgl"]).__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        s = PageSession(self, ENGINE, browser, wait_drawn=False)
        page = s.page
        page.wait_for("document.getElementById('lumetra-box').open", "the fatal box")
        self.assertEqual(page.evaluate(
            "document.querySelector('#lumetra-box .lumetra-box-title').textContent"), FATAL_TITLE)
        self.assertEqual(page.evaluate(
            "document.querySelector('#lumetra-box .lumetra-box-text').textContent"), FATAL_TEXT)
        self.assertEqual(page.evaluate(
            "[...document.querySelectorAll('#lumetra-box button')].map(b => b.textContent)"),
            ["OK"])
        box = tuple(page.evaluate(
            "(() => { const r = document.getElementById('lumetra-box').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()"))
        self.assertIsNotNone(stop_icon(page.screenshot(box)), "no stop icon in the box")
        # Modal: the program waits in the box, and nothing has been drawn.
        self.assertIsNone(s.status("exitStatus"))
        self.assertEqual(s.status("swaps"), 0)
        ok = page.evaluate("(() => { const r = document.querySelector('#lumetra-box button')"
                           ".getBoundingClientRect(); return [r.left + r.width / 2 - %f,"
                           " r.top + r.height / 2 - %f]; })()" % page.canvas_box()[:2])
        s.click(tuple(ok))
        page.wait_for("window.lumetraStatus.exitStatus !== null", "the program to end")
        self.assertEqual(s.status("exitStatus"), FATAL_STATUS)
        self.assertFalse(page.evaluate("document.getElementById('lumetra-box').open"))
        self.assertEqual(s.status("swaps"), 0)


class PageSize(unittest.TestCase):
    def test_the_page_weighs_at_most_200_kb_gzipped(self):
        sizes = {}
        for name in PAGE_FILES:
            with open(os.path.join(WEB_BUILD, name), "rb") as f:
                sizes[name] = len(gzip.compress(f.read(), 9))
        self.assertLessEqual(sum(sizes.values()), PAGE_BYTES_GZIPPED, sizes)


class LeavingThePage(unittest.TestCase):
    def test_pagehide_unloads_the_window_and_releases_its_context(self):
        # The viewer in a frame of a page of the same server: the frame's pagehide is seen from
        # the page around it, which stays.
        server = PageServer(WEB_BUILD).__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        browser = Chromium().__enter__()
        self.addCleanup(browser.__exit__, None, None, None)
        page = browser.open(server.url(""))
        page.evaluate("(() => { const f = document.createElement('iframe'); f.id = 'viewer';"
                      " f.width = 400; f.height = 400; f.src = '%s';"
                      " document.body.appendChild(f); })()" % PAGE)
        viewer = "document.getElementById('viewer').contentWindow"
        page.wait_for("(w => w.lumetraStatus && w.lumetraStatus.swaps >= 2)(%s)" % viewer,
                      "the viewer's first frames in the frame")
        self.assertFalse(page.evaluate("%s.lumetraStatus.contextReleased" % viewer))
        page.evaluate("(w => { const canvas = w.document.getElementById('lumetra');"
                      " w.addEventListener('pagehide', () => { window.seen = {"
                      " released: w.lumetraStatus.contextReleased,"
                      " lost: canvas.getContext('webgl').isContextLost() }; }); })(%s)" % viewer)
        page.evaluate("document.getElementById('viewer').src = 'about:blank'")
        seen = page.wait_for("window.seen", "the frame's pagehide")
        self.assertEqual(seen, {"released": True, "lost": True})


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    missing = ENGINES[ENGINE].missing()
    if missing:
        skip("%s, so the page is not tested in %s" % (missing, ENGINE))
    unittest.main()
