# SPDX-License-Identifier: MIT
"""The Linux viewer on an X server without GLX: no pixel format exists, so the fatal error box
appears, the main window is never shown, and dismissing the box ends the program with status 1.
The viewer is $LUMETRA_BINARY."""

import contextlib
import os
import socket
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, XServer, is_red, is_white, wait_until  # noqa: E402
from harness.scene import BOX, FATAL_STATUS, FATAL_TEXT, MAIN  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
# The OK button: 75 x 23 pixels, centred, 14 pixels above the lower edge.
BUTTON_WIDTH, BUTTON_HEIGHT, MARGIN = 75, 23, 14


@contextlib.contextmanager
def fatal_box():
    """The viewer on a server without GLX, once its box is up and has the focus."""
    with XServer(glx=False) as x:
        app = Program(x, VIEWER)
        box = x.wait_for_window(BOX)
        wait_until(lambda: x.focused_window() == box, what="the box to take the focus")
        yield x, app, box


def ok_button(x, box):
    info = x.info(box)
    left = (info.width - BUTTON_WIDTH) // 2
    top = info.height - MARGIN - BUTTON_HEIGHT
    return left, top


def assert_main_window_hidden(test, x):
    main = x.windows(MAIN, visible=False)
    test.assertEqual(len(main), 1)
    test.assertEqual(x.info(main[0]).map_state, "IsUnMapped")


class FatalErrorBox(unittest.TestCase):
    def test_box_shows_the_message_and_a_stop_icon(self):
        with fatal_box() as (x, app, box):
            self.assertEqual(x.text_property(box, "WM_NAME"), "Fatal Error In Lumetra")
            self.assertEqual(x.text_property(box, "_NET_WM_NAME"), "Fatal Error In Lumetra")
            self.assertEqual(x.text_property(box, "_LUMETRA_MESSAGE_TEXT"), FATAL_TEXT)
            # A window manager can offer to end the program behind the box.
            self.assertEqual(x.cardinal_property(box, "_NET_WM_PID"), [app.process.pid])
            self.assertEqual(x.text_property(box, "WM_CLIENT_MACHINE"), socket.gethostname())
            picture = x.wait_for_picture(box, lambda p: p.count(is_red) > 200,
                                         "the box to be drawn")
            # The stop icon: a red disc of 32 pixels, white strokes crossing at its centre.
            left, top, right, bottom = picture.bounding_box(is_red)
            self.assertEqual((right - left + 1, bottom - top + 1), (32, 32))
            centre = ((left + right) // 2, (top + bottom) // 2)
            self.assertTrue(is_white(picture.pixel(*centre)), picture.pixel(*centre))
            # The text: dark ink right of the icon, as wide as the message in the 6-pixel
            # "fixed" font, within one glyph.
            ink = [px for y in range(top, bottom + 1) for px in range(right + 1, picture.width)
                   if max(picture.pixel(px, y)) < 80]
            self.assertGreater(len(ink), 100)
            self.assertAlmostEqual(max(ink) - min(ink) + 1, 6 * len(FATAL_TEXT), delta=6)
            # One button, with "OK" in ink inside it.
            bx, by = ok_button(x, box)
            label = [(px, py) for py in range(by + 3, by + BUTTON_HEIGHT - 3)
                     for px in range(bx + 3, bx + BUTTON_WIDTH - 3)
                     if max(picture.pixel(px, py)) < 80]
            self.assertGreater(len(label), 10)
            assert_main_window_hidden(self, x)

    def test_each_way_of_dismissing_ends_the_program_with_status_1(self):
        def click_ok(x, box):
            bx, by = ok_button(x, box)
            x.move_pointer(box, bx + BUTTON_WIDTH // 2, by + BUTTON_HEIGHT // 2)
            x.press(1)
            x.release(1)

        dismissals = [
            ("Return", lambda x, box: x.key("Return")),
            ("space", lambda x, box: x.key("space")),
            ("Escape", lambda x, box: x.key("Escape")),
            ("click on OK", click_ok),
            ("WM_DELETE_WINDOW", lambda x, box: x.close(box)),
        ]
        for name, dismiss in dismissals:
            with self.subTest(name), fatal_box() as (x, app, box):
                assert_main_window_hidden(self, x)
                dismiss(x, box)
                self.assertEqual(app.wait(timeout=2.0), FATAL_STATUS, app.stderr())
                # The box's message, once, for a terminal or a script that started the viewer.
                self.assertEqual(app.stderr(), "lumetra: " + FATAL_TEXT + "\n")
                self.assertEqual(x.windows(BOX, visible=False), [])
                self.assertEqual(x.windows(MAIN, visible=False), [])

    def test_other_keys_and_a_click_taken_back_leave_the_box_up(self):
        with fatal_box() as (x, app, box):
            x.key("a")
            x.key("Tab")
            bx, by = ok_button(x, box)
            probe = (bx + 5, by + 5)
            x.move_pointer(box, bx + BUTTON_WIDTH // 2, by + BUTTON_HEIGHT // 2)
            x.press(1)
            # The box answers events in order: once it draws the button held down, it has read
            # the two keys before and is still up.
            wait_until(lambda: not is_white(x.capture(box).pixel(*probe)),
                       what="the button to be drawn held down")
            x.move_pointer(box, 5, 5)
            x.release(1)
            wait_until(lambda: is_white(x.capture(box).pixel(*probe)),
                       what="the button to be drawn up again")
            self.assertTrue(app.running())
            self.assertTrue(x.info(box).viewable)
            x.key("Escape")
            self.assertEqual(app.wait(timeout=2.0), FATAL_STATUS)


if __name__ == "__main__":
    unittest.main()
