# SPDX-License-Identifier: MIT
"""The scenarios a person plays with the viewer's window, written once for every platform the
end-to-end suites run it on (X11, Xwayland, Wine, the Wayland compositors, and the page in
Chromium, Firefox and WebKit: tests/web/page_session.py), and the one
session interface they are written against. A suite mixes ViewerScenarios into a
unittest.TestCase whose setUp makes `self.s`, a ViewerSession that shows the main window:

    s.first                          the first picture, settled
    s.client                         the client area's side in the pictures' pixels
    s.capture()                      the client area's pixels now
    s.settled()                      the picture once it stopped changing while the viewer ran
    s.assert_still(test, picture)    the picture stays so while the viewer runs
    s.wait_for_picture(predicate, what), s.wait_for_change(previous, what)
    s.move(point)                    the pointer to (x, y) of the client area, in window units
    s.park()                         the pointer where pictures do not show it
    s.press(button), s.release(button)      "left", "middle", "right"
    s.drag(start, end, keys=())      press at start, move to end, release, keys held meanwhile
    s.click(point, button="left")
    s.touch_drag(start, end)         one finger; unittest.SkipTest where there is no touch
    s.room()                         how far (above, below) the pointer may go past the client

and the expected pictures come from the scene's own equations (scene.py). A platform's session
subclasses ViewerSession and gives it capture(), move(), press(), release() and hold_keys();
the rest is written here once."""

import contextlib
import unittest

from .lumetra_e2e import wait_until
from .procfs import main_thread_cpu_seconds
from .scene import CLIENT, face_half_width, front_face_z, lit_colour, silhouette

COLOUR_TOLERANCE = 2  # 8-bit units
SIZE_TOLERANCE = 2  # pixels
STILL_CAPTURES = 10
# CPU time of the viewer's main thread after which a spinning viewer has shown a new frame: a
# swap waits for the display at most 50 ms (a Wayland frame callback; X11 and Wine never wait)
# and between frames the loop never sleeps, so 0.2 s covers the frame drawn when the wait ends.
VIEWER_RUN = 0.2  # seconds
# The drag that starts a spin: 20 pixels to the right from the middle.
SPIN_DRAG = ((150, 150), (170, 150))


def cube_of_scale(scale, client=CLIENT):
    """A predicate on pictures: the client is client x client pixels and shows the front face of
    the cube at `scale`, centred, on a black background."""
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


def assert_lit_front_face_on_black(test, picture, client=CLIENT):
    """Outside the face's square, grown by 2 pixels, all is the clear colour, black; and the
    face's edges have their lit colours (assert_front_face_edge_colours)."""
    half = face_half_width(1.0, client)
    centre = (client - 1) / 2
    background = [(px, py) for py in range(client) for px in range(client)
                  if max(abs(px - centre), abs(py - centre)) > half + 2 and
                  picture.pixel(px, py) != (0, 0, 0)]
    test.assertEqual(background, [])
    assert_front_face_edge_colours(test, picture)


def assert_front_face_edge_colours(test, picture, inset=2):
    """`inset` pixels inside each edge of the unrotated front face, its colour is that of the
    edge's two corners, lit at z = -4.5 with the normal +z, averaged."""
    left, top, right, bottom = silhouette(picture)
    z = front_face_z()
    cx, cy = (left + right) // 2, (top + bottom) // 2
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


