# SPDX-License-Identifier: MIT
"""KDE's compositor, KWin, for end-to-end tests: kwin_wayland shown in a window of a private
Xvfb (its pictures are that server's pixels), input through its fake-input protocol
(tests/support/fake-input, $LUMETRA_FAKE_INPUT), windows found and closed through its scripting
D-Bus interface. Needs kwin-wayland, Xvfb, xwd and python3-dbus.

    with KWin() as kwin:                       # a 1024 x 768 output; scale=1.5 for a fractional
        app = Program(kwin, [binary])
        window = kwin.main_window("^Lumetra$")  # title, app id (resourceClass), client rect
        kwin.pointer().move_to(x, y)
        picture = kwin.screenshot(window.rect)

/usr/bin/kwin_wayland carries a file capability (cap_sys_resource) that a container may not
grant, and exec then fails: KWin runs from a copy without it, which it does not need here."""

import json
import math
import os
import shutil
import subprocess

from .lumetra_compositor import Compositor, HeldKeys, LineClient, Window, crop, desktop_colour
from .lumetra_e2e import DEFAULT_TIMEOUT, WaitTimeout, XServer, parse_xwd, scaled, wait_until

KWIN = "/usr/bin/kwin_wayland"
LAYOUT = (1024, 768)
# The output of KWin's window on the X server.
OUTPUT = "X11-0"
# Linux key codes, as fake-input sends them.
KEY_CODES = {"shift": 42, "ctrl": 29, "alt": 56, "F4": 62}
# The middle of the close button of KWin's title bar (Breeze), from the frame's top-right corner.
CLOSE_BUTTON = (-18, 18)

LIST_WINDOWS = """
var windows = workspace.clientList();
for (var i = 0; i < windows.length; i++) {
  var w = windows[i], client = w.bufferGeometry, frame = w.frameGeometry;
  print("%(marker)s " + JSON.stringify({
    title: w.caption, app_id: String(w.resourceClass), x: client.x, y: client.y,
    width: client.width, height: client.height, frame_x: frame.x, frame_y: frame.y,
    frame_width: frame.width}));
}
print("%(marker)s end");
"""

OUTPUTS = """
for (var i = 0; i < workspace.numScreens; i++) {
  var area = workspace.clientArea(KWin.ScreenArea, i, 0);
  print("%(marker)s " + area.width + " " + area.height);
}
print("%(marker)s end");
"""

CLOSE_WINDOWS = """
var windows = workspace.clientList();
for (var i = 0; i < windows.length; i++) {
  if (windows[i].caption == %(title)s) windows[i].closeWindow();
}
print("%(marker)s end");
"""


def kwin_missing():
    """Why KWin cannot run here, or None."""
    for program in (KWIN, "Xvfb", "xwd", "dbus-daemon"):
        if shutil.which(program) is None:
            return "%s is not installed" % program
    helper = os.environ.get("LUMETRA_FAKE_INPUT")
    if not helper or not os.access(helper, os.X_OK):
        return "no fake-input client (plasma-wayland-protocols was absent at the build)"
    try:
        import dbus  # noqa: F401
    except ImportError as e:
        return "this Python lacks D-Bus bindings (%s)" % e
    return None


