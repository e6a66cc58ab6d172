# SPDX-License-Identifier: MIT
"""The viewer's page as a person meets it, in one browser engine: the scenarios of every
platform (scenarios.py: the lit cube, turning, spinning, stopping and scaling with the mouse,
drags past the canvas's edges, the other buttons, a touch drag) through the page session, and
what the page does as a window in every engine: its canvas and title, buttons that change
nothing and no context menu, a burst of moves taken as one, a pen, one drawn frame per frame
shown. The page-only tests of one engine are in test_web_page.py.

    test_web_viewer.py --engine chromium|firefox|webkit [unittest options]

The pages come from $LUMETRA_WEB_BUILD (build/web). Exits with status 77 (skipped) when the web
build or the engine's package is absent."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from engines import ENGINES  # noqa: E402
from page_session import PAGE, WEB_BUILD, PageSession  # noqa: E402
from harness.scenarios import SPIN_DRAG, ViewerScenarios, cube_of_scale  # noqa: E402
from harness.scene import CLIENT  # noqa: E402
from harness.lumetra_e2e import skip  # noqa: E402

# Frames the page shows while the ratio of drawn to shown frames is measured.
MEASURED_FRAMES = 60

ENGINE = None  # set from the command line


class PageTestCase(unittest.TestCase):
    """Tests of one class share a browser; each test opens the page afresh."""

    @classmethod
    def setUpClass(cls):
        cls.browser = ENGINES[ENGINE].start().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def session(self):
        return PageSession(self, ENGINE, self.browser)


class PageScenarios(ViewerScenarios, PageTestCase):
    def setUp(self):
        self.s = self.session()


class PageWindow(PageTestCase):
    def setUp(self):
        self.s = self.session()
        self.page = self.s.page

    def test_the_canvas_is_300_css_pixels_of_as_many_pixels_in_a_page_titled_lumetra(self):
        self.assertEqual(self.page.evaluate("document.title"), "Lumetra")
        self.assertEqual(self.page.canvas_box()[2:], (CLIENT, CLIENT))
        self.assertEqual(self.page.evaluate(
            "(c => [c.width, c.height])(document.getElementById('lumetra'))"),
            [CLIENT, CLIENT])
        self.assertTrue(cube_of_scale(1.0)(self.s.first), "not the centred unrotated cube")

    def test_the_right_and_middle_buttons_change_nothing_and_open_no_menu(self):
        # No context menu over the canvas: the browser's own is cancelled.
        self.assertFalse(self.page.evaluate(
            "document.getElementById('lumetra').dispatchEvent(new MouseEvent('contextmenu',"
            " {bubbles: true, cancelable: true, button: 2}))"),
            "the context menu was not cancelled")
        for button in ["right", "middle"]:
            with self.subTest(button):
                self.s.move((150, 150))
                self.s.press(button)
                self.s.move((200, 120))
                self.s.release(button)
                self.s.assert_still(self, self.s.first)

    def test_a_burst_of_moves_between_two_frames_is_one_scaling_step(self):
        # Ten moves up by 15 pixels reach the page at once: delivered one by one they would scale
        # by 1.05 ** 10, about 1.63; as the one latest move, by 1.5.
        self.s.move((150, 290))
        with self.s.hold_keys(("shift",)):
            self.s.press()
            left, top = self.page.canvas_box()[:2]
            self.page.evaluate(
                "(c => { for (let i = 1; i <= 10; ++i) c.dispatchEvent(new PointerEvent("
                "'pointermove', {bubbles: true, pointerType: 'mouse', pointerId: 1,"
                " isPrimary: true, buttons: 1, shiftKey: true, clientX: %f,"
                " clientY: %f - 15 * i})); })(document.getElementById('lumetra'))"
                % (left + 150, top + 290))
            self.s.move((150, 140))
            self.s.release()
        picture = self.s.wait_for_picture(cube_of_scale(1.5), "the cube at 1.5")
        self.s.assert_still(self, picture)

    def test_a_pen_stroke_turns_the_cube_and_a_tap_stops_it(self):
        self.s.pen_drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.assert_spinning()
        self.s.pen_drag((150, 150), (150, 150), steps=0)
        self.s.assert_still(self, self.s.settled())

    def test_one_frame_is_drawn_per_frame_shown_while_spinning(self):
        self.s.drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        drawn, shown = self.page.evaluate(
            "new Promise(done => { const start = window.lumetraStatus.swaps; let frames = -1;"
            " function frame() { if (++frames === %d) done([window.lumetraStatus.swaps - start,"
            " frames]); else requestAnimationFrame(frame); } requestAnimationFrame(frame); })"
            % MEASURED_FRAMES)
        # Never more than one (a frame drawn and not shown), and about one while the machine
        # keeps up; a starved machine may skip some.
        self.assertLessEqual(drawn, shown + 1, "%d frames drawn for %d shown" % (drawn, shown))
        self.assertGreaterEqual(drawn, shown // 2, "%d frames drawn for %d shown" % (drawn, shown))


def main(argv):
    global ENGINE
    if len(argv) < 3 or argv[1] != "--engine" or argv[2] not in ENGINES:
        sys.exit("usage: %s --engine %s [unittest options]" % (argv[0], "|".join(ENGINES)))
    ENGINE = argv[2]
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    missing = ENGINES[ENGINE].missing()
    if missing:
        skip("%s, so the page is not tested in %s" % (missing, ENGINE))
    unittest.main(argv=[argv[0]] + argv[3:])


if __name__ == "__main__":
    main(sys.argv)
