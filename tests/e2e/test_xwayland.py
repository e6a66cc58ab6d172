# SPDX-License-Identifier: MIT
"""The Linux viewer on a Wayland desktop: $LUMETRA_BINARY under the Xwayland of a headless sway,
with the pointer moved and pressed by a virtual pointer device of the compositor, Shift held by a
virtual keyboard (wtype), and pixels read from the composited output (grim). The scene and its
expected pixels are the X11 suite's (test_viewer.py).

    test_xwayland.py [unittest options]

Needs $LUMETRA_VIRTUAL_POINTER (tests/support/virtual-pointer) and $LUMETRA_POINTER_STATE
(tests/support/pointer-state). Exits with status 77 (skipped) where sway is not installed."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_viewer  # noqa: E402
from lumetra_e2e import Program, wait_until  # noqa: E402
from lumetra_sway import Sway, content_rect, sway_missing  # noqa: E402

SKIPPED = 77
# The X core event state: modifiers, then buttons 1 to 5 from bit 8 on.
MODIFIER_MASKS = {"shift": 1 << 0, "ctrl": 1 << 2}
BUTTONS = {1: "left", 2: "middle", 3: "right"}
FIRST_WINDOW_TIMEOUT = 20.0


def button_mask(button):
    return 1 << (7 + button)


class XwaylandSession(test_viewer.Session):
    """The X11 suite's session with the viewer under sway's Xwayland: `x` is the compositor and
    `window` the client area's rectangle in the layout, so the pictures and the waits on them
    are the composited output's. Each input step returns once Xwayland has it: its pointer
    state (position, buttons, modifiers) shows the step, so no step overtakes another."""

    def __init__(self, test):
        self.x = Sway()
        self.x.start()
        test.addCleanup(self.end)
        self.x.x_display()
        self.pointer = self.x.pointer()
        # A viewer that could speak Wayland too is kept on X11 the way a user would keep it:
        # this suite is about its X11 backend under Xwayland (the view's shell shows which).
        self.app = Program(self.x, [os.environ["LUMETRA_BINARY"]], env={"LUMETRA_PLATFORM": "x11"})

    def end(self):
        self.x.stop()

    def main_window(self, client=test_viewer.CLIENT):
        self.view = self.x.wait_for_view(test_viewer.MAIN, timeout=FIRST_WINDOW_TIMEOUT)
        self.window = content_rect(self.view)
        # Moving in and out of an Xwayland window between gestures can leave the next press at a
        # stale position: the pointer comes in once and stays.
        self.point_at((client // 2, client // 2))
        self.x.wait_for_picture(self.window, test_viewer.cube_of_scale(1.0, client),
                                "the unrotated cube", timeout=FIRST_WINDOW_TIMEOUT)
        self.first = self.settled()
        return self.window

    def x_pointer(self):
        """(x, y, mask) as the X server has them."""
        x, y, mask = self.x.run(os.environ["LUMETRA_POINTER_STATE"]).split()
        return int(x), int(y), int(mask)

    def wait_for_x_pointer(self, what, position=None, set_mask=0, clear_mask=0):
        def arrived():
            x, y, mask = self.x_pointer()
            return ((position is None or (x, y) == position) and mask & set_mask == set_mask and
                    mask & clear_mask == 0)
        wait_until(arrived, what="Xwayland to see " + what)

    def point_at(self, point):
        left, top = self.window[0], self.window[1]
        target = (left + point[0], top + point[1])
        self.pointer.move_to(*target)
        self.wait_for_x_pointer("the pointer at %s" % (point,), position=target)

    def press(self, button=1):
        self.pointer.press(BUTTONS[button])
        self.wait_for_x_pointer("button %d pressed" % button, set_mask=button_mask(button))

    def release(self, button=1):
        self.pointer.release(BUTTONS[button])
        self.wait_for_x_pointer("button %d released" % button, clear_mask=button_mask(button))

    def drag(self, start, end, shift=False, keys=None):
        keys = keys or (["shift"] if shift else [])
        self.point_at(start)
        if not keys:
            self.press()
            self.point_at(end)
            self.release()
            return
        held = sum(MODIFIER_MASKS[key] for key in keys)
        with self.x.hold_keys(*keys):
            self.wait_for_x_pointer("%s held" % "+".join(keys), set_mask=held)
            self.press()
            self.point_at(end)
            self.release()
        self.wait_for_x_pointer("%s let go" % "+".join(keys), clear_mask=held)

    def click(self, point, button=1):
        self.point_at(point)
        self.press(button)
        self.release(button)


class MainWindow(unittest.TestCase):
    """The X11 suite's scenarios, step for step, where the pointer stays inside the window."""

    def setUp(self):
        self.s = XwaylandSession(self)
        self.window = self.s.main_window()

    def test_an_xwayland_view_named_lumetra(self):
        view = self.s.view
        self.assertEqual(view["name"], "Lumetra")
        self.assertEqual(view["shell"], "xwayland")
        self.assertEqual(view["window_properties"]["title"], "Lumetra")

    test_client_is_300_by_300_and_shows_the_lit_front_face_on_black = \
        test_viewer.MainWindow.test_client_is_300_by_300_and_shows_the_lit_front_face_on_black
    test_a_drag_turns_the_cube_and_leaves_it_spinning = \
        test_viewer.MainWindow.test_a_drag_turns_the_cube_and_leaves_it_spinning
    test_a_press_and_release_stops_the_spin_where_it_is = \
        test_viewer.MainWindow.test_a_press_and_release_stops_the_spin_where_it_is
    test_the_right_and_middle_buttons_leave_a_spin_alone = \
        test_viewer.MainWindow.test_the_right_and_middle_buttons_leave_a_spin_alone
    test_a_drag_with_shift_and_ctrl_turns_the_cube = \
        test_viewer.MainWindow.test_a_drag_with_shift_and_ctrl_turns_the_cube
    test_a_shift_drag_scales_the_cube_without_turning_it = \
        test_viewer.MainWindow.test_a_shift_drag_scales_the_cube_without_turning_it
    test_a_drag_goes_on_past_the_edges_of_the_window = \
        test_viewer.MainWindow.test_a_drag_goes_on_past_the_edges_of_the_window


class Closing(unittest.TestCase):
    def test_the_compositors_close_ends_the_program_with_status_0(self):
        s = XwaylandSession(self)
        s.main_window()
        s.x.kill_view('title="Lumetra"')
        self.assertEqual(s.app.wait(timeout=5.0), 0, s.app.stderr())
        wait_until(lambda: not s.x.views(test_viewer.MAIN), what="the view to go")


def main(argv):
    missing = sway_missing()
    if missing:
        print("skipped: %s, so there is no Wayland compositor to run the viewer under" % missing)
        sys.exit(SKIPPED)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main(sys.argv)
