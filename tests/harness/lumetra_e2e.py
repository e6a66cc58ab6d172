# SPDX-License-Identifier: MIT
"""Drives a windowed program on a private X server, the way a person would, with nothing beyond
the Python standard library and the X tools (Xvfb, xdotool, xwininfo, xprop, xwd; openbox and
wmctrl for a window manager).

    with XServer() as x:                       # Xvfb of its own; glx=False, wm=True, dpi=144
        app = Program(x, ["build/linux/lumetra"])     # or ["wine", ".../lumetra.exe"],
                                                      # env=WinePrefix().env() (see there)
        win = x.wait_for_window("^Lumetra$")
        picture = x.capture(win)                # the client area's pixels
        x.close(win)                            # WM_DELETE_WINDOW
        assert app.wait(timeout=1.0) == 0

Every wait polls with a deadline; nothing sleeps for a fixed time. Each deadline is written for
an idle machine and the plain build, and stretched here by timeout_scale() (the factors are
described in cmake/TestTimeouts.cmake). Helper binaries come from the environment:
LUMETRA_SEND_WM_DELETE (tests/support/send-wm-delete), needed to close a window without a
window manager."""

import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.02


def _factor(name):
    text = os.environ.get(name, "")
    try:
        value = float(text) if text else 1.0
    except ValueError:
        raise SystemExit("%s must be a number, not %r" % (name, text))
    if not value > 0:
        raise SystemExit("%s must be positive, not %r" % (name, text))
    return value


def timeout_scale():
    """What every deadline is multiplied by: the build configuration's factor (sanitizers,
    valgrind), which CMake passes, times the factor of a slow or busy machine."""
    return (_factor("LUMETRA_CONFIGURATION_TIMEOUT_SCALE") *
            _factor("LUMETRA_TEST_TIMEOUT_SCALE"))


def scaled(timeout):
    """A deadline written for an idle machine and the plain build, stretched for this run."""
    return timeout * timeout_scale()


def promised(limit):
    """A limit that the viewer itself promises (how soon it closes, ends, catches up), stretched
    by the build configuration's factor alone: the sanitizers slow the viewer down, but a busy
    machine does not excuse a backlog, so the machine's factor never loosens it. Such a limit
    leaves room for a busy machine already; a wait for it still uses scaled()."""
    return limit * _factor("LUMETRA_CONFIGURATION_TIMEOUT_SCALE")


class WaitTimeout(AssertionError):
    pass


# What a test script ends with when what it needs is absent (ctest's SKIP_RETURN_CODE).
SKIPPED = 77


def skip(reason):
    """Ends the test script as skipped, saying why."""
    print("skipped: %s" % reason)
    sys.exit(SKIPPED)


class Running:
    """start() on entering a `with` block, stop() on leaving it."""

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


def run_client(env, args, input=None, timeout=DEFAULT_TIMEOUT, check=True):
    """Runs a client of a display server with `env` and returns its standard output; one that
    fails raises, unless `check` is false."""
    done = subprocess.run(args, env=env, input=input, capture_output=True, text=True,
                          timeout=scaled(timeout))
    if check and done.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                   done.stderr.strip()))
    return done.stdout


def preloaded(libraries, **settings):
    """The environment that preloads `libraries` (LD_PRELOAD) ahead of whatever the run preloads
    already (a sanitizer run preloads its runtime), with `settings` beside them. A sanitizer build
    wants its runtime first in the list, but these must come before the viewer's GL, so its check
    is relaxed."""

    def joined(name, value, separator):
        present = os.environ.get(name)
        return value + separator + present if present else value
    return dict(settings, LD_PRELOAD=joined("LD_PRELOAD", " ".join(libraries), " "),
                ASAN_OPTIONS=joined("ASAN_OPTIONS", "verify_asan_link_order=0", ":"))


def wait_until(probe, timeout=DEFAULT_TIMEOUT, what="the condition"):
    """Calls probe() until it returns something true and returns that, or raises WaitTimeout
    once the (scaled) timeout has passed."""
    timeout = scaled(timeout)
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(POLL_INTERVAL)


