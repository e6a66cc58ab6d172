# SPDX-License-Identifier: MIT
"""weston (the reference Wayland compositor) for end-to-end tests of native clients. It offers no
xdg-decoration, so clients draw their own title bars (libdecor).

    with Weston() as weston:                  # headless: no seat, pictures through
        shot = weston.screenshot()            # weston-screenshooter (which --debug allows)
    Weston(scale=2)                           # an output at scale 2
    Weston(x_server=xvfb)                     # a window of an Xvfb (the x11 backend): its seat
    weston.click(x, y)                        # takes the X server's pointer, so xdotool clicks
                                              # reach clients; pictures of the Xvfb's screen
    app = Program(weston, [binary])           # lumetra_e2e.Program; weston.env() for its
                                              # WAYLAND_DISPLAY and XDG_RUNTIME_DIR

Standard library only, with weston, weston-screenshooter and ImageMagick's convert (headless),
xdotool and xwd (on an X server). WestonDesktop is weston on an Xvfb of its own with the
compositor interface of lumetra_compositor."""

import os
import re
import shutil
import signal
import subprocess
import tempfile

from .lumetra_compositor import DESKTOP, Compositor, HeldKeys, Window
from .lumetra_e2e import DEFAULT_TIMEOUT, XServer, parse_ppm, parse_xwd, scaled, wait_until

SOCKET = "wayland-lumetra"
SIZE = (1024, 768)
# The screen of an X server for weston to run on: larger than the output, so that the pointer can
# start outside weston's window and enter it (weston follows the X pointer from its first
# EnterNotify; a pointer that was inside from the start stayed at the output's corner).
X_SCREEN = "%dx%dx24" % (SIZE[0] + 64, SIZE[1] + 64)


# A top-level window in the output of `weston-debug scene-graph`: its title, app id and place.
SCENE_GRAPH_TOPLEVEL = re.compile(
    r"View \d+ \(role xdg_toplevel, PID (?P<pid>\d+), surface ID \d+, "
    r"top-level window '(.*)' of (.*), 0x[0-9a-f]+\):\n"
    r"\s*position: \((-?[\d.]+), (-?[\d.]+)\) -> \((-?[\d.]+), (-?[\d.]+)\)")


def weston_missing():
    """Why weston cannot run here, or None."""
    return None if shutil.which("weston") else "weston is not installed"


class Weston(Compositor):
    """weston, one output of SIZE logical pixels at `scale`: headless, or on `x_server` (a
    lumetra_e2e.XServer with a screen of X_SCREEN), whose screen then shows the output at its
    top-left corner. `env`: variables for weston and its clients beside the test's."""

    name = "weston"
    wayland_display = SOCKET
    session_bus = False
    # weston ends at once: nothing of its own state is left to keep.
    stop_signal = signal.SIGKILL

    def __init__(self, scale=1, x_server=None, env=None):
        super().__init__(scale)
        self.layout = SIZE
        self.x_server = x_server
        self._extra_env = dict(env or {})

    def _start(self):
        # The shell's background is the suites' desktop colour.
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nbackground-color=0xff%02x%02x%02x\n" % DESKTOP)
        # --debug: weston-screenshooter (headless) and the scene graph (weston-debug) that tells
        # where each window is.
        if self.x_server is None:
            backend, env = ["--backend=headless-backend.so", "--debug"], None
        else:
            backend = ["--backend=x11-backend.so", "--debug"]
            self.x_server.xdotool("mousemove", SIZE[0] + 32, SIZE[1] + 32)
            env = {"DISPLAY": self.x_server.display}
        weston = self.spawn(
            self.name,
            ["weston", "--config=" + config] + backend + ["--use-pixman", "--socket=" + SOCKET,
                                                          "--width=%d" % SIZE[0],
                                                          "--height=%d" % SIZE[1],
                                                          "--scale=%d" % self.scale,
                                                          "--idle-time=0"], env=env)

        def listening():
            if weston.poll() is not None:
                raise RuntimeError("weston exited at start (%d): %s"
                                   % (weston.returncode, self.log()[-2000:]))
            return all(os.path.exists(os.path.join(self.runtime_dir, name))
                       for name in (SOCKET, SOCKET + ".lock"))
        wait_until(listening, what="weston's socket")

    def service_env(self, extra=None):
        # weston runs with the test's own environment, as its clients do, without their display.
        env = dict(os.environ)
        env.update(self._extra_env)
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra or {})
        return env

    def client_settings(self):
        return self._extra_env

    def screenshot(self, rect=None):
        """The output's pixels (at its scale: a scale 2 output gives twice the size); on an X
        server, those of `rect` (x, y, width, height) alone where given."""
        if self.x_server is not None:
            done = subprocess.run(["xwd", "-root", "-silent"], env=self.x_server.env(),
                                  capture_output=True, timeout=scaled(DEFAULT_TIMEOUT),
                                  check=True)
            return parse_xwd(done.stdout, rect)
        shots = tempfile.mkdtemp(dir=self.runtime_dir)
        subprocess.run(["weston-screenshooter"], env=self.env(), cwd=shots, check=True,
                       capture_output=True, timeout=scaled(10))
        (name,) = os.listdir(shots)
        # The picture as shown: the capture passes a buffer's unused byte through as its alpha
        # (0 for an XRGB window, which the output shows opaque), and the conversion would turn
        # such pixels white.
        ppm = subprocess.run(["convert", os.path.join(shots, name), "-alpha", "off", "ppm:-"],
                             check=True,
                             capture_output=True, timeout=scaled(10)).stdout
        shutil.rmtree(shots)
        return parse_ppm(ppm)

    def settled_screenshot(self, ready, what):
        """The first screenshot that `ready` accepts and the next one repeats: weston fades new
        windows in."""
        previous = [None]

        def probe():
            shot = self.screenshot()
            same = previous[0] is not None and shot.rows == previous[0].rows
            previous[0] = shot
            return shot if same and ready(shot) else None
        # Each headless screenshot is a round trip through weston-screenshooter; on two busy
        # cores the fade-in and the two matching shots took more than 20 s.
        return wait_until(probe, timeout=scaled(60), what=what)

    def click(self, x, y, button=1):
        """A click at (x, y) of the output, through the X server's pointer."""
        self.x_server.xdotool("mousemove", x, y)
        self.x_server.xdotool("click", button)


