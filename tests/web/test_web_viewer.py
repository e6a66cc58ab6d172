# SPDX-License-Identifier: MIT
"""The viewer's page as a person meets it in Chromium: the canvas and its lit cube, turning,
spinning, stopping and scaling with the mouse, a burst of moves taken as one, drags past the
canvas's edges, the other buttons, touch and pen, a device pixel ratio of 2 and a change of it,
one drawn frame per displayed frame, a hidden tab, the fatal box where the browser gives no
WebGL, the first frame at the start's next animation frames, the page's weight, and the context
released when the page is left.

    test_web_viewer.py [unittest options]     # the page in $LUMETRA_WEB_BUILD (build/web)

Exits with status 77 (skipped) when the web build is absent."""

import gzip
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from lumetra_browser import Chromium, PageServer  # noqa: E402
from lumetra_e2e import stop_icon, wait_until  # noqa: E402
from scene import CLIENT, face_half_width, front_face_z, lit_colour, silhouette  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "lumetra.html"
SKIPPED = 77
COLOUR_TOLERANCE = 2  # 8-bit units
SIZE_TOLERANCE = 2  # pixels
STILL_CAPTURES = 10
# The page shows its title, the fatal box the spec'd words.
FATAL_TITLE = "Fatal Error In Lumetra"
FATAL_TEXT = "Fatal Error: Could not retrieve pixel format!"
FATAL_STATUS = 1
# Frames the page shows while the ratio of drawn to shown frames is measured.
MEASURED_FRAMES = 60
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
# The most animation frames from the program's start to its first frame shown.
START_FRAMES = 4
# The page's files, and what they may weigh together, compressed as a server sends them.
PAGE_FILES = ["lumetra.html", "lumetra.js", "lumetra.wasm"]
PAGE_BYTES_GZIPPED = 200 * 1000


def cube_of_scale(scale, client=CLIENT):
    """A predicate on pictures: client x client pixels showing the front face of the cube at
    `scale`, centred, on a black background."""
    expected = 2 * face_half_width(scale, client)

    def holds(picture):
        box = silhouette(picture)
        if (picture.width, picture.height) != (client, client) or box is None:
            return False
        left, top, right, bottom = box
        middle = (client - 1) / 2
        return (abs(right - left + 1 - expected) <= SIZE_TOLERANCE and
                abs(bottom - top + 1 - expected) <= SIZE_TOLERANCE and
                abs((left + right) / 2 - middle) <= 0.5 and abs((top + bottom) / 2 - middle) <= 0.5)
    return holds


def edge_colours(test, picture, client=CLIENT):
    """Two pixels inside each edge of the unrotated front face (at the device pixel ratio of the
    picture), its colour is that of the edge's two corners, lit at z = -4.5 with the normal +z,
    averaged: the desktop tests' expectation."""
    left, top, right, bottom = silhouette(picture)
    inset = 2 * client // CLIENT
    cx, cy = (left + right) // 2, (top + bottom) // 2
    z = front_face_z()
    edges = {
        "top": ((cx, top + inset), (-0.5, 0.5), (0.5, 0.5)),
        "bottom": ((cx, bottom - inset), (-0.5, -0.5), (0.5, -0.5)),
        "left": ((left + inset, cy), (-0.5, -0.5), (-0.5, 0.5)),
        "right": ((right - inset, cy), (0.5, -0.5), (0.5, 0.5)),
    }
    for edge, (point, a, b) in edges.items():
        with test.subTest(edge):
            ca = lit_colour((a[0], a[1], z), (0, 0, 1))
            cb = lit_colour((b[0], b[1], z), (0, 0, 1))
            expected = [(p + q) / 2 * 255 for p, q in zip(ca, cb)]
            actual = picture.pixel(*point)
            for channel, want, got in zip("rgb", expected, actual):
                test.assertLessEqual(abs(got - want), COLOUR_TOLERANCE,
                                     "%s edge at %s, %s: expected %.1f, got %d"
                                     % (edge, point, channel, want, got))


