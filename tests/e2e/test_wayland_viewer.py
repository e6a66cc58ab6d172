# SPDX-License-Identifier: MIT
"""The Linux viewer as a native Wayland client, with the steps and expected pixels of the X11 and
Windows builds (scenarios.py), on each headless compositor: sway, GNOME's mutter, KDE's KWin and
weston (test_wayland_viewer.py --compositor sway|mutter|kwin|weston). On each: the window, its title
and app id, turning, spinning, stopping and scaling with the mouse and a finger, drags past the
window's edge, the title bar's and the compositor's close, scaled outputs, a compositor that dies,
the set-up failures, and no pixel of the coloured desktop behind the window in its client area. On
sway, mutter and KWin the output's scale changed live (scenarios.LiveScaleScenarios). On sway also a
move between outputs of scales 1 and 2, sizes the compositor proposes, tiling, a hidden window's
close, the fatal box when EGL has no configuration, libdecor's title bar where sway asks the window
to draw its own (`border csd`); and libdecor's title bar under weston, which offers no
xdg-decoration, with its close button (weston on an Xvfb, clicked through the X server's pointer).
On weston also its bindings that maximise and fullscreen a fixed-size window; on KWin a Shift drag
across a live change of the output's scale.

The viewer is $LUMETRA_BINARY; $LUMETRA_VIRTUAL_POINTER drives sway's pointer,
$LUMETRA_FAKE_INPUT KWin's input, and $LUMETRA_EGL_FAULT_LIB (tests/support/egl-fault) makes an
EGL call fail. Exits with status 77 (skipped) where the compositor is not installed."""

import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness import lumetra_kwin  # noqa: E402
from harness import lumetra_mutter  # noqa: E402
from harness import lumetra_sway  # noqa: E402
from harness import lumetra_weston  # noqa: E402
from harness.lumetra_e2e import (Program, WaitTimeout, is_red, is_white, preloaded,  # noqa: E402
                                 promised, scaled, skip, stop_icon, wait_until)
from harness.lumetra_compositor import desktop_colour  # noqa: E402
from harness.lumetra_sway import Sway, content_rect  # noqa: E402
from harness.lumetra_weston import Weston, WestonDesktop, weston_missing  # noqa: E402
from harness.lumetra_frames import FrameCounter  # noqa: E402
from harness.procfs import resident_mib  # noqa: E402
from harness.scenarios import (SPIN_DRAG, LiveScaleScenarios, ViewerScenarios,  # noqa: E402
                               ViewerSession, assert_lit_front_face_on_black, assert_sharp,
                               cube_of_scale)
from harness.scene import (CLIENT, FATAL_STATUS, FATAL_TEXT, face_half_width, lit,  # noqa: E402
                           silhouette)

BINARY = os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")
FAULT_LIB = os.environ.get("LUMETRA_EGL_FAULT_LIB", "build/linux/tests/support/egl-fault.so")
SERVER_DIES_LIB = os.environ.get("LUMETRA_SERVER_DIES_LIB",
                                 "build/linux/tests/support/server-dies-before-write.so")


def egl_fault(call):
    """The environment under which `call` fails (tests/support/egl-fault), beside the test's own
    preloads and sanitizer options."""
    return preloaded([FAULT_LIB], LUMETRA_EGL_FAULT=call)


NO_CONFIG = egl_fault("eglChooseConfig")
MAIN = "^Lumetra$"
BOX = "^Fatal Error In Lumetra$"
BOX_GREY = (240, 240, 240)  # the message box's background
BOX_MARGIN = 14  # from its edges to the stop icon
# The centre of the close button of libdecor's title bar (its cairo plugin: 32 px buttons in a
# 24 px bar), from the client area's top-right corner, leftward and upward.
CLOSE_BUTTON = (16, 12)
LOST = "lumetra: lost the connection to the Wayland compositor\n"
# Room for the pointer 110 layout pixels above the client area and 140 below it.
LAYOUT = (1024, 768)
# A promise of the viewer: stretched by promised() for the sanitizers alone, never for a busy
# machine, which must not hide a viewer that hangs on a dead connection.
LOST_DEADLINE = 2.0  # seconds
# The headless outputs of sway, mutter and KWin, in frames per second.
REFRESH_RATE = 60
# The viewer's bound on its wait for a frame callback, which a hidden window never gets.
FRAME_WAIT = 0.05  # seconds
# Frames presented while hidden: at least a second's worth, at the wait's bound.
HIDDEN_FRAMES = 20
# Periods between two frames looked at while spinning.
SPIN_PERIODS = 31
# The least share of the bound's rate (1 / FRAME_WAIT) that a hidden viewer presents: on two
# fully loaded cores its frames came 0.144 s apart (the wait, then a frame drawn by threads that
# wait for a core), so a fifth, 0.25 s a frame, still tells a wait of 0.5 s or more from the
# bound's (the sanitizers' slower frames stretch their periods, as promised() says).
HIDDEN_RATE_FLOOR = 0.2
# How soon a close, or the last frame of a drag, comes after the compositor's close or the release:
# promises of the viewer, which waits at most this long for a frame callback.
CLOSE_DEADLINE = 0.2  # seconds
DRAG_MOTIONS = 300
# Where the pointer rests between gestures, from the client area's top-left corner: outside it,
# since the compositor draws the pointer into the screenshots.
PARKED = (-60, -60)


# The scales each compositor that can change its outputs' scale live goes through, from 1.
LIVE_SCALES = {"sway": (2, 1.5, 1), "mutter": (2, 1), "kwin": (2, 1.5, 1.25, 1)}


# Each compositor at a scale, live: with the outputs it changes to LIVE_SCALES.
COMPOSITORS = {
    "sway": (lambda scale, live=False: Sway(size=(LAYOUT[0] * scale, LAYOUT[1] * scale),
                                            scale=scale, xwayland=False),
             lumetra_sway.sway_missing),
    "mutter": (lambda scale, live=False: lumetra_mutter.Mutter(
        scale=scale, scales=LIVE_SCALES["mutter"] if live else ()), lumetra_mutter.mutter_missing),
    "kwin": (lambda scale, live=False: lumetra_kwin.KWin(scale=scale), lumetra_kwin.kwin_missing),
    "weston": (lambda scale, live=False: lumetra_weston.WestonDesktop(scale=scale),
               weston_missing),
}
COMPOSITOR = "sway"  # set from the command line


