# SPDX-License-Identifier: MIT
"""What the compositors of the end-to-end tests share (lumetra_sway, lumetra_weston,
lumetra_mutter, lumetra_kwin): a private runtime directory, a D-Bus session bus for those that
want one, helper processes in groups of their own that stop with the compositor, one log for all
of them, and the environment of their clients.

Every compositor class offers the same interface to the tests:

    compositor.start() / stop()            (or `with`)
    compositor.env(extra)                  a client's environment (lumetra_e2e.Program uses it)
    compositor.layout                      (width, height) of the output in logical pixels
    compositor.scale                       the output's scale (1, 2, 1.5)
    compositor.main_window(title, client)  a Window once the compositor shows it, found by what
                                           the compositor says of it (title, app id, surface)
    compositor.screenshot(rect)            pixels of (x, y, w, h) of the layout, at the scale
    compositor.pointer()                   move_to(x, y), press(button), release(button)
    compositor.hold_keys(*keys)            a context holding modifiers ("shift", "ctrl")
    compositor.touch()                     down(x, y), move(x, y), up(), or None
    compositor.close_window(window)        the compositor's own close (as Alt+F4 or its menu)
    compositor.kill()                      the compositor dies at once, as in a crash
    compositor.missing(feature)            why a feature ("touch", "scale 2", ...) is absent

Behind every window is a desktop of one colour, DESKTOP, that no window of the viewer shows:
a client area that lets the desktop through shows it (desktop_colour).

Each input step returns once the compositor has it, in the order given."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import types

from .lumetra_e2e import (DEFAULT_TIMEOUT, Image, Running, run_client, scaled, wait_until,
                          written_so_far)


# The desktop behind the windows: sway's and weston's background, a client filling the output on
# mutter and KWin (start_backdrop). The viewer's pixels never come near it: its scene is grey
# under a green light on black.
DESKTOP = (255, 0, 255)
DESKTOP_CONFIG = "#%02x%02x%02x" % DESKTOP


def desktop_colour(p):
    """A pixel of the desktop, or one blended with it."""
    return p[0] - p[1] > 48 and p[2] - p[1] > 48


# A client whose one window, of the size given, is all DESKTOP (GStreamer's test source in a
# Wayland sink), started before the viewer so that the viewer's window opens over it. It runs
# on the suites' own Python, which has GStreamer's bindings (Debian's python3-gi).
BACKDROP = """
import sys, gi
gi.require_version("Gst", "1.0")
from gi.repository import Gst, GLib
Gst.init(None)
Gst.parse_launch(
    "videotestsrc pattern=solid-color foreground-color=0xff%02x%02x%02x is-live=true ! "
    "video/x-raw,format=BGRx,width=%%s,height=%%s,framerate=2/1 ! waylandsink"
    %% tuple(sys.argv[1:3])
).set_state(Gst.State.PLAYING)
GLib.MainLoop().run()
""" % DESKTOP


BUS_CONFIG = """<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def Window(rect, title=None, app_id=None, **extra):
    """A top-level window as a compositor reports it: its client area `rect` (x, y, width,
    height) in layout pixels, its title and app id where the compositor tells them."""
    return types.SimpleNamespace(rect=tuple(rect), title=title, app_id=app_id, **extra)


def crop(picture, rect):
    """The pixels of `rect` (x, y, width, height) of a picture."""
    x, y, width, height = rect
    return Image(width, height, [row[x:x + width] for row in picture.rows[y:y + height]])