class Viewer:
    """The viewer's page in a Chromium of its own, shown and drawn at least once."""

    def __init__(self, test, flags=(), device_scale_factor=1, touch=False, wait_drawn=True):
        self.server = PageServer(WEB_BUILD).__enter__()
        test.addCleanup(self.server.__exit__, None, None, None)
        self.browser = Chromium(flags).__enter__()
        test.addCleanup(self.browser.__exit__, None, None, None)
        self.page = self.browser.open(self.server.url(PAGE), device_scale_factor, touch)
        if wait_drawn:
            self.page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2",
                               "the first frames")
            self.first = self.settled()

    def status(self, name):
        return self.page.evaluate("window.lumetraStatus.%s" % name)

    def capture(self):
        return self.page.canvas_picture()

    def settled(self):
        """The picture once two captures in a row are the same."""
        previous = [self.capture()]

        def probe():
            current = self.capture()
            same = current.rows == previous[0].rows
            previous[0] = current
            return current if same else None
        return wait_until(probe, what="a still picture")

    def wait_for_picture(self, predicate, what):
        return wait_until(lambda: (lambda p: p if predicate(p) else None)(self.capture()),
                          what=what)

    def wait_for_change(self, previous, what="the picture to change"):
        return wait_until(lambda: (lambda p: p if p.rows != previous.rows else None)(
            self.capture()), what=what)

    def assert_spinning(self):
        picture = self.capture()
        for _ in range(3):
            picture = self.wait_for_change(picture, "the cube to go on turning")

    def assert_still(self, test, picture):
        swaps = self.status("swaps")
        for _ in range(STILL_CAPTURES):
            test.assertEqual(self.capture().rows, picture.rows, "the picture changed")
        test.assertEqual(self.status("swaps"), swaps, "frames were drawn meanwhile")