def only_on(*names):
    """Marks a TestCase or a test that runs on these compositors alone (it uses their own
    controls): load_tests leaves it out elsewhere, and named on the command line it skips."""
    def skip_elsewhere(test):
        if COMPOSITOR not in names:
            test.skipTest("uses the controls of %s" % " and ".join(names))

    def mark(target):
        target.compositors = names
        if isinstance(target, type):
            set_up = target.setUp

            def class_set_up(self):
                skip_elsewhere(self)
                set_up(self)
            target.setUp = class_set_up
            return target

        def test(self, *args):
            skip_elsewhere(self)
            return target(self, *args)
        test.compositors = names
        test.__name__, test.__doc__ = target.__name__, target.__doc__
        return test
    return mark


def press_key_until_exit(s, key):
    """Presses `key` on a new virtual keyboard until the program ends, and returns its status.
    sway drops a key that comes with a virtual keyboard's first keymap, so wtype waits a little
    before it; should the key still be lost, the next try sends it again."""
    for _ in range(5):
        s.compositor.run("wtype", "-s", "100", "-k", key)
        try:
            return s.app.wait(timeout=2.0)
        except WaitTimeout:
            continue
    return s.app.wait(timeout=0.1)


def click_until_exit(pointer, x, y, app):
    """Clicks (x, y) until the program ends, and returns its status: a click that comes before
    libdecor's frame takes the pointer (on a busy machine, just after the frame shows) is lost,
    and another click on a close button does no harm."""
    for _ in range(5):
        pointer.move_to(x, y)
        pointer.press()
        pointer.release()
        try:
            return app.wait(timeout=2.0)
        except WaitTimeout:
            continue
    return app.wait(timeout=0.1)