class Compositor(Running):
    """The processes of one headless desktop: a session bus (where `session_bus`), then whatever
    start() adds with spawn(), all ended by stop(). Subclasses set `name`, the name they spawn
    the compositor itself under, and implement _start()."""

    name = "compositor"
    wayland_display = "wayland-lumetra"
    session_bus = True
    stop_signal = signal.SIGTERM  # what stop() sends each process group first

    def __init__(self, scale=1):
        self.scale = scale
        self.layout = None
        self.runtime_dir = None
        self.bus_address = None
        self._log = None
        self._processes = []  # (name, Popen), in the order started
        self._programs = []  # lumetra_e2e.Program appends itself here
        self._closers = []

    def start(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="lumetra-%s-" % self.name)
        self._log = tempfile.TemporaryFile()
        try:
            if self.session_bus:
                self._start_bus()
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        raise NotImplementedError

    def _start_bus(self):
        # A session bus of its own: the compositors publish their remote-control interfaces
        # there, and nothing reaches the bus of whoever runs the tests.
        # Its configuration names no service directories: nothing is started on demand (the
        # desktop portals would be, and fail, without a desktop around them).
        socket = os.path.join(self.runtime_dir, "bus")
        self.bus_address = "unix:path=" + socket
        config = os.path.join(self.runtime_dir, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % socket)
        self.spawn("dbus-daemon", ["dbus-daemon", "--nofork", "--config-file=" + config])
        self.wait_for_file(socket, "the session bus")

    def service_env(self, extra=None):
        """The environment of the desktop's own processes: nothing of the test's (preloads,
        sanitizer options are for the programs under test)."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime_dir,
               "XDG_RUNTIME_DIR": self.runtime_dir, "LANG": "C.UTF-8"}
        if self.bus_address is not None:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra or {})
        return env

    def spawn(self, name, args, env=None, cwd=None):
        """Starts one of the desktop's processes, in a group of its own, its output to the log."""
        process = subprocess.Popen(args, env=self.service_env(env), cwd=cwd,
                                   stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
                                   start_new_session=True)
        self._processes.append((name, process))
        return process

    def start_backdrop(self):
        """A client that fills the output with DESKTOP behind every window opened later; returns
        once the output shows it."""
        width, height = (round(v) for v in self.layout)
        self.spawn("backdrop", [sys.executable, "-c", BACKDROP, str(width), str(height)],
                   env={"WAYLAND_DISPLAY": self.wayland_display})
        area = width * height * self.scale * self.scale
        wait_until(lambda: self.screenshot().count(desktop_colour) > area // 2,
                   what="the desktop's colour on the output")

    def process(self, name):
        return dict(self._processes)[name]

    def wait_for_file(self, path, what, process=None):
        def there():
            if process is not None and process.poll() is not None:
                raise RuntimeError("%s exited at start (%d): %s"
                                   % (what, process.returncode, self.log()[-3000:]))
            return os.path.exists(path)
        wait_until(there, what=what)

    def on_stop(self, closer):
        """Calls closer() first when the desktop stops (streams, helper clients)."""
        self._closers.append(closer)

    def stop(self):
        for program in self._programs:
            program.kill()
            program.close()
        self._programs = []
        for closer in reversed(self._closers):
            closer()
        self._closers = []
        for _, process in reversed(self._processes):
            if process.poll() is None:
                os.killpg(process.pid, self.stop_signal)
                try:
                    process.wait(timeout=scaled(DEFAULT_TIMEOUT))
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self._processes = []
        self.bus_address = None
        if self._log is not None:
            self._log.close()
            self._log = None
        if self.runtime_dir is not None:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            self.runtime_dir = None

    def running(self):
        """Whether the compositor itself runs (not before start(), nor after it died)."""
        processes = dict(self._processes)
        return self.name in processes and processes[self.name].poll() is None

    def log(self):
        """What the desktop's processes wrote so far."""
        return written_so_far(self._log)

    def env(self, extra=None):
        """The environment of a client: the test's own, with this desktop's Wayland display,
        runtime directory and bus, and no DISPLAY, so that no client reaches another server
        (client_settings() may name one of the desktop's own)."""
        env = dict(os.environ)
        env.update({"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": self.wayland_display})
        if self.bus_address is not None:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.pop("DISPLAY", None)
        env.setdefault("LP_NUM_THREADS", "0")
        env.update(self.client_settings())
        env.update(extra or {})
        return env

    def client_settings(self):
        """What a compositor adds to each client's environment (its IPC socket, say)."""
        return {}

    def run(self, *args, input=None, timeout=DEFAULT_TIMEOUT, check=True):
        """Runs a client of the desktop and returns its standard output."""
        return run_client(self.env(), args, input, timeout, check)

    def kill(self):
        """The compositor ends at once, as a crash would end it."""
        compositor = self.process(self.name)
        os.killpg(compositor.pid, signal.SIGKILL)
        compositor.wait()

    def missing(self, feature):
        return None


class HeldKeys:
    """A context that holds `keys` ("shift", "ctrl") down in the order given and lets them up in
    the reverse order; change(key, down) sends one key's change to the compositor."""

    def __init__(self, keys, change):
        self.keys = keys
        self._change = change

    def __enter__(self):
        for key in self.keys:
            self._change(key, True)
        return self

    def __exit__(self, *exc):
        for key in reversed(self.keys):
            self._change(key, False)
        return False


class LineClient:
    """A helper client that takes one command a line and answers each with "ok" once the
    compositor has handled it (tests/support/virtual-pointer, fake-input)."""

    def __init__(self, compositor, args):
        self._process = subprocess.Popen(args, env=compositor.env(), stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                         text=True, bufsize=1)
        self.name = os.path.basename(args[0])
        self._expect("ready")

    def _expect(self, word):
        # The client answers each line at once; a hang here is a hung compositor, which the
        # test's own timeout ends.
        answer = self._process.stdout.readline().strip()
        if answer != word:
            self._process.kill()
            raise RuntimeError("%s answered %r instead of %r: %s"
                               % (self.name, answer, word, self._process.stderr.read().strip()))

    def send(self, command):
        self._process.stdin.write(command + "\n")
        self._process.stdin.flush()
        self._expect("ok")

    def close(self):
        if self._process.poll() is None:
            self._process.stdin.close()
            try:
                self._process.wait(timeout=scaled(DEFAULT_TIMEOUT))
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        for stream in (self._process.stdout, self._process.stderr):
            stream.close()