class Page(unittest.TestCase):
    def setUp(self):
        self.v = Viewer(self)
        self.page = self.v.page

    def test_canvas_is_300_css_pixels_titled_lumetra_with_the_lit_front_face_on_black(self):
        self.assertEqual(self.page.evaluate("document.title"), "Lumetra")
        self.assertEqual(self.page.canvas_box()[2:], (CLIENT, CLIENT))
        self.assertEqual(self.page.evaluate(
            "(c => [c.width, c.height])(document.getElementById('lumetra'))"),
            [CLIENT, CLIENT])
        picture = self.v.first
        self.assertTrue(cube_of_scale(1.0)(picture), "not the centred unrotated cube")
        half = face_half_width(1.0)
        centre = (CLIENT - 1) / 2
        background = [(px, py) for py in range(CLIENT) for px in range(CLIENT)
                      if max(abs(px - centre), abs(py - centre)) > half + 2 and
                      picture.pixel(px, py) != (0, 0, 0)]
        self.assertEqual(background, [])
        edge_colours(self, picture)

    def test_the_first_frame_is_shown_at_the_first_animation_frames_after_the_start(self):
        # How many milliseconds the start takes is the bench's to say: a busy machine stretches
        # it (1.0 to 1.6 s after navigation, on two loaded cores). What load does not stretch:
        # once the program runs it draws its first frame at once and the browser shows it at
        # one of its next animation frames, waiting for nothing in between.
        self.page.dt.send("Page.addScriptToEvaluateOnNewDocument", source=FRAME_COUNTER)
        self.page.dt.send("Page.reload")
        frames = self.page.wait_for("window.lumetraFrames && window.lumetraFrames.shown &&"
                                    " window.lumetraFrames", "the first frame after a reload",
                                    timeout=30)
        self.assertIsNotNone(frames["started"], frames)
        self.assertLessEqual(frames["shown"] - frames["started"], START_FRAMES,
                             "animation frames from the program's start to its first frame"
                             " shown: %s" % frames)

    def test_a_drag_turns_the_cube_and_leaves_it_spinning(self):
        self.page.drag((150, 150), (170, 150))
        self.v.wait_for_change(self.v.first, "the cube to turn")
        self.v.assert_spinning()

    def test_a_press_and_release_stops_the_spin_where_it_is(self):
        self.page.drag((150, 150), (170, 150))
        self.v.wait_for_change(self.v.first, "the cube to turn")
        self.page.click((150, 150))
        stopped = self.v.settled()
        self.v.assert_still(self, stopped)
        self.assertNotEqual(stopped.rows, self.v.first.rows, "the cube went back unturned")

    def test_the_right_and_middle_buttons_change_nothing(self):
        # No context menu over the canvas: the browser's own is cancelled.
        self.assertFalse(self.page.evaluate(
            "document.getElementById('lumetra').dispatchEvent(new MouseEvent('contextmenu',"
            " {bubbles: true, cancelable: true, button: 2}))"),
            "the context menu was not cancelled")
        for button in ["right", "middle"]:
            with self.subTest(button, cube="still"):
                self.page.drag((150, 150), (200, 120), button, steps=5)
                self.v.assert_still(self, self.v.first)
        self.page.drag((150, 150), (170, 150))
        for button in ["right", "middle"]:
            with self.subTest(button, cube="spinning"):
                self.page.click((150, 150), button)
                self.v.assert_spinning()

    def test_a_shift_drag_scales_the_cube_without_turning_it(self):
        scale = 1.0
        # Up by half the client height multiplies the scale by 1.5, down by half by 0.5.
        for name, start, end, factor in [("up", (150, 290), (150, 140), 1.5),
                                         ("down", (150, 140), (150, 290), 0.5)]:
            with self.subTest(name):
                scale *= factor
                self.page.drag(start, end, modifiers=["shift"], steps=1)
                picture = self.v.wait_for_picture(cube_of_scale(scale), "the cube at %g" % scale)
                self.v.assert_still(self, picture)

    def test_a_burst_of_moves_between_two_frames_is_one_scaling_step(self):
        # Ten moves up by 15 pixels reach the page at once: delivered one by one they would scale
        # by 1.05 ** 10, about 1.63; as the one latest move, by 1.5.
        self.page.press((150, 290), modifiers=["shift"])
        left, top = self.page.canvas_box()[:2]
        self.page.evaluate(
            "(c => { for (let i = 1; i <= 10; ++i) c.dispatchEvent(new PointerEvent('pointermove',"
            " {bubbles: true, pointerType: 'mouse', pointerId: 1, isPrimary: true, buttons: 1,"
            " shiftKey: true, clientX: %f, clientY: %f - 15 * i})); })"
            "(document.getElementById('lumetra'))" % (left + 150, top + 290))
        self.page.release((150, 140), modifiers=["shift"])
        picture = self.v.wait_for_picture(cube_of_scale(1.5), "the cube at 1.5")
        self.v.assert_still(self, picture)

    def test_a_drag_with_shift_and_ctrl_turns_the_cube(self):
        # Only Shift alone makes a scaling drag.
        self.page.drag((150, 150), (170, 150), modifiers=["shift", "ctrl"])
        self.v.assert_spinning()

    def test_a_drag_goes_on_past_the_edges_of_the_canvas(self):
        scale = 1.0
        top = self.page.canvas_box()[1]
        # The pointer leaves the canvas 120 pixels below it and as far above it as the page
        # allows: the factors come from coordinates outside the canvas alone.
        above = 4 - top
        for name, end, factor in [("below", (150, 420), (290 - 420) / CLIENT + 1),
                                  ("above", (150, above), (290 - above) / CLIENT + 1)]:
            with self.subTest(name):
                scale *= factor
                self.page.drag((150, 290), end, modifiers=["shift"], steps=1)
                picture = self.v.wait_for_picture(cube_of_scale(scale), "the cube at %g" % scale)
                # The release outside the canvas ended the drag: moving back in scales nothing.
                self.page.move((150, 150), button="none", modifiers=["shift"])
                self.v.assert_still(self, picture)

    def test_one_frame_is_drawn_per_frame_shown_while_spinning(self):
        self.page.drag((150, 150), (170, 150))
        self.v.wait_for_change(self.v.first, "the cube to turn")
        drawn, shown = self.page.evaluate(
            "new Promise(done => { const start = window.lumetraStatus.swaps; let frames = -1;"
            " function frame() { if (++frames === %d) done([window.lumetraStatus.swaps - start,"
            " frames]); else requestAnimationFrame(frame); } requestAnimationFrame(frame); })"
            % MEASURED_FRAMES)
        # Never more than one (a frame drawn and not shown), and about one while the machine
        # keeps up; a starved machine may skip some.
        self.assertLessEqual(drawn, shown + 1, "%d frames drawn for %d shown" % (drawn, shown))
        self.assertGreaterEqual(drawn, shown // 2, "%d frames drawn for %d shown" % (drawn, shown))


class HiddenTab(unittest.TestCase):
    # A hidden tab's timers run about once a second: the spin's steps, and the time the page is
    # watched for one.
    HIDDEN_STEP = 3.0

    def test_a_hidden_tab_spins_on_without_animation_frames_and_a_press_still_stops_it(self):
        v = Viewer(self)
        v.page.drag((150, 150), (170, 150))
        v.wait_for_change(v.first, "the cube to turn")
        v.browser.cover()
        v.page.wait_for("document.visibilityState === 'hidden'", "the page to be hidden")
        swaps = v.status("swaps")
        wait_until(lambda: v.status("swaps") >= swaps + 2, 20, "spin steps in the hidden tab")
        v.page.click((150, 150))
        # Stopped: no frame drawn for a while, where a spin draws one every hidden step.
        last = [v.status("swaps"), time.monotonic()]

        def quiet():
            now = v.status("swaps")
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= self.HIDDEN_STEP
        wait_until(quiet, 30, "the spin to stop in the hidden tab")


class Touch(unittest.TestCase):
    def test_a_touch_drag_turns_the_cube_and_leaves_it_spinning(self):
        v = Viewer(self, touch=True)
        v.page.touch_drag((150, 150), (170, 150))
        v.wait_for_change(v.first, "the cube to turn")
        v.assert_spinning()

    def test_a_pen_stroke_turns_the_cube_and_a_tap_stops_it(self):
        v = Viewer(self)
        v.page.pen_drag((150, 150), (170, 150))
        v.wait_for_change(v.first, "the cube to turn")
        v.assert_spinning()
        v.page.pen_drag((150, 150), (150, 150), steps=0)
        v.assert_still(self, v.settled())


class DevicePixelRatio(unittest.TestCase):
    def test_at_ratio_2_the_backing_store_is_600_pixels_and_shows_the_same_cube_enlarged(self):
        v = Viewer(self, device_scale_factor=2)
        self.assertEqual(v.page.canvas_box()[2:], (CLIENT, CLIENT))
        self.assertEqual(v.page.evaluate(
            "(c => [c.width, c.height])(document.getElementById('lumetra'))"),
            [2 * CLIENT, 2 * CLIENT])
        # The screenshot is in device pixels: every canvas pixel is one of them, sharp.
        picture = v.first
        self.assertTrue(cube_of_scale(1.0, 2 * CLIENT)(picture), "not the cube at twice the size")
        edge_colours(self, picture, 2 * CLIENT)

    def test_a_change_of_ratio_resizes_the_backing_store_and_draws_again(self):
        v = Viewer(self)
        v.browser.devtools.send("Emulation.setDeviceMetricsOverride", width=640, height=480,
                                deviceScaleFactor=2, mobile=False)
        v.page.wait_for("document.getElementById('lumetra').width === %d" % (2 * CLIENT),
                        "the backing store at ratio 2")
        picture = v.wait_for_picture(cube_of_scale(1.0, 2 * CLIENT), "the cube at twice the size")
        edge_colours(self, picture, 2 * CLIENT)


class NoWebGl(unittest.TestCase):
    def test_the_fatal_box_shows_and_ok_ends_the_program(self):
        v = Viewer(self, flags=["--disable-webgl"], wait_drawn=False)
        page = v.page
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
        self.assertIsNone(v.status("exitStatus"))
        self.assertEqual(v.status("swaps"), 0)
        ok = page.evaluate("(() => { const r = document.querySelector('#lumetra-box button')"
                           ".getBoundingClientRect(); return [r.left + r.width / 2 - %f,"
                           " r.top + r.height / 2 - %f]; })()" % page.canvas_box()[:2])
        page.click(tuple(ok))
        page.wait_for("window.lumetraStatus.exitStatus !== null", "the program to end")
        self.assertEqual(v.status("exitStatus"), FATAL_STATUS)
        self.assertFalse(page.evaluate("document.getElementById('lumetra-box').open"))
        self.assertEqual(v.status("swaps"), 0)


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
        print("the web build (%s) is absent: skipped" % os.path.join(WEB_BUILD, PAGE))
        sys.exit(SKIPPED)
    unittest.main()