class KWin(Compositor):
    name = "kwin"
    wayland_display = "kwin-lumetra"

    def __init__(self, scale=1):
        super().__init__(scale)
        self.layout = LAYOUT
        self.size = tuple(round(v * scale) for v in LAYOUT)  # the output's pixels
        self.x = None
        self._bus = None
        self._input = None
        self._scripts = 0

    def _start(self):
        import dbus
        self.x = XServer(screen="%dx%dx24" % self.size)
        self.x.start()
        self.on_stop(self.x.stop)
        binary = os.path.join(self.runtime_dir, "kwin_wayland")
        shutil.copy(KWIN, binary)
        args = [binary, "--x11-display", self.x.display, "--no-lockscreen",
                "--no-global-shortcuts", "--no-kactivities", "--width", str(LAYOUT[0]),
                "--height", str(LAYOUT[1]), "--socket", self.wayland_display]
        if self.scale != 1:
            args += ["--scale", str(self.scale)]
        kwin = self.spawn(self.name, args, env={
            "DISPLAY": self.x.display, "KWIN_COMPOSE": "Q",
            # Shows the fake-input global to every client, the tests' helper among them.
            "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
            # What scripts print reaches the log only with this category on.
            "QT_LOGGING_RULES": "kwin_scripting=true"})
        self.wait_for_file(os.path.join(self.runtime_dir, self.wayland_display), "KWin", kwin)
        self._bus = dbus.bus.BusConnection(self.bus_address)
        wait_until(lambda: self._bus.name_has_owner("org.kde.KWin"), what="KWin's D-Bus name")
        self._input = LineClient(self, [os.environ["LUMETRA_FAKE_INPUT"]])
        self.on_stop(self._input.close)
        self.start_backdrop()

    def set_scale(self, scale):
        """The output's scale, changed at once as KDE's display settings change it (through
        kscreen-doctor); returns once KWin has it. The output keeps its pixels: the layout
        shrinks or grows."""
        env = {"QT_QPA_PLATFORM": "wayland", "KSCREEN_BACKEND": "kwayland",
               "KSCREEN_BACKEND_INPROCESS": "1"}
        done = subprocess.run(["kscreen-doctor", "output.%s.scale.%s" % (OUTPUT, scale)],
                              env=self.env(env), capture_output=True, text=True,
                              timeout=scaled(DEFAULT_TIMEOUT))
        if done.returncode != 0:
            raise RuntimeError("kscreen-doctor failed (%d): %s" % (done.returncode, done.stderr))
        expected = [v / scale for v in self.size]

        def applied():
            (area,) = self._script(OUTPUTS)
            layout = tuple(float(v) for v in area.split())
            return layout if all(abs(v - e) <= 1 for v, e in zip(layout, expected)) else None
        self.layout = wait_until(applied, what="KWin to take scale %s" % scale)
        self.scale = scale

    # Scripting: each query is a script of its own whose printed lines carry its marker.

    def _script(self, source, attempts=3):
        """The lines a script printed. A script that has printed nothing by the deadline is
        loaded and started again, as a new one: on a busy machine KWin now and then runs none of
        a script started while it was busy."""
        import dbus
        scripting = dbus.Interface(self._bus.get_object("org.kde.KWin", "/Scripting"),
                                   "org.kde.kwin.Scripting")
        for attempt in range(attempts):
            self._scripts += 1
            marker = "lumetra-%d" % self._scripts
            path = os.path.join(self.runtime_dir, marker + ".js")
            with open(path, "w") as f:
                f.write(source.replace("%(marker)s", marker))
            scripting.loadScript(path, marker, signature="ss")
            scripting.start()
            prefix = "js: %s " % marker

            def printed():
                lines = [line[len(prefix):] for line in self.log().splitlines()
                         if line.startswith(prefix)]
                return lines if lines and lines[-1] == "end" else None
            try:
                return wait_until(printed, what="KWin to run a script")[:-1]
            except WaitTimeout:
                if attempt == attempts - 1:
                    raise
            finally:
                scripting.unloadScript(marker)

    def windows(self, title=None):
        import re
        found = [json.loads(line) for line in self._script(LIST_WINDOWS)]
        return [w for w in found if title is None or re.search(title, w["title"])]

    def main_window(self, title, client=None, timeout=DEFAULT_TIMEOUT):
        w = wait_until(lambda: self.windows(title), timeout, "a window titled %r" % title)[-1]
        return Window((w["x"], w["y"], w["width"], w["height"]), title=w["title"],
                      app_id=w["app_id"], frame=(w["frame_x"], w["frame_y"], w["frame_width"]))

    def close_window(self, window):
        """KWin's own close, as its title bar button or Alt+F4 give it."""
        self._script(CLOSE_WINDOWS.replace("%(title)s", json.dumps(window.title)))

    def close_button(self, window):
        x, y, width = window.frame
        return x + width + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1]

    # Pixels

    def screenshot(self, rect=None):
        """The output's pixels (at its scale) in rect of the layout, or all of them: KWin's
        window fills the Xvfb screen from its top-left corner."""
        done = subprocess.run(["xwd", "-root", "-silent"], env=self.x.env(), capture_output=True,
                              timeout=scaled(DEFAULT_TIMEOUT), check=True)
        if rect is None:
            return parse_xwd(done.stdout)
        x, y, width, height = (v * self.scale for v in rect)
        size = (round(width), round(height))
        if x == int(x) and y == int(y):
            return parse_xwd(done.stdout, (int(x), int(y)) + size)
        # At a fractional scale a window may start at half a pixel of the output, which KWin
        # puts on one of the pixels beside it: on the one where the client area's own edges
        # show, not the desktop or the title bar around it.
        around = (math.floor(x) - 1, math.floor(y) - 1, size[0] + 3, size[1] + 3)
        shot = parse_xwd(done.stdout, around)

        def foreign(left, top):
            edge = ([shot.pixel(left + i, top) for i in range(size[0])] +
                    [shot.pixel(left + i, top + size[1] - 1) for i in range(size[0])] +
                    [shot.pixel(left, top + j) for j in range(size[1])] +
                    [shot.pixel(left + size[0] - 1, top + j) for j in range(size[1])])
            return sum(1 for p in edge if desktop_colour(p) or min(p) > 200)
        left, top = min(((a, b) for a in (1, 2) for b in (1, 2)), key=lambda c: foreign(*c))
        return crop(shot, (left, top) + size)

    # Input

    def pointer(self):
        return KWinPointer(self._input)

    def touch(self):
        return KWinTouch(self._input)

    def hold_keys(self, *keys):
        return HeldKeys(keys, lambda key, down: self._input.send(
            "%s %d" % ("keydown" if down else "keyup", KEY_CODES[key])))

    def missing(self, feature):
        return None


class KWinPointer:
    def __init__(self, client):
        self.client = client

    def move_to(self, x, y):
        self.client.send("move %s %s" % (x, y))

    def press(self, button="left"):
        self.client.send("press %s" % button)

    def release(self, button="left"):
        self.client.send("release %s" % button)


class KWinTouch:
    def __init__(self, client):
        self.client = client

    def down(self, x, y):
        self.client.send("touchdown %s %s" % (x, y))

    def move(self, x, y):
        self.client.send("touchmove %s %s" % (x, y))

    def up(self):
        self.client.send("touchup")