# The cursor names weston's shell and libdecor's title bars ask for.
CURSOR_NAMES = ("default", "left_ptr", "grabbing", "dnd-move", "move", "pointer", "hand1",
                "text", "xterm", "top_side", "bottom_side", "left_side", "right_side",
                "top_left_corner", "top_right_corner", "bottom_left_corner", "bottom_right_corner",
                "n-resize", "s-resize", "e-resize", "w-resize", "ne-resize", "nw-resize",
                "se-resize", "sw-resize", "watch", "wait")


def write_blank_cursor_theme(folder):
    """An Xcursor theme "default" in `folder` whose cursors are one see-through pixel."""
    import struct
    image_type, size = 0xfffd0002, 24
    header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1)
    toc = struct.pack("<III", image_type, size, 16 + 12)
    image = struct.pack("<IIIIIIIIII", 36, image_type, size, 1, 1, 1, 0, 0, 0, 0)
    cursors = os.path.join(folder, "default", "cursors")
    os.makedirs(cursors)
    for name in CURSOR_NAMES:
        with open(os.path.join(cursors, name), "wb") as f:
            f.write(header + toc + image)


class WestonDesktop(Weston):
    """weston on an Xvfb of its own (the x11 backend, whose seat follows the X server's pointer
    and keyboard), with the compositor interface of lumetra_compositor: input through XTEST on
    the Xvfb, pictures of its screen. main_window() finds the window where weston's scene graph
    (weston-debug, which --debug allows) lists it, by its title."""

    _cursors = None

    def start(self):
        try:
            self.x_server = XServer(screen=X_SCREEN)
            self.x_server.start()
            self._cursors = tempfile.mkdtemp(prefix="lumetra-cursors-")
            write_blank_cursor_theme(self._cursors)
            # weston draws the pointer into its output, which the pictures are of: every cursor,
            # weston's and libdecor's, is see-through.
            self._extra_env = {"XCURSOR_PATH": self._cursors, "XCURSOR_THEME": "default"}
        except BaseException:
            self.stop()
            raise
        super().start()

    def stop(self):
        super().stop()
        if self.x_server is not None:
            self.x_server.stop()
            self.x_server = None
        if self._cursors is not None:
            shutil.rmtree(self._cursors, ignore_errors=True)
            self._cursors = None

    def main_window(self, title, client, timeout=DEFAULT_TIMEOUT):
        """The top-level window whose title matches `title`, once weston shows it with a client
        area of client x client pixels: its place as weston's scene graph says it."""
        side = client / self.scale

        def shown():
            for view in self.windows(title):
                if view.rect[2:] == (side, side):
                    return view
            return None
        return wait_until(shown, timeout=timeout,
                          what="a window titled %r of %g x %g in weston's scene graph"
                          % (title, side, side))

    def windows(self, title):
        """The top-level windows whose title matches the regular expression `title`, as
        weston's scene graph lists them (lumetra_compositor.Window)."""
        graph = self.run("weston-debug", "scene-graph")
        found = []
        for m in SCENE_GRAPH_TOPLEVEL.finditer(graph):
            _, name, app_id, x1, y1, x2, y2 = m.groups()
            if re.search(title, name):
                x1, y1, x2, y2 = (float(v) for v in (x1, y1, x2, y2))
                found.append(Window((x1, y1, x2 - x1, y2 - y1), title=name, app_id=app_id,
                                    pid=int(m.group("pid"))))
        return found

    def screenshot(self, rect=None):
        return super().screenshot(rect and [round(v) for v in rect])

    def close_button(self, window):
        """Where libdecor draws the title bar's close button."""
        x, y, width, _ = window.rect
        return x + width - 16, y - 12

    def pointer(self):
        return XPointer(self)

    def touch(self):
        return None

    def hold_keys(self, *keys):
        return HeldKeys(keys, lambda key, down: self.xdotool("keydown" if down else "keyup", key))

    def xdotool(self, *args):
        """An input step through the X server, returned once weston has read it: the X server
        sends weston the event while it handles the request, and wayland-info's round trips
        each take a turn of weston's loop, which reads its X connection too."""
        self.x_server.xdotool(*args)
        self.run("wayland-info")

    def missing(self, feature):
        return {
            "touch": "weston's x11 backend has no touch screen",
            "close": "weston has no binding that asks a window to close",
            "scale 2": "weston's x11 backend is checked at scale 1; scale 2 headless",
            "fractional scale": "weston 10 offers no wp_fractional_scale_v1",
            "live scale": "weston 10 changes no output's scale while it runs",
        }.get(feature)


class XPointer:
    """The X server's pointer, which weston's x11 backend follows over its window."""

    BUTTONS = {"left": 1, "middle": 2, "right": 3}

    def __init__(self, weston):
        self.weston = weston

    def move_to(self, x, y):
        self.weston.xdotool("mousemove", round(x), round(y))

    def press(self, button="left"):
        self.weston.xdotool("mousedown", self.BUTTONS[button])

    def release(self, button="left"):
        self.weston.xdotool("mouseup", self.BUTTONS[button])