class Image:
    """Pixels as (r, g, b) tuples, rows top to bottom."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def bounding_box(self, predicate):
        """(left, top, right, bottom), inclusive, of the pixels that satisfy predicate, or None."""
        xs, ys = [], []
        for y, row in enumerate(self.rows):
            for x, p in enumerate(row):
                if predicate(p):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs), max(ys)

    def count(self, predicate):
        return sum(1 for row in self.rows for p in row if predicate(p))


# The colours of a message box's stop icon: a red disc, white strokes crossing at its centre.
def is_red(p):
    return p[0] >= 160 and p[1] <= 80 and p[2] <= 80


def is_white(p):
    return min(p) >= 230


def stop_icon(picture):
    """(left, top, right, bottom), inclusive, of the stop icon in picture: its red disc, of at
    least 200 pixels, white at the centre. None while there is no such icon."""
    if picture.count(is_red) <= 200:
        return None
    left, top, right, bottom = picture.bounding_box(is_red)
    return (left, top, right, bottom) if is_white(
        picture.pixel((left + right) // 2, (top + bottom) // 2)) else None


def rgb_image(width, height, data, stride=None):
    """An Image from packed 8-bit RGB rows."""
    stride = stride or width * 3
    rows = []
    for y in range(height):
        line = data[y * stride:y * stride + width * 3]
        rows.append([tuple(line[x:x + 3]) for x in range(0, width * 3, 3)])
    return Image(width, height, rows)


def parse_ppm(data):
    """Decodes a binary PPM (P6, 8 bits per channel), as grim -t ppm and convert write it."""
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m or int(m.group(3)) != 255:
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    if len(pixels) < width * height * 3:
        raise ValueError("PPM data cut short")
    return rgb_image(width, height, pixels)


def parse_xwd(data, rect=None):
    """Decodes an xwd dump of a TrueColor or DirectColor window (ZPixmap, 16 to 32 bits), or
    only its rectangle `rect` (x, y, width, height): a screen's dump is large, a window small."""
    fields = struct.unpack(">25I", data[:100])
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask,
     green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if pixmap_format != 2 or bits_per_pixel not in (16, 24, 32):
        raise ValueError("unsupported xwd image: format %d, %d bits per pixel"
                         % (pixmap_format, bits_per_pixel))
    offset = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        top = mask >> shift
        return lambda v: ((v & mask) >> shift) * 255 // top

    red, green, blue = channel(red_mask), channel(green_mask), channel(blue_mask)
    left, top, width, height = rect or (0, 0, width, height)
    rows = []
    for y in range(top, top + height):
        start = offset + y * bytes_per_line + left * step
        line = data[start:start + width * step]
        row = []
        for x in range(0, width * step, step):
            v = int.from_bytes(line[x:x + step], order)
            row.append((red(v), green(v), blue(v)))
        rows.append(row)
    return Image(width, height, rows)


class WindowInfo:
    def __init__(self, text):
        def number(label):
            m = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(label), text, re.M)
            return int(m.group(1)) if m else None

        self.x = number("Absolute upper-left X")
        self.y = number("Absolute upper-left Y")
        self.width = number("Width")
        self.height = number("Height")
        self.depth = number("Depth")
        m = re.search(r"Map State:\s*(\w+)", text)
        self.map_state = m.group(1) if m else None

    @property
    def viewable(self):
        return self.map_state == "IsViewable"


