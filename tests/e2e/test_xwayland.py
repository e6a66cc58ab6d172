# SPDX-License-Identifier: MIT
"""The Linux viewer on a Wayland desktop: $LUMETRA_BINARY under the Xwayland of a headless sway,
with the pointer moved and pressed by a virtual pointer device of the compositor, Shift held by a
virtual keyboard (wtype), and pixels read from the composited output (grim). The scene and its
expected pixels are those of every platform (scenarios.py).

    test_xwayland.py [unittest options]

Needs $LUMETRA_VIRTUAL_POINTER (tests/support/virtual-pointer) and $LUMETRA_POINTER_STATE
(tests/support/pointer-state). Exits with status 77 (skipped) where sway is not installed."""

import contextlib
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, skip, wait_until  # noqa: E402
from harness.lumetra_sway import Sway, content_rect, sway_missing  # noqa: E402
from harness.scenarios import ViewerScenarios, ViewerSession, cube_of_scale  # noqa: E402
from harness.scene import CLIENT, MAIN  # noqa: E402

# The X core event state: modifiers, then buttons 1 to 5 from bit 8 on.
MODIFIER_MASKS = {"shift": 1 << 0, "ctrl": 1 << 2}
BUTTONS = {"left": 1, "middle": 2, "right": 3}
FIRST_WINDOW_TIMEOUT = 20.0


def button_mask(button):
    return 1 << (7 + BUTTONS[button])


class XwaylandSession(ViewerSession):
    """The viewer's X11 backend under sway's Xwayland: pictures from the composited output,
    input through the compositor's virtual devices. Each input step returns once Xwayland has
    it: its pointer state (position, buttons, modifiers) shows the step, so no step overtakes
    another."""

    def __init__(self, test):
        self.sway = Sway()
        self.sway.start()
        test.addCleanup(self.sway.stop)
        self.sway.x_display()
        self.pointer = self.sway.pointer()
        # A viewer that could speak Wayland too is kept on X11 the way a user would keep it:
        # this suite is about its X11 backend under Xwayland (the view's shell shows which).
        self.app = Program(self.sway, [os.environ["LUMETRA_BINARY"]],
                           env={"LUMETRA_PLATFORM": "x11"})

    def main_window(self):
        self.view = self.sway.wait_for_view(MAIN, timeout=FIRST_WINDOW_TIMEOUT)
        self.window = content_rect(self.view)
        # Moving in and out of an Xwayland window between gestures can leave the next press at a
        # stale position: the pointer comes in once and stays (park() leaves it be).
        self.move((CLIENT // 2, CLIENT // 2))
        self.wait_for_picture(cube_of_scale(1.0), "the unrotated cube",
                              timeout=FIRST_WINDOW_TIMEOUT)
        self.first = self.settled()
        return self.window

    def capture(self):
        return self.sway.screenshot(self.window)

    def x_pointer(self):
        """(x, y, mask) as the X server has them."""
        x, y, mask = self.sway.run(os.environ["LUMETRA_POINTER_STATE"]).split()
        return int(x), int(y), int(mask)

    def wait_for_x_pointer(self, what, position=None, set_mask=0, clear_mask=0):
        def arrived():
            x, y, mask = self.x_pointer()
            return ((position is None or (x, y) == position) and mask & set_mask == set_mask and
                    mask & clear_mask == 0)
        wait_until(arrived, what="Xwayland to see " + what)

    def move(self, point):
        left, top = self.window[0], self.window[1]
        target = (left + point[0], top + point[1])
        self.pointer.move_to(*target)
        self.wait_for_x_pointer("the pointer at %s" % (point,), position=target)

    def press(self, button="left"):
        self.pointer.press(button)
        self.wait_for_x_pointer("the %s button pressed" % button, set_mask=button_mask(button))

    def release(self, button="left"):
        self.pointer.release(button)
        self.wait_for_x_pointer("the %s button released" % button,
                                clear_mask=button_mask(button))

    @contextlib.contextmanager
    def hold_keys(self, keys):
        held = sum(MODIFIER_MASKS[key] for key in keys)
        with self.sway.hold_keys(*keys):
            self.wait_for_x_pointer("%s held" % "+".join(keys), set_mask=held)
            yield
        self.wait_for_x_pointer("%s let go" % "+".join(keys), clear_mask=held)


class MainWindow(ViewerScenarios, unittest.TestCase):
    """The scenarios of every platform."""

    def setUp(self):
        self.s = XwaylandSession(self)
        self.window = self.s.main_window()

    def test_an_xwayland_view_named_lumetra_of_300_by_300(self):
        view = self.s.view
        self.assertEqual(view["name"], "Lumetra")
        self.assertEqual(view["shell"], "xwayland")
        self.assertEqual(view["window_properties"]["title"], "Lumetra")
        self.assertEqual(self.window[2:], (CLIENT, CLIENT))


class Closing(unittest.TestCase):
    def test_the_compositors_close_ends_the_program_with_status_0(self):
        s = XwaylandSession(self)
        s.main_window()
        s.sway.kill_view('title="Lumetra"')
        self.assertEqual(s.app.wait(timeout=5.0), 0, s.app.stderr())
        wait_until(lambda: not s.sway.views(MAIN), what="the view to go")


def main(argv):
    missing = sway_missing()
    if missing:
        skip("%s, so there is no Wayland compositor to run the viewer under" % missing)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main(sys.argv)
