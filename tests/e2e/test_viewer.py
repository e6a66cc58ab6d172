# SPDX-License-Identifier: MIT
"""The viewer as a person meets it, with the same steps and the same expected pixels for each
build: the window and its lit cube, turning, spinning, stopping and scaling with the mouse, drags
past the window's edge, minimising and restoring, the display's dpi, closing, and the fatal error
on a display without GL.

    test_viewer.py --viewer linux [unittest options]     # $LUMETRA_BINARY
    test_viewer.py --viewer windows [unittest options]   # $LUMETRA_WINDOWS_EXE under Wine

Exits with status 77 (skipped) when the build named is absent."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import viewers  # noqa: E402
from lumetra_e2e import WaitTimeout, XServer, is_red, is_white, on_cpu, wait_until  # noqa: E402
from scene import (BOX, CLIENT, MAIN, face_half_width, front_face_z, lit_colour,  # noqa: E402
                   silhouette)

FATAL_TEXT = "Fatal Error: Could not retrieve pixel format!"
FATAL_STATUS = 1
SKIPPED = 77
# Where the window is put, so that the pointer can go 110 pixels above the client area and 140
# below it while staying on the 1024 x 768 screen.
WINDOW_PLACE = (300, 200)
COLOUR_TOLERANCE = 2  # 8-bit units
SIZE_TOLERANCE = 2  # pixels
STILL_CAPTURES = 10
# CPU time after which a viewer has shown every frame it drew before: its loop never sleeps, and
# no swap waits for long on these X servers.
VIEWER_RUN = 0.2  # seconds

VIEWER = None  # set from the command line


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


class Session:
    """The viewer on a private X server, by default with a window manager; main_window() waits
    for its window, places and focuses it."""

    def __init__(self, test, viewer=None, glx=True, wm=True, **server_options):
        self.viewer = viewer or VIEWER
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

    def ran(self):
        """Seconds the viewer's main thread has run on a CPU."""
        return on_cpu(self.app.process.pid)

    def settled(self):
        """The picture once it stayed the same while the viewer ran for VIEWER_RUN: a viewer kept
        off the CPU changes no picture, spinning or not, and one that ran so long has read the
        input sent before and shown every frame it drew before that input."""
        start = [self.ran(), self.capture()]

        def probe():
            ran = self.ran()
            current = self.capture()
            if current.rows != start[1].rows:
                start[:] = [ran, current]
                return None
            return current if ran - start[0] >= VIEWER_RUN else None
        return wait_until(probe, what="the picture to stop changing")

    def assert_still(self, test, picture):
        """The picture stays `picture` for STILL_CAPTURES captures and while the viewer runs for
        VIEWER_RUN."""
        start = self.ran()
        for _ in range(STILL_CAPTURES):
            test.assertEqual(self.capture().rows, picture.rows, "the picture changed")

        def ran_long_enough():
            ran = self.ran()
            test.assertEqual(self.capture().rows, picture.rows, "the picture changed")
            return ran - start >= VIEWER_RUN
        wait_until(ran_long_enough, what="the viewer to run for %g s" % VIEWER_RUN)

    def minimise_and_restore(self):
        x, w = self.x, self.window
        x.xdotool("windowminimize", w)
        wait_until(lambda: not x.info(w).viewable, what="the window to minimise")
        x.xdotool("windowactivate", w)
        wait_until(lambda: x.info(w).viewable, what="the window to come back")

    def drag(self, start, end, shift=False, keys=None):
        x, w = self.x, self.window
        keys = keys or (["shift"] if shift else [])
        x.move_pointer(w, *start)
        for key in keys:
            x.xdotool("keydown", key)
        x.press(1)
        x.move_pointer(w, *end)
        x.release(1)
        for key in reversed(keys):
            x.xdotool("keyup", key)

    def click(self, point, button=1):
        self.x.move_pointer(self.window, *point)
        self.x.press(button)
        self.x.release(button)

    def assert_spinning(self):
        picture = self.capture()
        for _ in range(3):
            picture = self.x.wait_for_change(self.window, picture, "the cube to go on turning")