class XServer(Running):
    """A private Xvfb (1024 x 768, 24 bits) for as long as the `with` block runs. glx=False starts
    it without the GLX extension; wm=True runs openbox on it; dpi sets Xft.dpi in the X
    resources (through xrdb) before anything connects; prefix goes before the Xvfb command (e.g.
    taskset). command is the command line it was started with."""

    def __init__(self, glx=True, wm=False, dpi=None, screen="1024x768x24", prefix=()):
        self.prefix = list(prefix)
        self.command = None
        self.glx = glx
        self.wm = wm
        self.dpi = dpi
        self.screen = screen
        self.display = None
        self._server = None
        self._wm = None
        self._programs = []

    def start(self):
        read_end, write_end = os.pipe()
        args = self.prefix + ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                              "-nolisten", "tcp", "-noreset"]
        if not self.glx:
            args += ["-extension", "GLX"]
        self.command = args
        self._server = subprocess.Popen(args, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            number = b""
            deadline = time.monotonic() + scaled(DEFAULT_TIMEOUT)
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise WaitTimeout("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb exited at start")
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()
        if self.dpi is not None:
            self.run("xrdb", "-merge", input="Xft.dpi: %s\n" % self.dpi)
        if self.wm:
            self._start_openbox()

    def _start_openbox(self):
        # Openbox claims the screen (_NET_SUPPORTING_WM_CHECK) long before it handles requests:
        # a window mapped in between, on a busy machine, may never be managed nor shown. Its
        # --startup command runs once it is ready; it touches a file that nobody else makes.
        folder = tempfile.mkdtemp(prefix="lumetra-openbox-")
        ready = os.path.join(folder, "ready")
        try:
            self._wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + ready],
                                        env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: os.path.exists(ready) or self._wm.poll() is not None,
                       what="openbox to start")
            if self._wm.poll() is not None:
                raise RuntimeError("openbox exited at start (%d)" % self._wm.returncode)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def stop(self):
        for program in self._programs:
            program.kill()
            program.close()
        for process in (self._wm, self._server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=scaled(5))
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self._wm = self._server = None

    def kill(self):
        """Ends the X server at once, as a crash would; its clients lose their connections."""
        self._server.send_signal(signal.SIGKILL)
        self._server.wait()

    @property
    def pid(self):
        return self._server.pid

    def wait_until_ended(self, timeout=DEFAULT_TIMEOUT, what="the X server to end"):
        """Waits for the server to end by another's hand (one of its clients' tests killing it)."""
        try:
            self._server.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            raise WaitTimeout("waiting for %s" % what) from None

    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        # A client of this server alone: the Linux viewer would take a Wayland compositor that
        # the tests' own session has.
        env.pop("WAYLAND_DISPLAY", None)
        env.setdefault("LP_NUM_THREADS", "0")
        env.update(extra or {})
        return env

    def run(self, *args, input=None, timeout=DEFAULT_TIMEOUT, check=True):
        """Runs an X client on this server and returns its standard output."""
        return run_client(self.env(), args, input, timeout, check)

    # Windows

    def windows(self, name, visible=True):
        """Ids of the windows whose title matches the regular expression `name`."""
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
        out = self.run(*args, check=False)
        return [int(w) for w in out.split()]

    def wait_for_window(self, name, visible=True, timeout=DEFAULT_TIMEOUT):
        found = wait_until(lambda: self.windows(name, visible), timeout,
                           "a window named %r" % name)
        return found[-1]

    def info(self, window):
        return WindowInfo(self.run("xwininfo", "-id", str(window)))

    def text_property(self, window, name):
        """A STRING or UTF8_STRING property as text, or None when the window does not have it."""
        out = self.run("xprop", "-id", str(window), "-notype", name)
        m = re.match(r'^%s = "(.*)"$' % re.escape(name), out.strip(), re.S)
        return re.sub(r'\\(.)', r'\1', m.group(1)) if m else None

    def cardinal_property(self, window, name):
        """A 32-bit CARDINAL property as a list of numbers ([] when missing)."""
        out = self.run("xprop", "-id", str(window), "-notype", "-f", name, "32c", " = $0+", name)
        m = re.match(r"^%s = (.*)$" % re.escape(name), out.strip(), re.S)
        return [int(v) for v in m.group(1).split(",")] if m else []

    def size_hints(self, window):
        """WM_NORMAL_HINTS as {'minimum': (w, h), 'maximum': (w, h)}, for the sizes present."""
        out = self.run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
        hints = {}
        for key in ("minimum", "maximum"):
            m = re.search(r"program specified %s size: (\d+) by (\d+)" % key, out)
            if m:
                hints[key] = (int(m.group(1)), int(m.group(2)))
        return hints

    def capture(self, window):
        """The window's pixels as they are on the screen."""
        done = subprocess.run(["xwd", "-id", str(window), "-silent"], env=self.env(),
                              capture_output=True, timeout=scaled(DEFAULT_TIMEOUT), check=True)
        return parse_xwd(done.stdout)

    def wait_for_picture(self, window, predicate, what="the picture", timeout=DEFAULT_TIMEOUT):
        """The window's first capture for which predicate(picture) holds. While the window is
        not viewable it has no picture to test, and a window manager mapping it, or Wine
        restoring it from a minimise, may unmap it again just after it showed: a capture that
        fails is tried again until the deadline, which names the last failure."""
        failed = [None]

        def probe():
            try:
                picture = self.capture(window)
            except subprocess.CalledProcessError as e:
                failed[0] = "xwd failed (%d): %s" % (e.returncode, (e.stderr or b"").decode(
                    errors="replace").strip())
                return None
            failed[0] = None
            return picture if predicate(picture) else None
        try:
            return wait_until(probe, timeout, what)
        except WaitTimeout as e:
            if failed[0] is None:
                raise
            raise WaitTimeout("%s; the last capture: %s" % (e, failed[0])) from None

    def wait_for_change(self, window, previous, what="the picture to change",
                        timeout=DEFAULT_TIMEOUT):
        """The window's first capture that differs from the picture `previous`."""
        return self.wait_for_picture(window, lambda p: p.rows != previous.rows, what, timeout)

    def focused_window(self):
        return int(self.run("xdotool", "getwindowfocus").strip() or 0)

    # Input, through XTEST as from real devices

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args])

    def move_pointer(self, window, x, y):
        """Moves the pointer to (x, y) in the window's coordinates (may lie outside it)."""
        self.xdotool("mousemove", "--window", window, x, y)

    def press(self, button=1):
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def key(self, *keys, window=None):
        """Types keys to the focused window, or sends them to `window` directly."""
        self.xdotool("key", *(["--window", window] if window else []), *keys)

    def close(self, window):
        """Asks the window to close (WM_DELETE_WINDOW), as its close button would."""
        if self.wm:
            self.run("wmctrl", "-i", "-c", hex(window))
            return
        helper = os.environ.get("LUMETRA_SEND_WM_DELETE")
        if not helper:
            raise RuntimeError("set LUMETRA_SEND_WM_DELETE to close windows without a window "
                               "manager")
        self.run(helper, str(window))