def assert_sharp(test, picture):
    """Across the middle row of the unrotated cube's face, each pixel is either the face's or the
    black background's: a picture drawn at the size shown, not one resampled to it."""
    left, top, right, bottom = silhouette(picture)
    row = picture.rows[(top + bottom) // 2][max(0, left - 3):right + 4]
    blurred = [p for p in row if p != (0, 0, 0) and p[1] < 120]
    test.assertEqual(blurred, [], "colours between the face and the background")


class ViewerSession:
    """What every platform's session shares. Subclasses set `app` (a lumetra_e2e.Program) and
    `client`, and implement capture(), move(point), press(button), release(button) and
    hold_keys(keys); park(), touch_drag() and room() have defaults."""

    client = CLIENT
    first = None
    # How far ran() must go for the viewer to have read the input sent and shown what it drew.
    run_enough = VIEWER_RUN

    def capture(self):
        raise NotImplementedError

    def move(self, point):
        raise NotImplementedError

    def press(self, button="left"):
        raise NotImplementedError

    def release(self, button="left"):
        raise NotImplementedError

    def hold_keys(self, keys):
        """A context in which the modifiers ("shift", "ctrl") are held, entered once the viewer's
        display has them."""
        raise NotImplementedError

    def park(self):
        """The pointer where the pictures do not show it (nothing to do where they never do)."""

    def touch_drag(self, start, end):
        raise unittest.SkipTest("no touch screen to drive here")

    def taken_touch_drag(self, start, end):
        """A finger's drag from start to end that the system then takes for a gesture of its
        own (a touch cancel)."""
        raise unittest.SkipTest("no touch screen whose system can take a touch away here")

    def room(self):
        """How far the pointer may go above and below the client area."""
        return 110, 140

    def matching(self, predicate):
        picture = self.capture()
        return picture if picture is not None and predicate(picture) else None

    def wait_for_picture(self, predicate, what, timeout=None):
        options = {} if timeout is None else {"timeout": timeout}
        return wait_until(lambda: self.matching(predicate), what=what, **options)

    def wait_for_change(self, previous, what):
        return self.wait_for_picture(lambda p: p.rows != previous.rows, what)

    def ran(self):
        """How far the viewer has run, in the unit of run_enough: here the seconds its main
        thread, whose loop never waits, has run on a CPU."""
        return main_thread_cpu_seconds(self.app.process.pid)

    def settled(self):
        """The picture once it stayed the same while the viewer ran for run_enough: a viewer kept
        off the CPU changes no picture, spinning or not, and one that ran so long has read the
        input sent before and shown every frame it drew before that input."""
        start = [self.ran(), self.capture()]

        def probe():
            ran = self.ran()
            current = self.capture()
            if current.rows != start[1].rows:
                start[:] = [ran, current]
                return None
            return current if ran - start[0] >= self.run_enough else None
        return wait_until(probe, what="the picture to stop changing")

    def assert_still(self, test, picture):
        """The picture stays `picture` for STILL_CAPTURES captures and while the viewer runs for
        run_enough."""
        start = self.ran()
        for _ in range(STILL_CAPTURES):
            test.assertEqual(self.capture().rows, picture.rows, "the picture changed")

        def ran_long_enough():
            ran = self.ran()
            test.assertEqual(self.capture().rows, picture.rows, "the picture changed")
            return ran - start >= self.run_enough
        wait_until(ran_long_enough, what="the viewer to run for %g" % self.run_enough)

    def assert_spinning(self):
        picture = self.capture()
        for _ in range(3):
            picture = self.wait_for_change(picture, "the cube to go on turning")

    def drag(self, start, end, keys=()):
        self.move(start)
        with (self.hold_keys(keys) if keys else contextlib.nullcontext()):
            self.press()
            self.move(end)
            self.release()
        self.park()

    def click(self, point, button="left"):
        self.move(point)
        self.press(button)
        self.release(button)
        self.park()


class ViewerScenarios:
    """The main window's scenarios; the TestCase's setUp makes self.s and shows the window."""

    def settled_at(self, scale):
        """The picture once the cube shows at `scale` and the viewer drew all it was given."""
        holds = cube_of_scale(scale, self.s.client)
        self.s.wait_for_picture(holds, "the cube at scale %g" % scale)
        picture = self.s.settled()
        self.assertTrue(holds(picture), "the cube went on from scale %g" % scale)
        return picture

    def test_the_lit_front_face_on_black(self):
        assert_lit_front_face_on_black(self, self.s.first, self.s.client)

    def test_a_drag_turns_the_cube_and_leaves_it_spinning(self):
        self.s.drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.assert_spinning()

    def test_the_cube_turns_while_the_button_is_still_held(self):
        # The last motion of a pump is delivered in that pump, not kept for the next event.
        self.s.move(SPIN_DRAG[0])
        self.s.press()
        self.s.move(SPIN_DRAG[1])
        self.s.park()
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.release()

    def test_a_press_and_release_stops_the_spin_where_it_is(self):
        self.s.drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.click((150, 150))
        stopped = self.s.settled()
        self.s.assert_still(self, stopped)
        self.assertNotEqual(stopped.rows, self.s.first.rows, "the cube went back unturned")

    def test_the_right_and_middle_buttons_leave_a_spin_alone(self):
        self.s.drag(*SPIN_DRAG)
        for button in ("right", "middle"):
            with self.subTest(button):
                self.s.click((150, 150), button)
                self.s.assert_spinning()

    def test_a_drag_with_shift_and_ctrl_turns_the_cube(self):
        # Only Shift alone makes a scaling drag.
        self.s.drag(*SPIN_DRAG, keys=("ctrl", "shift"))
        self.s.assert_spinning()

    def test_a_shift_drag_scales_the_cube_without_turning_it(self):
        scale = 1.0
        # Up by half the client height multiplies the scale by 1.5, down by half by 0.5.
        for name, start, end, factor in [("up", (150, 290), (150, 140), 1.5),
                                         ("down", (150, 140), (150, 290), 0.5)]:
            with self.subTest(name):
                scale *= factor
                self.s.drag(start, end, keys=("shift",))
                picture = self.settled_at(scale)
                self.s.assert_still(self, picture)

    def test_a_drag_goes_on_past_the_edges_of_the_window(self):
        scale = 1.0
        above, below = self.s.room()
        # Only coordinates outside the window give these factors.
        for name, end, factor in [
                ("above", (150, -above), (290 + above) / CLIENT + 1),
                ("below", (150, CLIENT + below), (290 - CLIENT - below) / CLIENT + 1)]:
            with self.subTest(name):
                scale *= factor
                self.s.drag((150, 290), end, keys=("shift",))
                picture = self.settled_at(scale)
                # The release outside the window ended the drag: moving back in scales nothing.
                self.s.move((150, 150))
                self.s.move((150, 250))
                self.s.park()
                self.s.assert_still(self, picture)

    def test_a_touch_drag_turns_the_cube_and_leaves_it_spinning(self):
        # One finger acts as the left button, as a touch screen's system turns it into mouse
        # input on the other platforms.
        self.s.touch_drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.assert_spinning()

    def test_a_touch_drag_the_system_takes_away_leaves_the_cube_still(self):
        # The drag was not meant for the cube: it stops the spin it found and leaves none.
        self.s.drag(*SPIN_DRAG)
        self.s.wait_for_change(self.s.first, "the cube to turn")
        self.s.taken_touch_drag(*SPIN_DRAG)
        self.s.assert_still(self, self.s.settled())


class LiveScaleScenarios:
    """An output's scale changed while the viewer runs, as a user changes it in the desktop's
    settings, on the platforms that can. The TestCase's setUp makes self.s and shows the main
    window; beside the ViewerSession interface, self.s gives:

        s.scale                  the output's scale now
        s.live_scales            the scales to change to in turn, after the one it started at
        s.change_scale(scale)    the output's scale changed; returns once the compositor has it,
                                 the client area found again (s.client follows the scale)
        s.buffer_size()          (width, height) of the buffer the viewer gave the compositor last
        s.buffer_scale(scale)    the scale the compositor asks buffers to have at that scale
        s.pixel_exact(scale)     whether the compositor shows such a buffer pixel for pixel
        s.move_to_new_output(scale)   the window moved to a new output of that scale (returns
                                 once the client area is found there); unittest.SkipTest where
                                 the compositor makes no outputs
        s.move_to_first_output()     and back
    """

    def settled_at(self, zoom):
        """The picture once the unrotated cube shows at `zoom` and the viewer drew all it was
        given. Where the compositor resamples the buffer to the output (at a scale it cannot ask
        buffers at), the client area's outermost pixels blend with the desktop around it: the
        picture is judged inside them."""
        margin = 0 if self.s.pixel_exact(self.s.scale) else 1
        holds = cube_of_scale(zoom, self.s.client - 2 * margin)

        def judged(picture):
            inner = type(picture)(picture.width - 2 * margin, picture.height - 2 * margin,
                                  [row[margin:picture.width - margin]
                                   for row in picture.rows[margin:picture.height - margin]])
            return holds(inner)
        self.s.wait_for_picture(judged, "the cube at scale %g" % zoom)
        picture = self.s.settled()
        self.assertTrue(judged(picture), "the cube went on from scale %g" % zoom)
        return picture

    def assert_drawn_at(self, scale, zoom):
        """The picture at the output's scale: a buffer of the client's logical size at the scale
        the compositor asks for, drawn (sharp where shown pixel for pixel) with the face where the
        scene puts it, unrotated at `zoom`."""
        picture = self.settled_at(zoom)
        side = round(CLIENT * self.s.buffer_scale(scale))
        self.assertEqual(self.s.buffer_size(), (side, side), "the buffer's size")
        if self.s.pixel_exact(scale):
            assert_sharp(self, picture)
        return picture

    def test_a_scale_changed_live_redraws_at_it_and_drags_and_spins_go_on(self):
        for scale in self.s.live_scales:
            with self.subTest(scale=scale):
                self.s.change_scale(scale)
                self.assert_drawn_at(scale, 1.0)
                # Positions are the client's pixels at any scale: up by half its height makes
                # the cube 1.5 times larger, and down by a third of it takes that back.
                self.s.drag((150, 290), (150, 140), keys=("shift",))
                self.settled_at(1.5)
                self.s.drag((150, 140), (150, 240), keys=("shift",))
                self.settled_at(1.0)
        # A drag still turns the cube, and its spin goes on through further changes.
        before = self.s.capture()
        self.s.drag(*SPIN_DRAG)
        self.s.wait_for_change(before, "the cube to turn")
        for scale in (self.s.live_scales[0], self.s.live_scales[-1]):
            with self.subTest(spinning_at=scale):
                self.s.change_scale(scale, spinning=True)
                self.s.assert_spinning()

    def test_the_window_moved_to_an_output_of_another_scale_redraws_at_it(self):
        scale = self.s.live_scales[0]
        self.s.move_to_new_output(scale)
        self.assert_drawn_at(scale, 1.0)
        self.s.drag((150, 290), (150, 140), keys=("shift",))
        self.settled_at(1.5)
        self.s.move_to_first_output()
        self.assert_drawn_at(1, 1.5)
