# SPDX-License-Identifier: MIT
"""A headless sway (a wlroots Wayland compositor) for end-to-end tests, with input injected
through the compositor itself, for native Wayland clients and X11 clients under its Xwayland
alike. Standard library only, with sway, swaymsg, grim and wtype; X11 clients also need
xhost and xsetroot.

    with Sway() as sway:                          # 800 x 600 output, Xwayland on demand
        display = sway.x_display()                # starts Xwayland, lets this user in
        app = Program(sway, [binary])             # lumetra_e2e.Program; sway.env() for its
                                                  # WAYLAND_DISPLAY, XDG_RUNTIME_DIR, DISPLAY
        view = sway.wait_for_view("^Lumetra$")    # a node of swaymsg -t get_tree
        x, y, w, h = content_rect(view)           # the client area in layout pixels
        pointer = sway.pointer()                  # one virtual pointer for the whole run
        pointer.move_to(x + 150, y + 150); pointer.press(); pointer.release()
        with sway.hold_keys("shift"):             # Shift down (wtype) until the block ends
            ...
        picture = sway.screenshot((x, y, w, h))   # lumetra_e2e.Image, through grim
        sway.kill_view('title="Lumetra"')         # the compositor's close

sway will not run as root: as root it runs as the user `nobody` (uid and gid 65534) through
setpriv, in a runtime directory of its own that this user owns with mode 0700; root's clients
reach it as they reach anything. The virtual pointer client is $LUMETRA_VIRTUAL_POINTER
(tests/support/virtual-pointer) unless named."""

import json
import os
import re
import shutil
import subprocess
import types

from .lumetra_compositor import DESKTOP_CONFIG, Compositor, LineClient, Window, crop
from .lumetra_e2e import DEFAULT_TIMEOUT, WaitTimeout, XServer, parse_ppm, scaled, wait_until

COMPOSITOR_UID = 65534  # nobody, when started by root
OUTPUT = "HEADLESS-1"
# What wlroots logs when it has no memory to give an output buffers.
ALLOCATION_FAILURE = "Failed to allocate buffer"


def sway_missing():
    """Why sway cannot run here (its programs are absent), or None."""
    for program in ("sway", "swaymsg"):
        if shutil.which(program) is None:
            return "%s is not installed" % program
    return None


def content_rect(view):
    """(x, y, width, height) in layout pixels of a view's client area, without sway's border and
    title bar."""
    rect, window = view["rect"], view["window_rect"]
    return (rect["x"] + window["x"], rect["y"] + window["y"], window["width"], window["height"])


def waiting_on_stdin(pid):
    """True once the process sleeps in read(2) on its standard input (Linux's
    /proc/PID/syscall: the number, then the arguments)."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    return len(fields) >= 2 and fields[0] == "0" and int(fields[1], 16) == 0


def walk_views(node):
    """The tree's leaves that show a client (xdg_shell or xwayland), tiled or floating."""
    if node.get("shell") is not None:
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk_views(child)