class ExitStatus(int):
    """A program's exit status that shows the program's standard error in its repr, so that a
    failed assertion on the status tells why the program ended as it did."""

    def __new__(cls, status, stderr):
        value = super().__new__(cls, status)
        value.stderr = stderr
        return value

    def __repr__(self):
        return "%d%s" % (self, self.describe(self.stderr))

    def __str__(self):
        return int.__repr__(self)

    @staticmethod
    def describe(stderr):
        if not stderr:
            return " (nothing on standard error)"
        return "; its standard error:\n" + stderr.rstrip("\n") + "\n"


# A line of libwayland's protocol log: "[   1234.567]  -> wl_surface@3.commit()".
PROTOCOL_LOG_LINE = re.compile(r"\[ *\d+\.\d+\] ")


def end_process_group(process, grace):
    """Ends `process`, started in a session of its own, and everything it started there: asked
    to end, killed after `grace` (scaled) seconds, then the rest of its group killed."""
    process.terminate()
    try:
        process.wait(timeout=scaled(grace))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def written_so_far(file):
    """What a running program has written to `file`, a temporary file it shares with this one.
    Read in place (pread): seeking the shared file would move the program's own offset, and what
    it wrote meanwhile would land over what it wrote before."""
    fd = file.fileno()
    return os.pread(fd, os.fstat(fd).st_size, 0).decode(errors="replace")


class Program:
    """A program started on an XServer, killed at the latest when the server stops. Its standard
    error goes to a file, read with stderr()."""

    def __init__(self, server, command, env=None):
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, env=server.env(env), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self._stderr,
                                        start_new_session=True)
        server._programs.append(self)

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The exit status (negative: killed by that signal); WaitTimeout if still running once
        the (scaled) timeout has passed."""
        timeout = scaled(timeout)
        try:
            return ExitStatus(self.process.wait(timeout=timeout), self.stderr())
        except subprocess.TimeoutExpired:
            raise WaitTimeout("the program was still running after %.1f s%s"
                              % (timeout, ExitStatus.describe(self.stderr()))) from None

    def stderr(self):
        """What the program wrote on standard error, less libwayland's protocol log
        (WAYLAND_DEBUG), which protocol_log() gives."""
        return "".join(line for line in self._written().splitlines(keepends=True)
                       if not PROTOCOL_LOG_LINE.match(line))

    def protocol_log(self):
        """libwayland's log of the program's requests and events (WAYLAND_DEBUG=client), one
        message a line, as far as it has been written."""
        return "".join(line for line in self._written().splitlines(keepends=True)
                       if PROTOCOL_LOG_LINE.match(line))

    def _written(self):
        return written_so_far(self._stderr)

    def kill(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def close(self):
        self._stderr.close()


class WinePrefix:
    """A Wine prefix of its own in a temporary folder, so that tests neither read nor change the
    user's. Making it (wineboot) takes about ten seconds; programs started with env() run in it,
    on whatever X server their environment names. Between two X servers, end_processes(): the
    Wine processes that stay behind (wineserver, the desktop process) belong to the old one."""

    SETUP_TIMEOUT = 180.0

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="lumetra-wine-")
        try:
            # No X server is needed to make a prefix: without DISPLAY nothing is drawn.
            self._wine("wineboot", "-i", timeout=self.SETUP_TIMEOUT)
            self.end_processes()
        except BaseException:
            self.remove()
            raise

    def env(self, extra=None):
        """Variables for a program run in this prefix: no prompts to install Mono or Gecko, no
        Wine diagnostics beyond the channels `extra` may name in WINEDEBUG."""
        env = {"WINEPREFIX": self.path, "WINEDLLOVERRIDES": "mscoree,mshtml=",
               "WINEDEBUG": "-all"}
        env.update(extra or {})
        return env

    def _wine(self, *args, timeout=DEFAULT_TIMEOUT * 3):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update(self.env())
        done = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=scaled(timeout))
        if done.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                       done.stderr.strip()))
        return done.stdout

    def set_registry_value(self, key, name, dword):
        self._wine("wine", "reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", str(dword),
                   "/f")

    def delete_registry_value(self, key, name):
        self._wine("wine", "reg", "delete", key, "/v", name, "/f")

    def end_processes(self):
        """Ends every Wine process of the prefix and waits until the wineserver has gone."""
        for args in (("wineserver", "-k"), ("wineserver", "-w")):
            subprocess.run(args, env=dict(os.environ, **self.env()), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=scaled(DEFAULT_TIMEOUT * 3))

    def remove(self):
        try:
            self.end_processes()
        finally:
            shutil.rmtree(self.path, ignore_errors=True)