class Session(ViewerSession):
    """The viewer on a compositor of its own (COMPOSITOR) at `scale`; main_window() waits for its
    first frame."""

    def __init__(self, test, scale=1, env=None, live=False):
        self.scale = scale
        self.client = round(CLIENT * scale)
        self.compositor = COMPOSITORS[COMPOSITOR][0](scale, live)
        self.compositor.start()
        test.addCleanup(self.compositor.stop)
        if hasattr(self.compositor, "ready_seat"):
            self.compositor.ready_seat()
        self._pointer = self.compositor.pointer()
        self.app = Program(self.compositor, [BINARY], env=env)

    def pointer(self):
        return self._pointer

    def main_window(self):
        try:
            # Found by what the compositor says of it (title, app id, surface), not by its
            # picture; its first frame may take a minute on a busy machine.
            self.window = self.compositor.main_window(MAIN, self.client, timeout=60)
        except WaitTimeout as e:
            state = "still running" if self.app.running() else "ended with %r" % self.app.wait()
            raise WaitTimeout("%s; the viewer %s" % (e, state)) from None
        self.rect = self.window.rect
        self.park()
        self.first = wait_until(lambda: self.matching(cube_of_scale(1.0, self.client)),
                                timeout=20, what="the unrotated cube")
        # As under X11, the first paint compiles the list and may split the faces otherwise
        # than the replays that follow.
        self.first = self.settled()
        return self.window

    def capture(self):
        return self.compositor.screenshot(self.rect)

    def room(self):
        """How far the pointer can go above and below the client area on the output."""
        top = self.rect[1]
        bottom = self.compositor.layout[1] - 1 - (top + self.rect[3])
        return min(110, top), min(140, bottom)

    def move(self, point):
        self.pointer().move_to(self.rect[0] + point[0], self.rect[1] + point[1])

    def park(self):
        # Outside the client area: sway draws the pointer into the screenshots.
        self.move(PARKED)

    def press(self, button="left"):
        self.pointer().press(button)

    def release(self, button="left"):
        self.pointer().release(button)

    def hold_keys(self, keys):
        return self.compositor.hold_keys(*keys)

    def click_at(self, point):
        """A left click at `point` of the layout (outside the client area, say)."""
        self.pointer().move_to(*point)
        self.press()
        self.release()

    def touch_drag(self, start, end):
        missing = self.compositor.missing("touch")
        if missing:
            raise unittest.SkipTest(missing)
        touch = self.compositor.touch()
        touch.down(self.rect[0] + start[0], self.rect[1] + start[1])
        touch.move(self.rect[0] + end[0], self.rect[1] + end[1])
        touch.up()

    def windows(self):
        """The compositor's windows titled as the main one, where it names its windows."""
        return self.compositor.windows(MAIN) if hasattr(self.compositor, "windows") else None

    # Live changes of the output (scenarios.LiveScaleScenarios)

    @property
    def live_scales(self):
        return LIVE_SCALES[COMPOSITOR]

    def change_scale(self, scale, spinning=False):
        self.compositor.set_scale(scale)
        if COMPOSITOR == "sway":
            # sway leaves a floating window where it was, now partly off a smaller output: the
            # user brings it back, to the middle, at even layout pixels: whole pixels of the
            # output at 1.5 (at a half pixel sway resamples the window's edges with the desktop).
            x, y = ((int(side) - CLIENT) // 4 * 2 for side in self.compositor.layout)
            self.compositor.swaymsg('[title="Lumetra"] move position %d %d' % (x, y))
        self.shown_at(scale, spinning)

    def shown_at(self, scale, spinning=False):
        """The client area found again once the window shows at `scale`. Where the compositor
        names no windows it is found by the unrotated cube: a spinning one is watched in the
        whole output, where nothing else moves."""
        self.scale = scale
        self.client = round(CLIENT * scale)
        if self.windows() is None:
            if spinning:
                self.rect = None
                return
            self.window = self.compositor.main_window(MAIN, self.client, timeout=60)
        else:
            # Two looks in a row that agree: the compositor may move the window once more.
            seen = [None]

            def placed():
                rect = self.compositor.main_window(MAIN, self.client).rect
                same, seen[0] = rect == seen[0], rect
                return same and rect[2:] == (CLIENT, CLIENT)
            wait_until(placed, what="the window to settle at scale %s" % scale)
            self.window = self.compositor.main_window(MAIN, self.client)
        self.rect = self.window.rect
        if not spinning:
            self.park()

    def buffer_scale(self, scale):
        # Without a fractional-scale protocol the compositor asks for the next integer scale.
        return scale if not self.compositor.missing("fractional scale") else math.ceil(scale)

    def pixel_exact(self, scale):
        return self.buffer_scale(scale) == scale

    def buffer_size(self):
        """(width, height) of the buffer attached to the window's surface last, from the
        viewer's protocol log."""
        attached = attached_buffers(self.app.protocol_log())
        return attached[-1] if attached else None

    def move_to_new_output(self, scale):
        if COMPOSITOR != "sway":
            raise unittest.SkipTest("only sway makes outputs here")
        self.second_output = self.compositor.add_output(scale)
        self.move_to_output(self.second_output, scale)

    def move_to_first_output(self):
        self.move_to_output(lumetra_sway.OUTPUT, 1)

    def move_to_output(self, output, scale):
        # The focus stays on the output the window left, as sway's own binding leaves it.
        self.compositor.swaymsg('[title="Lumetra"] move container to output %s' % output)
        self.compositor.swaymsg('[title="Lumetra"] focus')
        wait_until(lambda: self.window_on(output), what="the window to move to %s" % output)
        self.shown_at(scale)

    def window_on(self, output):
        def outputs_of(node, output_name=None):
            if node.get("type") == "output":
                output_name = node["name"]
            if node.get("name") is not None and re.search(MAIN, node["name"]) and node.get(
                    "pid") is not None:
                yield output_name
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from outputs_of(child, output_name)
        return output in list(outputs_of(self.compositor.tree()))


def attached_buffers(log):
    """The sizes of the buffers the viewer attached to its window's surface, in order, from its
    protocol log (WAYLAND_DEBUG=client): each buffer's size as its creation request carries it,
    whether shared memory, dma-buf or wl_drm made it."""
    created = {}
    surface = None
    attached = []
    for line in log.splitlines():
        m = re.search(r"get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\)", line)
        if m and surface is None:
            surface = m.group(1)
        m = (re.search(r"create_buffer\(new id wl_buffer@(\d+), -?\d+, (\d+), (\d+),", line) or
             re.search(r"create_immed\(new id wl_buffer@(\d+), (\d+), (\d+),", line) or
             re.search(r"create_prime_buffer\(new id wl_buffer@(\d+), [^,]+, (\d+), (\d+),",
                       line))
        if m:
            created[m.group(1)] = (int(m.group(2)), int(m.group(3)))
        m = re.search(r"-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+),", line)
        if m and m.group(1) == surface:
            attached.append(created.get(m.group(2)))
    return attached


def skip_without(test, feature):
    """Skips the test where COMPOSITOR lacks the feature, saying why."""
    missing = COMPOSITORS[COMPOSITOR][0](1).missing(feature)
    if missing:
        test.skipTest(missing)


class MainWindow(ViewerScenarios, unittest.TestCase):
    def setUp(self):
        self.s = Session(self)
        self.view = self.s.main_window()

    def test_an_xdg_shell_window_captioned_lumetra_of_300_by_300(self):
        title, app_id = self.view.title, self.view.app_id
        if title is None:
            # mutter names its windows to nobody: what the viewer told it is in the viewer's
            # own protocol log.
            s = Session(self, env={"WAYLAND_DEBUG": "client"})
            s.main_window()
            log = s.app.protocol_log()
            title = re.findall(r'xdg_toplevel@\d+\.set_title\("([^"]*)"\)', log)[0]
            app_id = re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', log)[0]
        self.assertEqual(title, "Lumetra")
        self.assertEqual(app_id, "lumetra")
        if getattr(self.view, "shell", None) is not None:
            self.assertEqual(self.view.shell, "xdg_shell")
        self.assertEqual(self.s.rect[2:], (CLIENT, CLIENT))


class Opacity(unittest.TestCase):
    def test_the_desktop_behind_the_window_never_shows_through_its_client_area(self):
        # The scene clears to black with alpha 0: a buffer whose alpha reaches the compositor
        # lets the desktop's colour through wherever the cube is not. So it is on a driver that
        # offers only configurations with alpha too.
        for name, env in [("opaque configurations", None),
                          ("configurations with alpha alone", egl_fault("alpha-only"))]:
            with self.subTest(name):
                self.assert_opaque(Session(self, env=env))

    def assert_opaque(self, s):
        # The first frame settled, as for every drag: a press that comes while a busy compositor
        # is still placing a window it has just mapped is not the window's.
        s.main_window()
        output = s.compositor.screenshot()
        self.assertGreater(output.count(desktop_colour), output.width * output.height // 4,
                           "no desktop of that colour around the window")
        first = s.first
        s.drag(*SPIN_DRAG)
        s.wait_for_change(first, "the cube to turn")
        pictures = [first]
        for _ in range(3):
            pictures.append(s.wait_for_change(pictures[-1], "the cube to go on turning"))
        for i, picture in enumerate(pictures):
            through = picture.count(desktop_colour)
            self.assertEqual(through, 0, "the desktop shows through %d pixels of picture %d"
                             % (through, i))
        s.compositor.stop()


class LiveScale(LiveScaleScenarios, unittest.TestCase):
    def setUp(self):
        skip_without(self, "live scale")
        self.s = Session(self, env={"WAYLAND_DEBUG": "client"}, live=True)
        self.s.main_window()


class Coalescing(unittest.TestCase):
    def test_a_burst_of_motions_moves_once_per_drag_and_never_across_a_button(self):
        # Two Shift-drags in small steps queue up while the viewer is stopped; it then reads
        # them in one pump. Each drag gets its last motion alone, delivered before its release:
        # up 150 (half the client) multiplies the scale by 1.5, then down 75 by 0.75. Step by
        # step they would give 1.033^15 and 0.983^15, and a motion merged past a release none.
        s = Session(self)
        s.main_window()
        pid = s.app.process.pid
        with s.compositor.hold_keys("shift"):
            s.move((150, 290))
            os.kill(pid, signal.SIGSTOP)
            try:
                for ys in (range(280, 139, -10), range(145, 216, 5)):
                    s.press()
                    for y in ys:
                        s.move((150, y))
                    s.release()
            finally:
                os.kill(pid, signal.SIGCONT)
            s.park()
            picture = s.wait_for_picture(cube_of_scale(1.5 * 0.75), "the cube at 1.125")
        s.assert_still(self, picture)


class ScaledOutput(unittest.TestCase):
    def test_at_scale_2_the_buffer_is_600_by_600_with_the_same_picture_enlarged(self):
        skip_without(self, "scale 2")
        s = Session(self, scale=2)
        s.main_window()
        # The window takes 300 x 300 of the layout; its pixels are the output's.
        self.assertEqual(s.rect[2:], (CLIENT, CLIENT))
        self.assertEqual((s.first.width, s.first.height), (2 * CLIENT, 2 * CLIENT))
        # Mouse coordinates are client pixels: half the client height up is still 1.5 times.
        s.drag((150, 290), (150, 140), keys=("shift",))
        s.wait_for_picture(cube_of_scale(1.5, 2 * CLIENT), "the cube at 1.5")

    def test_at_scale_1_5_a_450_by_450_buffer_shows_through_a_300_by_300_viewport(self):
        skip_without(self, "fractional scale")
        s = Session(self, scale=1.5, env={"WAYLAND_DEBUG": "client"})
        s.main_window()
        self.assertEqual(s.rect[2:], (CLIENT, CLIENT))
        picture = s.first
        self.assertEqual((picture.width, picture.height), (450, 450))
        # The compositor's picture is 450 x 450 whatever the buffer: a 300 x 300 one would only
        # be enlarged, unsharp. The buffer the viewer shows is the output's pixels.
        buffers = attached_buffers(s.app.protocol_log())
        self.assertEqual(buffers[-1:], [(450, 450)], "the buffers attached: %s" % buffers)
        # Drawn at 450 x 450, not 300 x 300 stretched: the face's colours are the scene's, and
        # its edges are sharp, each pixel either the face's or the background's black.
        assert_lit_front_face_on_black(self, picture, 450)
        assert_sharp(self, picture)
        left, top, right, bottom = silhouette(picture)
        # Whatever the light's colour: the face's outermost pixel on each side, across its middle,
        # is the face's own colour, as the pixel three further in shows it.
        cx, cy = (left + right) // 2, (top + bottom) // 2
        for side, edge, inner in (("left", (left, cy), (left + 3, cy)),
                                  ("right", (right, cy), (right - 3, cy)),
                                  ("top", (cx, top), (cx, top + 3)),
                                  ("bottom", (cx, bottom), (cx, bottom - 3))):
            with self.subTest(side):
                self.assertLessEqual(
                    max(abs(a - b) for a, b in zip(picture.pixel(*edge), picture.pixel(*inner))),
                    8, "blended: %s at the edge, %s inside" % (picture.pixel(*edge),
                                                               picture.pixel(*inner)))
        s.drag((150, 290), (150, 140), keys=("shift",))
        s.wait_for_picture(cube_of_scale(1.5, 450), "the cube at 1.5")


@only_on("sway")
class Sizes(unittest.TestCase):
    def setUp(self):
        self.s = Session(self)
        self.s.main_window()

    def test_another_size_from_the_compositor_is_ignored(self):
        sway = self.s.compositor
        sway.swaymsg('[title="Lumetra"] resize set 500 400')
        wait_until(lambda: content_rect(sway.views(MAIN)[0])[2:] == (500, 400),
                   what="sway to size the window's place")
        # The window keeps its 300 x 300 (sway centres it in the larger place) and its picture.
        self.s.assert_still(self, self.s.first)
        geometry = sway.views(MAIN)[0]["geometry"]
        self.assertEqual((geometry["width"], geometry["height"]), (CLIENT, CLIENT))

    def test_tiled_it_keeps_its_size_and_its_picture(self):
        # A tiling compositor says "tiled" to a client of xdg-shell version 2 or later; to one of
        # version 1 it can only say "maximized", which hands the window the whole tile.
        sway = self.s.compositor
        sway.swaymsg('[title="Lumetra"] floating disable')
        wait_until(lambda: sway.views(MAIN)[0]["type"] == "con" and
                   content_rect(sway.views(MAIN)[0])[2] > CLIENT, what="sway to tile the window")
        geometry = sway.views(MAIN)[0]["geometry"]
        self.assertEqual((geometry["width"], geometry["height"]), (CLIENT, CLIENT))
        self.s.rect = content_rect(sway.views(MAIN)[0])
        # sway centres the window in its tile.
        x, y, width, height = self.s.rect
        self.s.rect = (x + (width - CLIENT) // 2, y + (height - CLIENT) // 2, CLIENT, CLIENT)
        self.s.move(PARKED)
        self.s.wait_for_picture(lambda p: p.rows == self.s.first.rows, "the picture from before")

    def test_fullscreen_takes_the_output_and_leaving_it_gives_the_picture_back(self):
        sway = self.s.compositor
        sway.swaymsg('[title="Lumetra"] fullscreen enable')
        width, height = LAYOUT
        # The pointer to the output's corner, where little of it shows: the window covers it all.
        self.s.pointer().move_to(width - 1, height - 1)
        corner = 32

        def fullscreen_cube(picture):
            # The perspective keeps to the height: the face as tall as in a client of that height,
            # and square, in the middle.
            rows = [row[:width - corner] for row in picture.rows[:height - corner]]
            box = type(picture)(width - corner, height - corner, rows).bounding_box(lit)
            if (picture.width, picture.height) != (width, height) or box is None:
                return False
            left, top, right, bottom = box
            expected = 2 * face_half_width(1.0, height)
            return (abs(right - left + 1 - expected) <= 2 and abs(bottom - top + 1 - expected) <= 2
                    and abs((left + right) / 2 - (width - 1) / 2) <= 0.5
                    and abs((top + bottom) / 2 - (height - 1) / 2) <= 0.5)
        wait_until(lambda: fullscreen_cube(sway.screenshot()), what="the cube fullscreen")
        sway.swaymsg('[title="Lumetra"] fullscreen disable')
        wait_until(lambda: content_rect(sway.views(MAIN)[0])[2:] == (CLIENT, CLIENT),
                   what="the window to come back")
        self.s.rect = content_rect(sway.views(MAIN)[0])
        self.s.move(PARKED)
        self.s.wait_for_picture(lambda p: p.rows == self.s.first.rows,
                                "the picture from before")


@only_on("weston")
class WestonBindings(unittest.TestCase):
    def test_its_maximise_and_fullscreen_keys_give_a_fixed_window_their_size_unstretched(self):
        # The client area then reaches the output's bottom edge; the cube is centred in it at the
        # perspective of its height, a square face.
        width, height = LAYOUT
        for name, keys, full in [("maximise", "super+shift+m", False),
                                 ("fullscreen", "super+shift+f", True)]:
            with self.subTest(name):
                s = Session(self)
                s.main_window()
                s.compositor.xdotool("key", keys)

                def shown():
                    box = face(s.compositor.screenshot())
                    if box is None:
                        return None
                    left, top, right, bottom = box
                    client = round(2 * (height - (top + bottom) / 2) - 1)
                    expected = 2 * face_half_width(1.0, client)
                    if (client < 600 or abs(right - left + 1 - expected) > 2 or
                            abs(bottom - top + 1 - expected) > 2 or
                            abs((left + right) / 2 - (width - 1) / 2) > 0.5):
                        return None
                    return client
                client = wait_until(shown, timeout=30, what="the cube in the larger window")
                if full:
                    self.assertEqual(client, height)
                else:
                    self.assertLess(client, height, "below weston's panel and the title bar")
                self.assertTrue(s.app.running(), s.app.stderr())
                s.compositor.stop()


class Closing(unittest.TestCase):
    def test_the_compositors_close_and_the_title_bars_close_button_end_with_status_0(self):
        ways = [("the compositor's close", lambda s: s.compositor.close_window(s.window)),
                ("the title bar's close button", lambda s: s.click_at(
                    s.compositor.close_button(s.window)))]
        for name, close in ways:
            with self.subTest(name):
                skip_without(self, "title bar" if name.startswith("the title bar") else "close")
                s = Session(self)
                s.main_window()
                close(s)
                self.assertEqual(s.app.wait(timeout=5.0), 0, s.app.stderr())
                if s.windows() is not None:
                    wait_until(lambda: s.windows() == [], what="the window to go")
                s.compositor.stop()


class Pacing(unittest.TestCase):
    """Frames drawn and presented, counted from outside the viewer (lumetra_frames)."""

    def session(self, env=None):
        counter = FrameCounter(self.enterContext(tempfile.TemporaryDirectory()))
        s = Session(self, env=dict(counter.env(), **(env or {})))
        s.main_window()
        return s, counter

    def test_spinning_presents_every_frame_it_draws_at_the_outputs_rate(self):
        # Each frame drawn while spinning is one spin step: the cube turns one step per frame
        # shown, as with vertical sync, not many between two frames the compositor takes.
        s, counter = self.session()
        s.drag((150, 150), (170, 150))
        s.wait_for_change(s.first, "the cube to turn")
        span = counter.span(s.app.process.pid, presented=REFRESH_RATE, timeout=30)
        self.assertLessEqual(span.drawn, 1.5 * span.presented, span)
        self.assertLessEqual(span.presented / span.seconds, 1.2 * REFRESH_RATE, span)
        # Nor slower: a swap that sat out its wait's bound for a frame callback that came would
        # turn the cube at the bound's pace, 20 frames a second, and judder. Most frames come
        # sooner than the bound, as the compositor asks for them: the median of the periods
        # between two frames, on the viewer's own swaps, is under 0.9 of it. A busy machine
        # makes the compositor skip a frame now and then (27 to 60 frames a second seen on
        # average), never most of them; a missed callback makes every period the bound's.
        periods = sorted(counter.periods(SPIN_PERIODS, timeout=30))
        self.assertLess(periods[len(periods) // 2], promised(0.9 * FRAME_WAIT),
                        "periods between two frames, in seconds: %s"
                        % ", ".join("%.4f" % p for p in periods))

    @only_on("sway")
    def test_hidden_it_goes_on_slowly_in_flat_memory_and_closes_at_once(self):
        # sway sends no frame callbacks to a window on a workspace not shown: the swap's wait
        # for one ends without it.
        # With llvmpipe's threads, as on a desktop, frames drawn and never shown piled up
        # memory fast.
        s, counter = self.session(env={"LP_NUM_THREADS": "4"})
        pid = s.app.process.pid
        s.drag((150, 150), (170, 150))
        s.wait_for_change(s.first, "the cube to turn")
        s.compositor.swaymsg('[title="Lumetra"] move to workspace 2')
        wait_until(lambda: not s.compositor.views(MAIN)[0].get("visible"),
                   what="the window to hide")
        resident = resident_mib(pid)
        span = counter.span(pid, presented=HIDDEN_FRAMES, timeout=30)
        self.assertLessEqual(resident_mib(pid) - resident, 16, "memory grows while hidden")
        self.assertLessEqual(span.drawn, 1.5 * span.presented, span)
        # The wait ends at its bound, not later: a longer one would also be sat out by a close.
        self.assertLessEqual(span.swap_seconds / span.presented,
                             promised(FRAME_WAIT / HIDDEN_RATE_FLOOR), "seconds a frame; %s" % span)
        s.compositor.kill_view('title="Lumetra"')
        closed = time.monotonic()
        self.assertEqual(s.app.wait(timeout=5.0), 0, s.app.stderr())
        self.assertLessEqual(time.monotonic() - closed, promised(CLOSE_DEADLINE))

    def test_the_last_frame_of_a_fast_drag_comes_right_after_its_release(self):
        # A Shift-drag scales and paints at every motion it is given; motions that came during
        # a frame's wait are one motion at the next pump, so no backlog is left to draw. Counted
        # in frames, which a busy machine cannot stretch as it stretches seconds: a backlog of
        # one frame a motion is hundreds of frames after the release.
        s, counter = self.session()
        s.move((150, 150))
        with s.compositor.hold_keys("shift"):
            s.pointer().press()
            for i in range(DRAG_MOTIONS):
                s.move((150, 150 - 10 * (i % 2)))
            s.pointer().release()
            at_release = counter.presented()
            counter.wait_for_quiet()
        self.assertLessEqual(counter.presented() - at_release, round(CLOSE_DEADLINE * REFRESH_RATE),
                             "frames presented after the release")


class LostCompositor(unittest.TestCase):
    def test_a_killed_compositor_ends_the_program_with_status_1_within_2_s(self):
        for name in ("idle", "spinning", "in the fatal box"):
            with self.subTest(name):
                if name == "in the fatal box":
                    s = Session(self, env=NO_CONFIG)
                    wait_until(lambda: stop_icon(s.compositor.screenshot()), timeout=20,
                               what="the fatal box")
                else:
                    s = Session(self)
                    s.main_window()
                if name == "spinning":
                    s.drag((150, 150), (170, 150))
                    s.wait_for_change(s.first, "the cube to turn")
                s.compositor.kill()
                killed = time.monotonic()
                status = s.app.wait(timeout=LOST_DEADLINE + 3)
                self.assertLessEqual(time.monotonic() - killed, promised(LOST_DEADLINE))
                self.assertEqual(status, 1)
                # The box came after the line that says why.
                said = "lumetra: " + FATAL_TEXT + "\n" if name == "in the fatal box" else ""
                self.assertEqual(s.app.stderr(), said + LOST)

    def test_a_compositor_that_dies_just_before_a_write_ends_the_program_the_same_way(self):
        # Between the viewer's wait on its socket and its next write, spinning: a write to a
        # socket whose far end has gone must come back as an error, not as SIGPIPE.
        with tempfile.TemporaryDirectory() as folder:
            trigger = os.path.join(folder, "compositor")
            s = Session(self, env=preloaded([SERVER_DIES_LIB], LUMETRA_SERVER_DIES_FILE=trigger))
            s.main_window()
            s.drag((150, 150), (170, 150))
            s.wait_for_change(s.first, "the cube to turn")
            compositor = s.compositor.process(s.compositor.name)
            with open(trigger + ".new", "w") as file:
                # Its process group, as kill() ends it.
                file.write("-%d\n" % compositor.pid)
            os.rename(trigger + ".new", trigger)
            compositor.wait(timeout=scaled(20))
            status = s.app.wait(timeout=LOST_DEADLINE + 3)
            self.assertEqual(status, 1, "a negative status is a signal")
            self.assertEqual(s.app.stderr(), LOST)


@only_on("sway")
class FatalError(unittest.TestCase):
    def box(self, s):
        view = s.compositor.wait_for_view(BOX, timeout=20)
        self.assertEqual(view["shell"], "xdg_shell")
        rect = content_rect(view)
        picture = wait_until(lambda: (lambda p: p if p.count(is_red) > 200 else None)(
            s.compositor.screenshot(rect)), what="the box to be drawn")
        return rect, picture

    def test_without_an_egl_configuration_the_box_shows_and_each_dismissal_ends_with_1(self):
        def click_ok(s, rect):
            s.click((rect[2] // 2, rect[3] - 14 - 11))
            return s.app.wait(timeout=10.0)
        ways = [
            ("Return", lambda s, rect: press_key_until_exit(s, "Return")),
            ("Space", lambda s, rect: press_key_until_exit(s, "space")),
            ("a click on OK", click_ok),
        ]
        for name, dismiss in ways:
            with self.subTest(name):
                s = Session(self, env=NO_CONFIG)
                rect, picture = self.box(s)
                if name == "Return":
                    # The stop icon: a red disc with a white cross at its centre.
                    left, top, right, bottom = picture.bounding_box(is_red)
                    self.assertTrue(24 <= right - left + 1 <= 40, (left, right))
                    self.assertTrue(is_white(picture.pixel((left + right) // 2,
                                                           (top + bottom) // 2)))
                    self.assertEqual(s.compositor.views(MAIN), [], "the main window was shown")
                s.rect = rect
                self.assertEqual(dismiss(s, rect), FATAL_STATUS, s.app.stderr())
                # The box's message once on standard error too (a sanitizer's report may follow).
                said = [line for line in s.app.stderr().splitlines() if line.startswith("lumetra:")]
                self.assertEqual(said, ["lumetra: " + FATAL_TEXT])
                self.assertEqual(s.compositor.views(BOX), [])
                self.assertEqual(s.compositor.views(MAIN), [])
                s.compositor.stop()


def face(shot):
    return shot.bounding_box(lambda p: p[1] > 150 and p[1] - p[0] > 20)


def main_client(shot, client=CLIENT):
    """(left, top, right) of the main window's client area in a weston screenshot: client x client
    pixels around the unrotated cube's face."""
    left, top, right, bottom = face(shot)
    x0, y0 = (left + right + 1) // 2 - client // 2, (top + bottom + 1) // 2 - client // 2
    return x0, y0, x0 + client


def crop(shot, left, top, size):
    return type(shot)(size, size, [row[left:left + size] for row in shot.rows[top:top + size]])


def box_client(shot):
    """(left, top, right) of the fatal box's client area in a weston screenshot: the stop icon
    sits a margin in from its top-left corner, and the box's grey runs from there to its right
    edge."""
    left, top, _, _ = shot.bounding_box(is_red)
    left, top = left - BOX_MARGIN, top - BOX_MARGIN
    right = left
    while shot.pixel(right, top + 2) == BOX_GREY:
        right += 1
    return left, top, right


def title_bar_marks(shot, left, right, top):
    """The runs of columns (first, last) of a title bar right above `top`, from `left` to `right`
    (exclusive), where anything stands out from the bar's colour: the letters of the title (a
    word's letters, and the words, are closer than 8 pixels) and the buttons."""
    rows = shot.rows[top - 20:top - 4]
    background = rows[0][left]
    marked = [x for x in range(left, right)
              if any(max(abs(a - b) for a, b in zip(row[x], background)) > 40 for row in rows)]
    runs = []
    for x in marked:
        if runs and x - runs[-1][1] < 8:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return [tuple(r) for r in runs]


def has_box(shot):
    return shot.count(is_red) > 200


@only_on("sway")
class WithoutServerDecorations(unittest.TestCase):
    def setUp(self):
        missing = weston_missing()
        if missing:
            self.skipTest(missing)

    def test_libdecor_gives_the_window_a_title_bar_above_the_same_picture(self):
        weston = self.enterContext(Weston())
        app = Program(weston, [BINARY])
        shot = weston.settled_screenshot(face, "the cube")
        x0, y0, _ = main_client(shot)
        # The client area: 300 x 300 around the face, black where the face is not.
        client = crop(shot, x0, y0, CLIENT)
        self.assertTrue(cube_of_scale(1.0)(client), "not the unrotated cube in 300 x 300")
        self.assertEqual(client.pixel(5, 5), (0, 0, 0))
        # Over the desktop's colour, and none of it in the client area.
        self.assertGreater(shot.count(desktop_colour), shot.width * shot.height // 4)
        self.assertEqual(client.count(desktop_colour), 0, "the desktop shows through")
        self.assert_title_bar(shot, x0, x0 + CLIENT, y0)
        self.assertTrue(app.running(), app.stderr())

    def test_at_output_scale_2_the_buffer_is_600_by_600_with_the_same_picture_enlarged(self):
        # weston tells a surface of its output (wl_surface.enter) only once its first frame is
        # out, while the next frame is already drawn: that frame must not go out at the old size
        # under the new buffer scale (a quarter picture, the rest see-through).
        weston = self.enterContext(Weston(scale=2))
        app = Program(weston, [BINARY])
        shot = weston.settled_screenshot(face, "the cube")
        x0, y0, _ = main_client(shot, 2 * CLIENT)
        self.assertTrue(cube_of_scale(1.0, 2 * CLIENT)(crop(shot, x0, y0, 2 * CLIENT)),
                        "not the unrotated cube in 600 x 600")
        self.assertTrue(app.running(), app.stderr())

    def test_and_so_does_the_fatal_box(self):
        weston = self.enterContext(Weston())
        app = Program(weston, [BINARY], env=NO_CONFIG)
        shot = weston.settled_screenshot(has_box, "the box")
        left, top, right = box_client(shot)
        self.assertGreater(right - left, 300, "not the box's grey")
        self.assert_title_bar(shot, left, right, top)
        # A dialog's bar: the whole title, in the middle, and the close button alone.
        *title, close = title_bar_marks(shot, left, right, top)
        self.assertLessEqual(abs((close[0] + close[1]) / 2 - (right - CLOSE_BUTTON[0])), 2,
                             ("not the close button at the right", close))
        self.assertTrue(title, "no title")
        title_left, title_right = title[0][0], title[-1][1]
        self.assertLessEqual(abs((title_left - left) - (right - 1 - title_right)), 3,
                             ("the title is not whole in the middle", title, left, right))
        self.assertGreaterEqual(close[0] - title_right, BOX_MARGIN,
                                ("something between the title and the close button", title))
        self.assertTrue(app.running(), app.stderr())

    def test_the_close_button_of_libdecors_title_bar_ends_the_program(self):
        # libdecor runs the close from inside its own pointer handling and goes on using its
        # state afterwards: the window may not tear it down before that returns.
        for name, env, ready, client, status in [
                ("the main window", None, face, main_client, 0),
                ("the fatal box", NO_CONFIG, has_box, box_client, FATAL_STATUS)]:
            with self.subTest(name):
                weston = self.enterContext(WestonDesktop())
                app = Program(weston, [BINARY], env=env)
                _, top, right = client(weston.settled_screenshot(ready, "the window"))
                weston.click(right - CLOSE_BUTTON[0], top - CLOSE_BUTTON[1])
                self.assertEqual(app.wait(timeout=10.0), status, app.stderr())
                weston.stop()

    def test_a_drag_on_the_fatal_boxs_own_title_bar_moves_it(self):
        weston = self.enterContext(WestonDesktop())
        xvfb = weston.x_server
        app = Program(weston, [BINARY], env=NO_CONFIG)
        left, top, right = box_client(weston.settled_screenshot(has_box, "the box"))
        # Clear of the title, on the bar, and towards the middle of the output.
        x, y = left + 6, top - CLOSE_BUTTON[1]
        dx, dy = (120 if left < 400 else -120), (80 if top < 300 else -80)
        xvfb.xdotool("mousemove", x, y)
        xvfb.xdotool("mousedown", 1)
        for step in range(1, 11):
            xvfb.xdotool("mousemove", x + dx * step // 10, y + dy * step // 10)
        xvfb.xdotool("mouseup", 1)
        # Off the box: weston draws the pointer into the pictures.
        xvfb.xdotool("mousemove", 4, lumetra_weston.SIZE[1] - 4)
        moved = weston.settled_screenshot(
            lambda shot: has_box(shot) and box_client(shot)[:2] != (left, top), "the box to move")
        self.assertEqual(box_client(moved), (left + dx, top + dy, right + dx))
        self.assertTrue(app.running(), app.stderr())

    def assert_title_bar(self, shot, left, right, top):
        """Right above the client area from `left` to `right` (exclusive) and `top`: a band of
        one dark colour, with the lighter title and buttons on it."""
        bar = [row[left:right] for row in shot.rows[top - 20:top - 4]]
        colours = {}
        for row in bar:
            for p in row:
                colours[p] = colours.get(p, 0) + 1
        background, count = max(colours.items(), key=lambda item: item[1])
        self.assertGreater(count, (right - left) * len(bar) // 2, "no band of one colour")
        self.assertLess(max(background), 120, "the band is not dark")
        lighter = sum(n for p, n in colours.items() if min(p) > max(background) + 60)
        self.assertGreater(lighter, 50, "nothing drawn on the band")


@only_on("kwin")
class ScaleChangeDuringADrag(unittest.TestCase):
    def test_a_shift_drag_across_a_scale_change_scales_by_what_its_motions_ask(self):
        # KWin moves the window to keep it on the smaller layout and goes on sending the drag's
        # motions, now in the new scale, with no pointer leave between: a step of 1 layout pixel on
        # either side of the change is still a step of 1, and the cube keeps its size.
        s = Session(self)
        s.main_window()
        kwin = s.compositor
        before = s.rect[:2]
        with kwin.hold_keys("shift"):
            s.move((150, 150))
            s.press()
            s.move((150, 149))
            done = subprocess.run(
                ["kscreen-doctor", "output.X11-0.scale.2"], capture_output=True, text=True,
                env=kwin.env({"QT_QPA_PLATFORM": "wayland", "KSCREEN_BACKEND": "kwayland",
                              "KSCREEN_BACKEND_INPROCESS": "1"}), timeout=scaled(30))
            self.assertEqual(done.returncode, 0, done.stderr)

            def moved():
                windows = kwin.windows(MAIN)
                return windows and (windows[0]["x"], windows[0]["y"]) != before and windows[0]
            window = wait_until(moved, what="KWin to move the window onto the scaled layout")
            # The output's pixels are now twice the layout's.
            kwin.scale = 2
            s.rect = (window["x"], window["y"], CLIENT, CLIENT)
            s.move((150, 148))
            s.release()
        s.park()
        picture = s.settled()
        self.assertTrue(cube_of_scale(1.0, 2 * CLIENT)(picture),
                        "the cube's size changed: %r" % (silhouette(picture),))


# libdecor's frames on a compositor with xdg-decoration leave a leak of libdecor's own, which the
# suppressions find only through the whole stack (tests/support/lsan.supp), far too slow to unwind
# at every allocation of a whole viewer: the sanitizers' leak check is off for that viewer here, and
# wayland_events_test checks the same frames for leaks.
NO_LEAK_CHECK = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


@only_on("sway")
class ClientSideTitleBar(unittest.TestCase):
    def test_a_compositor_that_asks_for_client_side_decorations_gets_libdecors_title_bar(self):
        # sway answers client_side to a window told `border csd`, here once it is on screen.
        sway = Sway(size=LAYOUT, xwayland=False, config=['for_window [title="Lumetra"] border csd'])
        sway.start()
        self.addCleanup(sway.stop)
        app = Program(sway, [BINARY], env=NO_LEAK_CHECK)
        bar = 24  # libdecor's, inside the window's geometry

        def framed():
            views = sway.views(MAIN)
            return views and content_rect(views[0])[2:] == (CLIENT, CLIENT + bar) and views[0]
        view = wait_until(framed, timeout=30, what="the window with a title bar of its own")
        x, y, _, _ = content_rect(view)
        client = (x, y + bar, CLIENT, CLIENT)
        wait_until(lambda: cube_of_scale(1.0)(sway.screenshot(client)), timeout=20,
                   what="the unrotated cube under the title bar")
        shot = sway.screenshot((x, y + bar - 40, CLIENT, 40))
        WithoutServerDecorations.assert_title_bar(self, shot, 0, CLIENT, 40)
        status = click_until_exit(sway.pointer(), x + CLIENT - CLOSE_BUTTON[0],
                                  y + bar - CLOSE_BUTTON[1], app)
        self.assertEqual(status, 0, app.stderr())

    def test_and_the_fatal_box_draws_its_own(self):
        sway = Sway(size=LAYOUT, xwayland=False, config=['for_window [title="Lumetra"] border csd'])
        sway.start()
        self.addCleanup(sway.stop)
        app = Program(sway, [BINARY], env=NO_CONFIG)

        def own_bar():
            views = sway.views(BOX)
            if not views:
                return None
            rect = content_rect(views[0])
            shot = sway.screenshot(rect)
            return (rect, shot) if has_box(shot) and max(shot.pixel(4, 4)) < 40 else None
        (x, y, width, _), shot = wait_until(own_bar, timeout=30, what="the box with its title bar")
        # The dark bar with the title and a close button on it, above the box's grey.
        WithoutServerDecorations.assert_title_bar(self, shot, 0, width, 24)
        self.assertEqual(shot.pixel(4, 30), BOX_GREY)
        status = click_until_exit(sway.pointer(), x + width - CLOSE_BUTTON[0],
                                  y + CLOSE_BUTTON[1], app)
        self.assertEqual(status, FATAL_STATUS, app.stderr())


class SetupFailures(unittest.TestCase):
    def test_each_failing_egl_call_is_named_on_one_line_and_no_window_is_left(self):
        # On a compositor without server-side title bars the window is libdecor's, which is torn
        # down before anything of it was ever shown.
        for call, expected in [
                ("eglCreateWindowSurface",
                 "lumetra: could not set the pixel format of the window\n"),
                ("eglCreateContext", "lumetra: could not create the OpenGL rendering context\n"),
                ("eglMakeCurrent",
                 "lumetra: could not make the OpenGL rendering context current\n")]:
            with self.subTest(call):
                s = Session(self, env=egl_fault(call))
                self.assertEqual(s.app.wait(timeout=10.0), 1, s.app.stderr())
                self.assertEqual(s.app.stderr(), expected)
                if s.windows() is not None:
                    self.assertEqual(s.windows(), [], "a window is left")
                s.compositor.stop()


def load_tests(loader, tests, pattern):
    """The tests for COMPOSITOR: every class but those marked for other compositors alone, and
    of those, the methods marked so likewise."""
    def each(suite):
        for test in suite:
            if isinstance(test, unittest.TestSuite):
                yield from each(test)
            else:
                yield test
    chosen = unittest.TestSuite()
    for test in each(tests):
        marks = (getattr(getattr(test, test._testMethodName, None), "compositors", None),
                 getattr(type(test), "compositors", None))
        if all(mark is None or COMPOSITOR in mark for mark in marks):
            chosen.addTest(test)
    return chosen


def main(argv):
    global COMPOSITOR
    if len(argv) >= 3 and argv[1] == "--compositor":
        COMPOSITOR = argv[2]
        argv = [argv[0]] + argv[3:]
    if COMPOSITOR not in COMPOSITORS:
        sys.exit("usage: %s [--compositor %s] [unittest options]"
                 % (argv[0], "|".join(COMPOSITORS)))
    missing = COMPOSITORS[COMPOSITOR][1]()
    if missing:
        skip(missing)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main(sys.argv)
