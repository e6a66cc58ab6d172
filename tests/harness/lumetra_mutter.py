# SPDX-License-Identifier: MIT
"""GNOME's compositor, mutter, headless, for end-to-end tests: input and pictures through its
remote-desktop and screen-cast D-Bus interfaces, the ones GNOME's remote desktop uses. Needs
mutter, pipewire, wireplumber, gstreamer1.0-pipewire, wayland-info, and python3-dbus and
python3-gi with GStreamer's introspection data (Debian's /usr/bin/python3 has them).

    with Mutter() as mutter:                  # 1024 x 768; scale=2: 1600 x 1200 at scale 2
        app = Program(mutter, [binary])
        window = mutter.main_window("^Lumetra$", 300)    # where mutter puts the pointer on it
        pointer = mutter.pointer(); pointer.move_to(x, y); pointer.press(); ...
        picture = mutter.screenshot(window.rect)

mutter draws no title bars for Wayland clients: libdecor draws the viewer's. It names no
window to D-Bus, so its clients keep a protocol log (WAYLAND_DEBUG=client) and main_window()
finds the window's surface where mutter tells the client the pointer is on it; the title and app
id are in that log too."""

import os
import re
import shutil
import socket
import time

from .lumetra_compositor import Compositor, HeldKeys, Window
from .lumetra_e2e import DEFAULT_TIMEOUT, WaitTimeout, rgb_image, wait_until

MONITOR = "Meta-0"
SIZES = {1: (1024, 768), 2: (1600, 1200)}  # a 1024 x 768 monitor offers no scale 2
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SCREEN_CAST = "org.gnome.Mutter.ScreenCast"
DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"
BTN = {"left": 0x110, "right": 0x111, "middle": 0x112}
KEYSYMS = {"shift": 0xffe1, "ctrl": 0xffe3, "alt": 0xffe9, "F4": 0xffc1}
# The libdecor title bar's close button, from the client area's top-right corner.
CLOSE_BUTTON = (-17, -12)


# The pointer's sweep over the output, in layout pixels: every POINTER_SWEEP pixels, each column
# and row an odd number of 128ths of a pixel past the whole one (1, 3, 5, ... by its number), so
# that a position on a surface tells which point of the sweep it was, a window lying on whole (or,
# scaled, half) layout pixels. A window that mutter still draws enlarged or shrunk as it maps it
# gives positions of no point: twice or half a point's fraction is no point's.
POINTER_SWEEP = 100
SWEEP_MARK = 1 / 128