class MainWindow(unittest.TestCase):
    def setUp(self):
        self.s = Session(self)
        self.window = self.s.main_window()

    def test_client_is_300_by_300_and_shows_the_lit_front_face_on_black(self):
        info = self.s.x.info(self.window)
        self.assertEqual((info.width, info.height), (CLIENT, CLIENT))
        picture = self.s.first
        left, top, right, bottom = silhouette(picture)
        # Outside the face's square, grown by 2 pixels, all is the clear colour, black.
        half = face_half_width(1.0)
        centre = (CLIENT - 1) / 2
        background = [(px, py) for py in range(CLIENT) for px in range(CLIENT)
                      if max(abs(px - centre), abs(py - centre)) > half + 2 and
                      picture.pixel(px, py) != (0, 0, 0)]
        self.assertEqual(background, [])
        # Two pixels inside an edge of the face, its colour is that of the edge's two corners,
        # lit at z = -4.5 with the normal +z, averaged.
        z = front_face_z()
        cx, cy = (left + right) // 2, (top + bottom) // 2
        edges = {
            "top": ((cx, top + 2), (-0.5, 0.5), (0.5, 0.5)),
            "bottom": ((cx, bottom - 2), (-0.5, -0.5), (0.5, -0.5)),
            "left": ((left + 2, cy), (-0.5, -0.5), (-0.5, 0.5)),
            "right": ((right - 2, cy), (0.5, -0.5), (0.5, 0.5)),
        }
        for edge, (point, a, b) in edges.items():
            with self.subTest(edge):
                ca = lit_colour((a[0], a[1], z), (0, 0, 1))
                cb = lit_colour((b[0], b[1], z), (0, 0, 1))
                expected = [(p + q) / 2 * 255 for p, q in zip(ca, cb)]
                actual = picture.pixel(*point)
                for channel, want, got in zip("rgb", expected, actual):
                    self.assertLessEqual(abs(got - want), COLOUR_TOLERANCE,
                                         "%s edge at %s, %s: expected %.1f, got %d"
                                         % (edge, point, channel, want, got))

    def test_a_drag_turns_the_cube_and_leaves_it_spinning(self):
        self.s.drag((150, 150), (170, 150))
        self.s.x.wait_for_change(self.window, self.s.first, "the cube to turn")
        self.s.assert_spinning()

    def test_a_press_and_release_stops_the_spin_where_it_is(self):
        self.s.drag((150, 150), (170, 150))
        self.s.x.wait_for_change(self.window, self.s.first, "the cube to turn")
        self.s.click((150, 150))
        stopped = self.s.settled()
        self.s.assert_still(self, stopped)
        self.assertNotEqual(stopped.rows, self.s.first.rows, "the cube went back unturned")

    def test_the_right_and_middle_buttons_leave_a_spin_alone(self):
        self.s.drag((150, 150), (170, 150))
        for name, button in [("right", 3), ("middle", 2)]:
            with self.subTest(name):
                self.s.click((150, 150), button)
                self.s.assert_spinning()

    def test_a_drag_with_shift_and_ctrl_turns_the_cube(self):
        # Only Shift alone makes a scaling drag.
        self.s.drag((150, 150), (170, 150), keys=["ctrl", "shift"])
        self.s.assert_spinning()

    def test_a_shift_drag_scales_the_cube_without_turning_it(self):
        scale = 1.0
        # Up by half the client height multiplies the scale by 1.5, down by half by 0.5.
        for name, start, end, factor in [("up", (150, 290), (150, 140), 1.5),
                                         ("down", (150, 140), (150, 290), 0.5)]:
            with self.subTest(name):
                scale *= factor
                self.s.drag(start, end, shift=True)
                picture = self.s.x.wait_for_picture(self.window, cube_of_scale(scale),
                                                    "the cube at scale %g" % scale)
                self.s.assert_still(self, picture)

    def test_a_drag_goes_on_past_the_edges_of_the_window(self):
        scale = 1.0
        # Moves 110 pixels above the client area and 140 below it: only coordinates outside the
        # window give these factors.
        for name, end, factor in [("above", (150, -110), (290 + 110) / CLIENT + 1),
                                  ("below", (150, 440), (290 - 440) / CLIENT + 1)]:
            with self.subTest(name):
                scale *= factor
                self.s.drag((150, 290), end, shift=True)
                picture = self.s.x.wait_for_picture(self.window, cube_of_scale(scale),
                                                    "the cube at scale %g" % scale)
                # The release outside the window ended the drag: moving back in scales nothing.
                self.s.x.move_pointer(self.window, 150, 150)
                self.s.assert_still(self, picture)

    def test_minimise_and_restore_bring_back_the_same_picture(self):
        self.s.minimise_and_restore()
        # Minimised, the view was 1 x 1; only the resize of the restore gives the full view back.
        self.s.x.wait_for_picture(self.window, lambda p: p.rows == self.s.first.rows,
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
                close(s.x, window)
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
        print("skipped: no %s build to test" % VIEWER.name)
        sys.exit(SKIPPED)
    try:
        unittest.main(argv=[argv[0]] + argv[3:])
    finally:
        VIEWER.close()


if __name__ == "__main__":
    main(sys.argv)