class Sway(Compositor):
    """sway on the headless backend with the pixman renderer, one output of `size` pixels at
    `scale` (so size / scale layout pixels), for as long as the `with` block runs. Floating
    windows get no border, so a screenshot of a client area holds only the client's pixels; the
    output's background is lumetra_compositor's DESKTOP. `config` adds lines to sway's
    configuration."""

    name = "sway"
    session_bus = False

    def __init__(self, size=(800, 600), scale=1, xwayland=True, config=()):
        super().__init__(scale)
        self.size = size
        self.xwayland = xwayland
        self.config = list(config)
        self.wayland_display = None  # the socket sway names at its start
        self.ipc_socket = None
        self.display = None
        self._pointers = []
        self._output_scales = []  # (rect, scale, name) of each output once they changed

    # The compositor's user: nobody when started by root, else the user running the tests.

    def _as_compositor_user(self, args):
        if os.geteuid() != 0:
            return list(args)
        return ["setpriv", "--reuid=%d" % COMPOSITOR_UID, "--regid=%d" % COMPOSITOR_UID,
                "--clear-groups"] + list(args)

    def service_env(self, extra=None):
        # Only what sway needs: the test's own variables (LD_PRELOAD, sanitizer options) are
        # for the programs under test, not for the compositor and its Xwayland.
        env = {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        env.update(extra or {})
        return super().service_env(env)

    def _start(self):
        lines = ["output %s resolution %dx%d scale %s" % (OUTPUT, self.size[0], self.size[1],
                                                          self.scale),
                 "default_floating_border none",
                 "output * bg %s solid_color" % DESKTOP_CONFIG,
                 "xwayland %s" % ("enable" if self.xwayland else "disable")] + self.config
        config = os.path.join(self.runtime_dir, "config")
        with open(config, "w") as f:
            f.write("\n".join(lines) + "\n")
        if os.geteuid() == 0:
            for path in (self.runtime_dir, config):
                os.chown(path, COMPOSITOR_UID, COMPOSITOR_UID)
        # The group holds Xwayland too.
        sway = self.spawn(self.name, self._as_compositor_user(["sway", "-c", config]))

        def sockets():
            if sway.poll() is not None:
                raise RuntimeError("sway exited at start (%d): %s"
                                   % (sway.returncode, self.log()[-2000:]))
            names = os.listdir(self.runtime_dir)
            ipc = [n for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
            wayland = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
            return (ipc[0], wayland[0]) if ipc and wayland else None
        ipc, self.wayland_display = wait_until(sockets, what="sway's sockets")
        self.ipc_socket = os.path.join(self.runtime_dir, ipc)

        def outputs():
            try:
                return json.loads(self.swaymsg("-t", "get_outputs", "--raw", check=False))
            except ValueError:
                return None
        rect = wait_until(outputs, what="sway's output")[0]["rect"]
        self.layout = (rect["width"], rect["height"])
        wait_until(self._renders, what="sway to render its output")

    # Outputs changed while clients run, as in a desktop's display settings.

    def set_scale(self, scale, output=OUTPUT):
        """The output's scale, changed at once; returns once sway has it (sway 1.7 tells clients
        the next integer, having no fractional-scale protocol)."""
        self.swaymsg("output", output, "scale", str(scale))
        wait_until(lambda: self._output(output)["scale"] == float(scale),
                   what="sway to take scale %s on %s" % (scale, output))
        self._read_layout()
        if output == OUTPUT:
            self.scale = scale

    def add_output(self, scale):
        """A second headless output, as large as the first and right of it, at `scale`; returns
        its name once sway shows it."""
        before = {o["name"] for o in self.outputs()}
        # The first output stays at the layout's origin, where pointer positions count from.
        self.swaymsg("output", OUTPUT, "position", "0", "0")
        self.swaymsg("create_output")
        name = wait_until(lambda: [o["name"] for o in self.outputs() if o["name"] not in before],
                          what="sway to make an output")[0]
        self.swaymsg("output", name, "resolution", "%dx%d" % tuple(self.size), "position",
                     str(self.layout[0]), "0", "scale", str(scale))
        wait_until(lambda: self._output(name)["scale"] == float(scale)
                   and self._output(name)["rect"]["x"] == self.layout[0],
                   what="sway to place %s" % name)
        self._read_layout()
        return name

    def _output(self, name):
        return [o for o in self.outputs() if o["name"] == name][0]

    def _read_layout(self):
        # The layout spans every output; a capture takes the scale of the output it is on.
        rects = [(o["rect"], o["scale"], o["name"]) for o in self.outputs() if o.get("active")]
        self.layout = (max(r["x"] + r["width"] for r, _, _ in rects),
                       max(r["y"] + r["height"] for r, _, _ in rects))
        self._output_scales = rects

    def _renders(self):
        # Without buffers for its output (no /dev/shm, say) sway runs on but never shows a
        # window: every test would wait out its deadlines for views that never come.
        try:
            self.screenshot((0, 0, 1, 1))
            return True
        except subprocess.CalledProcessError:
            if ALLOCATION_FAILURE in self.log():
                raise RuntimeError("sway cannot allocate buffers for its output: %s"
                                   % self.log()[-2000:]) from None
            return False

    def stop(self):
        super().stop()
        self._pointers = []

    def client_settings(self):
        """sway's IPC socket and, once x_display() started Xwayland, DISPLAY."""
        settings = {"SWAYSOCK": self.ipc_socket}
        if self.display is not None:
            settings["DISPLAY"] = self.display
        return settings

    # IPC

    def swaymsg(self, *args, check=True):
        return self.run("swaymsg", *args, check=check)

    def tree(self):
        return json.loads(self.swaymsg("-t", "get_tree", "--raw"))

    def outputs(self):
        return json.loads(self.swaymsg("-t", "get_outputs", "--raw"))

    def views(self, title=None):
        """The views whose title matches the regular expression `title` (all when None)."""
        return [v for v in walk_views(self.tree())
                if title is None or re.search(title, v.get("name") or "")]

    def wait_for_view(self, title, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: self.views(title), timeout, "a view titled %r" % title)[-1]

    def info(self, rect):
        """The view whose client area is `rect` (x, y, width, height) now, with x, y, width and
        height as XServer.info gives them and `viewable` for sway's `visible`, or None when no
        view's client area is there."""
        for view in self.views():
            if content_rect(view) == tuple(rect):
                x, y, width, height = content_rect(view)
                return types.SimpleNamespace(x=x, y=y, width=width, height=height,
                                             viewable=view["visible"], view=view)
        return None

    def main_window(self, title, client=None, timeout=DEFAULT_TIMEOUT):
        """The newest view whose title matches `title`, as lumetra_compositor's Window, with
        sway's `shell` and `view` beside."""
        view = self.wait_for_view(title, timeout)
        return Window(content_rect(view), title=view["name"], app_id=view.get("app_id"),
                      shell=view["shell"], view=view)

    def windows(self, title):
        return self.views(title)

    def close_window(self, window):
        self.kill_view('title="%s"' % window.title)

    def touch(self):
        return None

    def missing(self, feature):
        return {"touch": "sway 1.7 has no protocol for a virtual touch screen",
                "fractional scale": "sway 1.7 offers no wp_fractional_scale_v1",
                "title bar": "sway draws the title bar itself (xdg-decoration)"}.get(feature)

    def ready_seat(self):
        """A pointer and a keyboard on the seat before the first client, as on a desktop: a
        client that binds the seat's pointer after the pointer came over its surface hears of
        it only at the next motion, and a keyboard that appears after the window took the
        focus never enters it."""
        self.pointer()
        keyboard = self.hold_keys()
        keyboard.__enter__()
        self.on_stop(lambda: keyboard.__exit__(None, None, None))

    def kill_view(self, criteria):
        """Asks the views that match sway's `criteria` (e.g. 'title="Lumetra"') to close, as the
        compositor's own close does."""
        self.swaymsg("[%s] kill" % criteria)

    # Xwayland

    def x_display(self):
        """Xwayland's DISPLAY (sway starts it on the first X connection), open to this user, with
        an invisible pointer over X windows that define no cursor of their own."""
        if self.display is not None:
            return self.display
        if not self.xwayland:
            raise RuntimeError("this sway runs without Xwayland")
        answer = os.path.join(self.runtime_dir, "display")
        self.swaymsg("exec", "echo $DISPLAY > %s.part && mv %s.part %s" % (answer, answer, answer))

        def named():
            if not os.path.exists(answer):
                return None
            with open(answer) as f:
                return f.read().strip()
        display = wait_until(named, what="sway to name Xwayland's display")
        if os.geteuid() == 0:
            # Xwayland runs as the compositor's user and lets in only that user.
            done = subprocess.run(self._as_compositor_user(["xhost", "+si:localuser:root"]),
                                  env=self.service_env({"DISPLAY": display}),
                                  capture_output=True, text=True,
                                  timeout=scaled(DEFAULT_TIMEOUT * 2))
            if done.returncode != 0:
                raise RuntimeError("xhost failed on %s (%d): %s\n%s"
                                   % (display, done.returncode, done.stderr, self.log()[-2000:]))
        self.display = display
        self._blank_x_cursor()
        return display

    def _blank_x_cursor(self):
        # X windows that define no cursor show the root window's, and on the headless backend
        # sway draws the cursor into the output that grim captures: an invisible one keeps
        # screenshots to the client's own pixels, as an X server's window dumps are.
        blank = os.path.join(self.runtime_dir, "blank.xbm")
        with open(blank, "w") as f:
            f.write("#define blank_width 1\n#define blank_height 1\n#define blank_x_hot 0\n"
                    "#define blank_y_hot 0\nstatic unsigned char blank_bits[] = {\n  0x00};\n")
        self.run("xsetroot", "-cursor", blank, blank)

    # Input

    def pointer(self, binary=None):
        """The first virtual pointer device on the seat (made at the first call), or a new one
        from `binary`; closed when the compositor stops."""
        if binary is None and self._pointers:
            return self._pointers[0]
        pointer = VirtualPointer(self, binary or os.environ["LUMETRA_VIRTUAL_POINTER"])
        self._pointers.append(pointer)
        self.on_stop(pointer.close)
        return pointer

    def move_pointer(self, rect, x, y):
        """Moves the first pointer that pointer() made (making one if none) to (x, y) from the
        top left corner of `rect` (x, y, ...), as XServer.move_pointer does in a window."""
        pointer = self._pointers[0] if self._pointers else self.pointer()
        pointer.move_to(rect[0] + x, rect[1] + y)

    def hold_keys(self, *modifiers):
        """A context in which the modifiers (wtype's names: shift, ctrl, alt, logo, ...) are held
        on a virtual keyboard, sent to the focused view. Entering returns once wtype has sent
        them and waits on its standard input; what comes after reaches the client after them."""
        return KeyHold(self, modifiers)

    # Pixels

    def screenshot(self, rect=None):
        """The composited output's pixels in (x, y, width, height) of the layout, or all of it,
        at the output's scale (a scale 2 output gives twice the width and height)."""
        args = ["grim", "-t", "ppm"]
        output = self._output_at(rect) if rect is not None else None
        if output is not None and output[1] != int(output[1]):
            # grim resamples a rectangle at a fractional scale, blending its last column and row
            # with what lies beyond: the output is taken whole, as it shows, and cut.
            origin, scale, name = output
            picture = self._grim(args + ["-o", name])
            x, y = (round((v - o) * scale) for v, o in zip(rect[:2], (origin["x"], origin["y"])))
            return crop(picture, (x, y, round(rect[2] * scale), round(rect[3] * scale)))
        if rect is not None:
            args += ["-g", "%d,%d %dx%d" % tuple(rect)]
            if output is not None:
                args += ["-s", str(output[1])]
        return self._grim(args)

    def _grim(self, args):
        done = subprocess.run(args + ["-"], env=self.env(), capture_output=True,
                              timeout=scaled(DEFAULT_TIMEOUT), check=True)
        return parse_ppm(done.stdout)

    def _output_at(self, rect):
        """(rect, scale, name) of the output that `rect` of the layout starts on, once the
        outputs changed (None before)."""
        for output in self._output_scales:
            r = output[0]
            if r["x"] <= rect[0] < r["x"] + r["width"] and r["y"] <= rect[1] < r["y"] + r["height"]:
                return output
        return None

    # XServer's waits on pictures, with a rectangle of the layout where it takes a window:
    # wait_for_picture(rect, predicate, what, timeout), wait_for_change(rect, previous, ...).
    capture = screenshot
    wait_for_picture = XServer.wait_for_picture
    wait_for_change = XServer.wait_for_change


class VirtualPointer(LineClient):
    """A pointer device of the compositor's seat (tests/support/virtual-pointer), connected for
    its whole life: each step returns once the compositor has handled it. Coordinates are layout
    pixels."""

    def __init__(self, sway, binary):
        super().__init__(sway, [binary])
        self.sway = sway

    def move_to(self, x, y):
        width, height = self.sway.layout
        self.send("move %d %d %d %d" % (x, y, width, height))

    def move_by(self, dx, dy):
        self.send("by %s %s" % (dx, dy))

    def press(self, button="left"):
        self.send("press %s" % button)

    def release(self, button="left"):
        self.send("release %s" % button)


class KeyHold:
    """wtype holding modifiers until its standard input closes (`wtype -M MOD - -m MOD`)."""

    def __init__(self, sway, modifiers):
        self.sway = sway
        self.modifiers = modifiers
        self._process = None

    def __enter__(self):
        args = ["wtype"]
        for modifier in self.modifiers:
            args += ["-M", modifier]
        args.append("-")
        for modifier in reversed(self.modifiers):
            args += ["-m", modifier]
        self._process = subprocess.Popen(args, env=self.sway.env(), stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wait_until(lambda: waiting_on_stdin(self._process.pid) or self._process.poll() is not None,
                   what="wtype to hold %s" % "+".join(self.modifiers))
        return self

    def __exit__(self, *exc):
        self._process.stdin.close()
        try:
            status = self._process.wait(timeout=scaled(DEFAULT_TIMEOUT))
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
            raise WaitTimeout("wtype did not release %s" % ", ".join(self.modifiers))
        finally:
            error = self._process.stderr.read().decode(errors="replace").strip()
            self._process.stderr.close()
        if status != 0 and exc[0] is None:
            raise RuntimeError("wtype failed (%d): %s" % (status, error))
        return False