def sweep_points(length):
    return [POINTER_SWEEP / 2 + POINTER_SWEEP * i + SWEEP_MARK * (2 * i + 1)
            for i in range(int((length - POINTER_SWEEP / 2) // POINTER_SWEEP) + 1)]


def toplevel_surface(log):
    """The number of the surface a client made its xdg_toplevel of, from its protocol log."""
    m = re.search(r"get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\)", log)
    return m and m.group(1)


def pointer_origins(log, surface, xs, ys, side, since=0):
    """(the layout position of `surface`'s top-left corner, the surface-local position) at each
    pointer event on it in the protocol log, from its character `since` on, whose position is
    one of the sweep's points xs x ys, a point once: the events of the client's first pointer
    (libdecor binds one of its own)."""
    origins = []
    over = None
    first = re.search(r"get_pointer\(new id wl_pointer@(\d+)\)", log)
    if first is None:
        return origins

    def of(position, points):
        found = {round((p - position) * 2) / 2 for p in points
                 if abs((p - position) * 2 - round((p - position) * 2)) < 1e-3}
        return found.pop() if len(found) == 1 else None
    events = r"wl_pointer@%s\.(enter|leave|motion)\(([^)]*)\)" % first.group(1)
    for m in re.finditer(events, log):
        kind, args = m.group(1), [a.strip() for a in m.group(2).split(",")]
        if kind == "leave":
            over = None
            continue
        if kind == "enter":
            over = args[1].split("@")[-1]
        if over != surface or surface is None:
            continue
        sx, sy = float(args[-2]), float(args[-1])
        origin = (of(sx, xs), of(sy, ys))
        if (m.start() >= since and None not in origin and 0 <= sx < side and 0 <= sy < side and
                (not origins or origins[-1][1] != (sx, sy))):
            origins.append((origin, (sx, sy)))
    return origins


def mutter_missing():
    """Why mutter cannot run here, or None."""
    for program in ("mutter", "pipewire", "wireplumber", "dbus-daemon", "wayland-info"):
        if shutil.which(program) is None:
            return "%s is not installed" % program
    try:
        import dbus  # noqa: F401
        import gi
        gi.require_version("Gst", "1.0")
        gi.require_version("GstApp", "1.0")
        from gi.repository import Gst, GstApp  # noqa: F401
    except (ImportError, ValueError) as e:
        return "this Python lacks D-Bus or GStreamer bindings (%s)" % e
    return None


class Mutter(Compositor):
    name = "mutter"
    wayland_display = "mutter-lumetra"

    def __init__(self, scale=1, scales=()):
        """scales: those the monitor must offer besides `scale`, to change to live."""
        super().__init__(scale)
        self.size = SIZES[max((scale,) + tuple(scales))]
        self.layout = (self.size[0] // scale, self.size[1] // scale)
        self._bus = None
        self._session = None
        self._stream = None
        self._sink = None
        self._pipeline = None
        self._last = None
        self._keys = None

    def _start(self):
        import dbus
        from dbus.mainloop.glib import DBusGMainLoop
        DBusGMainLoop(set_as_default=True)
        pipewire = self.spawn("pipewire", ["pipewire"])
        self.wait_for_file(os.path.join(self.runtime_dir, "pipewire-0"), "pipewire", pipewire)
        # Without the session manager pipewire links no stream: pictures would never come.
        self.spawn("wireplumber", ["wireplumber"])
        mutter = self.spawn("mutter", [
            "mutter", "--headless", "--wayland", "--no-x11",
            "--virtual-monitor", "%dx%d" % self.size,
            "--wayland-display=" + self.wayland_display])
        self.wait_for_file(os.path.join(self.runtime_dir, self.wayland_display), "mutter", mutter)
        self._bus = dbus.bus.BusConnection(self.bus_address)
        wait_until(lambda: all(self._bus.name_has_owner(n) for n in
                               (REMOTE_DESKTOP, SCREEN_CAST, DISPLAY_CONFIG)),
                   what="mutter's D-Bus interfaces")
        if self.scale != 1:
            self._apply_scale(self.scale)
        self._start_remote_desktop()
        self._wake_devices()
        self.start_backdrop()

    def _object(self, service, path, interface):
        import dbus
        return dbus.Interface(self._bus.get_object(service, path), interface)

    def _apply_scale(self, scale):
        config = self._object(DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig", DISPLAY_CONFIG)
        serial, monitors, _, _ = config.GetCurrentState()
        (connector, _, _, _), modes, _ = monitors[0]
        mode = [m for m in modes if m[6].get("is-current")][0]
        scales = [float(s) for s in mode[5]]
        if float(scale) not in scales:
            raise RuntimeError("mutter offers the scales %s for %s, not %s"
                               % (scales, mode[0], scale))
        # Method 1: temporary, no confirmation asked.
        config.ApplyMonitorsConfig(serial, 1, [(0, 0, float(scale), 0, True,
                                                [(connector, mode[0], {})])], {})

        def applied():
            logical_monitors = config.GetCurrentState()[2]
            return [float(m[2]) for m in logical_monitors] == [float(scale)]
        wait_until(applied, what="mutter to take scale %s" % scale)

    def set_scale(self, scale):
        """The monitor's scale, changed at once as GNOME's display settings change it; returns
        once mutter has it."""
        self._apply_scale(scale)
        self.scale = scale
        self.layout = (self.size[0] // scale, self.size[1] // scale)

    def _start_remote_desktop(self):
        import dbus
        from gi.repository import GLib
        desktop = self._object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP)
        path = desktop.CreateSession()
        session = self._bus.get_object(REMOTE_DESKTOP, path)
        self._session = dbus.Interface(session, REMOTE_DESKTOP + ".Session")
        session_id = session.Get(REMOTE_DESKTOP + ".Session", "SessionId",
                                 dbus_interface="org.freedesktop.DBus.Properties")
        cast = self._object(SCREEN_CAST, "/org/gnome/Mutter/ScreenCast", SCREEN_CAST)
        cast_session = self._object(
            SCREEN_CAST, cast.CreateSession({"remote-desktop-session-id": session_id}),
            SCREEN_CAST + ".Session")
        # The pointer stays out of the pictures (cursor-mode 0, hidden).
        self._stream = cast_session.RecordMonitor(MONITOR, {"cursor-mode": dbus.UInt32(0)})
        nodes = []
        self._bus.add_signal_receiver(nodes.append, "PipeWireStreamAdded",
                                      SCREEN_CAST + ".Stream", path=self._stream)
        self._session.Start()
        context = GLib.MainContext.default()

        def added():
            while context.iteration(False):
                pass
            return nodes
        node = wait_until(added, what="mutter's screen-cast stream")[0]
        self._start_pictures(int(node))
        self.on_stop(self._stop_remote_desktop)

    def _start_pictures(self, node):
        import gi
        gi.require_version("Gst", "1.0")
        gi.require_version("GstApp", "1.0")
        from gi.repository import Gst, GstApp  # noqa: F401 (GstApp: the sink's methods)
        Gst.init(None)
        # The source runs in this process, whose XDG_RUNTIME_DIR is not the desktop's: it gets a
        # connection to this desktop's pipewire, made here.
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        connection.connect(os.path.join(self.runtime_dir, "pipewire-0"))
        self._pipeline = Gst.parse_launch(
            "pipewiresrc fd=%d path=%d always-copy=true ! videoconvert ! video/x-raw,format=RGB ! "
            "appsink name=sink max-buffers=1 drop=true sync=false" % (connection.detach(), node))
        self._sink = self._pipeline.get_by_name("sink")
        self._pipeline.set_state(Gst.State.PLAYING)
        self._pipeline_bus = self._pipeline.get_bus()

    def _stop_remote_desktop(self):
        from gi.repository import Gst
        if self._pipeline is not None:
            self._pipeline.set_state(Gst.State.NULL)
            self._pipeline = None
        if self._session is not None and self.running():
            try:
                self._session.Stop()
            except Exception:  # noqa: BLE001 (a killed mutter answers nothing)
                pass
        self._session = None

    def _wake_devices(self):
        # mutter adds the seat's pointer, keyboard and touch screen at their first use, one by
        # one: all three are used once in a corner, and the seat must show them before the first
        # client comes, so that it binds them at once.
        corner = (self.layout[0] - 1, self.layout[1] - 1)
        self.pointer().move_to(*corner)
        touch = self.touch()
        touch.down(*corner)
        touch.up()
        self._session.NotifyKeyboardKeysym(KEYSYMS["shift"], True)
        self._session.NotifyKeyboardKeysym(KEYSYMS["shift"], False)

        def announced():
            info = self.run("wayland-info", check=False)
            m = re.search(r"capabilities:([^\n]*)", info)
            return m and all(c in m.group(1) for c in ("pointer", "keyboard", "touch"))
        wait_until(announced, what="mutter's seat to have a pointer, a keyboard and touch")

    # Windows

    def env(self, extra=None):
        """A client's environment; its protocol log on (WAYLAND_DEBUG=client): mutter names its
        windows to nobody, but tells each client where the pointer is on its surfaces."""
        env = super().env()
        env["WAYLAND_DEBUG"] = "client"
        env.update(extra or {})
        return env

    def main_window(self, title, client, timeout=DEFAULT_TIMEOUT):
        """The window of the newest client, a top-level of client x client pixels (at the
        output's scale), once mutter shows it: its place in the layout, from where mutter says
        the pointer is on the window's surface as the pointer sweeps the output (the points of
        POINTER_SWEEP). `title` is the client's to tell (its protocol log has it)."""
        program = self._programs[-1]
        side = client / self.scale
        xs, ys = sweep_points(self.layout[0]), sweep_points(self.layout[1])
        # Only what mutter says from now on: the window may have moved, or the scale changed.
        since = len(program.protocol_log())

        def placed():
            log = program.protocol_log()
            origins = pointer_origins(log, toplevel_surface(log), xs, ys, side, since)
            # Two points of the sweep agree once mutter's animation of a new window has ended.
            if len(origins) >= 2 and origins[-1][0] == origins[-2][0]:
                return origins[-1][0]
            for y in ys:
                for x in xs:
                    self.pointer().move_to(x, y)
            return None
        try:
            x, y = wait_until(placed, timeout=timeout,
                              what="mutter to show the pointer on the viewer's window")
        except WaitTimeout as e:
            raise WaitTimeout("%s; mutter's log:\n%s" % (e, self.log()[-3000:])) from None
        return Window((x, y, side, side))

    def close_window(self, window):
        """Alt+F4, mutter's own binding for closing the focused window."""
        self.press_keys("alt", "F4")

    def press_keys(self, *keys):
        for key in keys:
            self._session.NotifyKeyboardKeysym(KEYSYMS[key], True)
        for key in reversed(keys):
            self._session.NotifyKeyboardKeysym(KEYSYMS[key], False)

    def close_button(self, window):
        """Where, in the layout, libdecor draws the title bar's close button."""
        x, y, width, _ = window.rect
        return x + width + CLOSE_BUTTON[0], y + CLOSE_BUTTON[1]

    # Pixels

    def screenshot(self, rect=None):
        """The monitor's pixels (at the output's scale) in rect of the layout, or all of them:
        the newest frame that mutter has cast."""
        from gi.repository import Gst
        timeout = DEFAULT_TIMEOUT
        deadline = time.monotonic() + timeout
        while True:
            # Only the newest frame is decoded: a spinning cube casts many between two looks.
            sample = self._sink.emit("try-pull-sample", 0)
            if sample is not None:
                self._last = sample
                continue
            if self._last is not None:
                break
            if time.monotonic() >= deadline:
                message = self._pipeline_bus.pop_filtered(Gst.MessageType.ERROR)
                raise WaitTimeout("mutter cast no frame in %g s%s" % (
                    timeout, "" if message is None else ": %s" % (message.parse_error(),)))
            sample = self._sink.emit("try-pull-sample", 100 * 1000 * 1000)
            if sample is not None:
                self._last = sample
        caps = self._last.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = self._last.get_buffer()
        ok, mapped = buffer.map(Gst.MapFlags.READ)
        try:
            data = mapped.data
            stride = len(data) // height
            x, y, w, h = ((0, 0, width, height) if rect is None
                          else [round(v * self.scale) for v in rect])
            rows = bytes(data[y * stride:(y + h) * stride])
        finally:
            buffer.unmap(mapped)
        return rgb_image(w, h, rows[x * 3:], stride)

    # Input

    def _stream_point(self, x, y):
        # Absolute positions are in the stream's pixels, the monitor's physical ones.
        return float(x * self.scale), float(y * self.scale)

    def pointer(self):
        return MutterPointer(self)

    def touch(self):
        return MutterTouch(self)

    def hold_keys(self, *keys):
        return HeldKeys(keys, self._key)

    def _key(self, key, down):
        # A mutter that died took the session with it: nothing is left to let the keys up.
        if down or self._session is not None:
            self._session.NotifyKeyboardKeysym(KEYSYMS[key], down)

    def missing(self, feature):
        return {"fractional scale": "mutter 43 offers no wp_fractional_scale_v1"}.get(feature)


class MutterPointer:
    def __init__(self, mutter):
        self.mutter = mutter

    def move_to(self, x, y):
        self.mutter._session.NotifyPointerMotionAbsolute(self.mutter._stream,
                                                        *self.mutter._stream_point(x, y))

    def press(self, button="left"):
        self.mutter._session.NotifyPointerButton(BTN[button], True)

    def release(self, button="left"):
        self.mutter._session.NotifyPointerButton(BTN[button], False)


class MutterTouch:
    SLOT = 0

    def __init__(self, mutter):
        self.mutter = mutter

    def down(self, x, y):
        self.mutter._session.NotifyTouchDown(self.mutter._stream, self.SLOT,
                                             *self.mutter._stream_point(x, y))

    def move(self, x, y):
        self.mutter._session.NotifyTouchMotion(self.mutter._stream, self.SLOT,
                                               *self.mutter._stream_point(x, y))

    def up(self):
        self.mutter._session.NotifyTouchUp(self.SLOT)
