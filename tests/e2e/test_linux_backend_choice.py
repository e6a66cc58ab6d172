# SPDX-License-Identifier: MIT
"""Which backend the Linux viewer starts on: Wayland when WAYLAND_DISPLAY names a compositor that
answers, X11 otherwise (WAYLAND_DISPLAY unset, or naming no compositor, or the Wayland side's
libraries not loadable), and whichever LUMETRA_PLATFORM (x11, wayland) forces; and what each
maps: a viewer on X11 none of the Wayland side's libraries, one on Wayland none of the X11 side's,
and no cairo or pango until it shows a message box; and what it says where X11's libraries cannot
be loaded. The viewer is $LUMETRA_BINARY; each case starts a headless sway (with Xwayland) or a
private Xvfb, or both. Exits with status 77 (skipped) where sway is not installed."""

import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness import lumetra_sway  # noqa: E402
from harness.lumetra_e2e import (DEFAULT_TIMEOUT, Program, XServer, promised, scaled,  # noqa: E402
                                 skip)
from harness.lumetra_sway import Sway  # noqa: E402
from harness.procfs import mapped_files  # noqa: E402

BINARY = os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")
MAIN = "^Lumetra$"
NOWHERE = "lumetra-no-compositor-here"

# The libraries of the Wayland side, as /proc/PID/maps names them: the backend's modules and what
# they link or load (the message box's text and drawing last).
WAYLAND_SIDE = re.compile(r"/(lumetra-wayland[^/]*\.so|libwayland-[a-z]+\.so[.0-9]*|libEGL[^/]*"
                          r"|libxkbcommon\.so[.0-9]*|libdecor[^/]*|libcairo[^/]*|libpango[^/]*"
                          r"|libharfbuzz[^/]*|libfontconfig[^/]*)$")
MESSAGE_BOX_SIDE = re.compile(r"/(lumetra-wayland-messagebox\.so|libcairo[^/]*|libpango[^/]*"
                              r"|libharfbuzz[^/]*)$")
# The libraries of the X11 side: the backend's module, Xlib and GLX, and what GLX's driver links.
# libxcb, libX11-xcb and their extensions are not among them: Mesa's EGL links them itself, for
# every EGL client alike.
X11_SIDE = re.compile(r"/(lumetra-x11\.so|libX11\.so[.0-9]*|libGLX[^/]*|libXext\.so[.0-9]*"
                      r"|libXfixes\.so[.0-9]*|libXxf86vm\.so[.0-9]*|libxcb-glx\.so[.0-9]*)$")
# The sanitizer runs preload a library that keeps whatever was opened mapped to the end.
KEEPS_LIBRARIES = "keep-dlopened" in os.environ.get("LD_PRELOAD", "")


def mapped(program, pattern):
    """The files that match `pattern` among those mapped in the running program, sorted."""
    return sorted(path for path in mapped_files(program.process.pid) if pattern.search(path))


class SilentCompositor:
    """A socket in a runtime directory of its own that takes every connection and never answers,
    as a hung compositor does: WAYLAND_DISPLAY=NAME with env()."""

    NAME = "wayland-silent"

    def __init__(self, test):
        self.runtime_dir = tempfile.mkdtemp(prefix="lumetra-silent-")
        test.addCleanup(shutil.rmtree, self.runtime_dir, True)
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        test.addCleanup(self._socket.close)
        self._socket.bind(os.path.join(self.runtime_dir, self.NAME))
        self._socket.listen(8)
        self._taken = []
        test.addCleanup(lambda: [c.close() for c in self._taken])
        threading.Thread(target=self._take, daemon=True).start()

    def _take(self):
        while True:
            try:
                self._taken.append(self._socket.accept()[0])
            except OSError:
                return

    def env(self):
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": self.NAME}


def without_display(env):
    """A run of the viewer with no X server nor compositor but those `env` names: its exit
    status and standard error."""
    full = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    full.update(env)
    done = subprocess.run([BINARY], env=full, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=scaled(DEFAULT_TIMEOUT))
    return done.returncode, done.stderr


def unloadable_wayland_client():
    """An LD_LIBRARY_PATH folder where libwayland-client.so.0 is an empty file, which the loader
    finds first and cannot load, as on a system where the library is broken or missing."""
    return unloadable("libwayland-client.so.0")


def unloadable(library):
    """An LD_LIBRARY_PATH folder where `library` is an empty file (see above)."""
    folder = tempfile.mkdtemp(prefix="lumetra-no-library-")
    open(os.path.join(folder, library), "w").close()
    return folder


class UnderSway(unittest.TestCase):
    """sway with its Xwayland: both backends could start; the choice shows in the shell sway
    names for the window."""

    def start(self, env):
        sway = Sway(xwayland=True)
        sway.start()
        self.addCleanup(sway.stop)
        sway.x_display()
        app = Program(sway, [BINARY], env=env)
        view = sway.wait_for_view(MAIN, timeout=20)
        sway.kill_view('title="Lumetra"')
        self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())
        return view["shell"], app.stderr()

    def test_the_shell_of_the_window(self):
        for name, env, shell in [
                ("WAYLAND_DISPLAY set: Wayland", {}, "xdg_shell"),
                ("forced Wayland", {"LUMETRA_PLATFORM": "wayland"}, "xdg_shell"),
                ("forced X11", {"LUMETRA_PLATFORM": "x11"}, "xwayland"),
                ("an empty LUMETRA_PLATFORM decides nothing", {"LUMETRA_PLATFORM": ""},
                 "xdg_shell")]:
            with self.subTest(name):
                self.assertEqual(self.start(env), (shell, ""))

    def test_without_the_wayland_libraries_the_session_gets_x11_silently(self):
        folder = unloadable_wayland_client()
        self.addCleanup(shutil.rmtree, folder)
        self.assertEqual(self.start({"LD_LIBRARY_PATH": folder}), ("xwayland", ""))

    def test_forced_wayland_without_its_libraries_says_which_on_one_line_and_ends_with_1(self):
        folder = unloadable_wayland_client()
        self.addCleanup(shutil.rmtree, folder)
        sway = Sway(xwayland=True)
        sway.start()
        self.addCleanup(sway.stop)
        sway.x_display()
        app = Program(sway, [BINARY],
                      env={"LD_LIBRARY_PATH": folder, "LUMETRA_PLATFORM": "wayland"})
        self.assertEqual(app.wait(timeout=10.0), 1)
        self.assertRegex(app.stderr(), r"\Alumetra: cannot load the Wayland backend: "
                                       r"[^\n]*libwayland-client\.so\.0[^\n]*\n\Z")
        self.assertEqual(sway.views(MAIN), [], "it fell back to X11")

    def test_on_wayland_the_message_box_libraries_wait_for_a_message_box(self):
        sway = Sway()
        sway.start()
        self.addCleanup(sway.stop)
        app = Program(sway, [BINARY])
        sway.wait_for_view(MAIN, timeout=20)
        self.assertIn(os.path.join(os.path.dirname(os.path.realpath(BINARY)), "lumetra-wayland.so"),
                      mapped(app, WAYLAND_SIDE))
        self.assertEqual(mapped(app, MESSAGE_BOX_SIDE), [])
        sway.kill_view('title="Lumetra"')
        self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())

    def test_on_wayland_no_x11_side_library_is_mapped(self):
        sway = Sway()
        sway.start()
        self.addCleanup(sway.stop)
        app = Program(sway, [BINARY])
        sway.wait_for_view(MAIN, timeout=20)
        self.assertEqual(mapped(app, X11_SIDE), [])
        sway.kill_view('title="Lumetra"')
        self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())

    def test_an_unknown_lumetra_platform_is_reported_and_ignored(self):
        shell, stderr = self.start({"LUMETRA_PLATFORM": "mir"})
        self.assertEqual(shell, "xdg_shell")
        self.assertEqual(stderr, "lumetra: LUMETRA_PLATFORM=mir is neither x11 nor wayland; "
                                 "ignored\n")


class OnXvfb(unittest.TestCase):
    """A private Xvfb and no Wayland compositor for the viewer."""

    def x_window_for(self, env):
        x = XServer()
        x.start()
        self.addCleanup(x.stop)
        app = Program(x, [BINARY], env=env)
        window = x.wait_for_window(MAIN, timeout=20)
        x.close(window)
        self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())
        return app.stderr()

    def test_x11_without_a_compositor(self):
        runtime_dir = tempfile.mkdtemp(prefix="lumetra-runtime-")
        self.addCleanup(os.rmdir, runtime_dir)
        for name, env in [("WAYLAND_DISPLAY unset", {}),
                          ("WAYLAND_DISPLAY naming no compositor",
                           {"WAYLAND_DISPLAY": NOWHERE, "XDG_RUNTIME_DIR": runtime_dir}),
                          ("WAYLAND_DISPLAY set, XDG_RUNTIME_DIR not",
                           {"WAYLAND_DISPLAY": NOWHERE}),
                          ("forced X11 with a compositor named",
                           {"WAYLAND_DISPLAY": NOWHERE, "LUMETRA_PLATFORM": "x11"})]:
            with self.subTest(name):
                self.assertEqual(self.x_window_for(env), "")

    def test_on_x11_no_wayland_side_library_is_mapped(self):
        runtime_dir = tempfile.mkdtemp(prefix="lumetra-runtime-")
        self.addCleanup(os.rmdir, runtime_dir)
        for name, env in [("WAYLAND_DISPLAY unset", {}),
                          ("the Wayland side tried, and no compositor",
                           {"WAYLAND_DISPLAY": NOWHERE, "XDG_RUNTIME_DIR": runtime_dir})]:
            with self.subTest(name):
                if env and KEEPS_LIBRARIES:
                    self.skipTest("this run keeps every library it opened mapped")
                x = XServer()
                x.start()
                self.addCleanup(x.stop)
                app = Program(x, [BINARY], env=env)
                window = x.wait_for_window(MAIN, timeout=20)
                self.assertEqual(mapped(app, WAYLAND_SIDE), [])
                # The X11 side is, from its module beside the viewer.
                self.assertIn(os.path.join(os.path.dirname(os.path.realpath(BINARY)),
                                           "lumetra-x11.so"), mapped(app, X11_SIDE))
                x.close(window)
                self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())

    def test_without_the_x11_libraries_x11_says_which_on_one_line_and_ends_with_1(self):
        folder = unloadable("libX11.so.6")
        self.addCleanup(shutil.rmtree, folder)
        x = XServer()
        x.start()
        self.addCleanup(x.stop)
        app = Program(x, [BINARY], env={"LD_LIBRARY_PATH": folder})
        self.assertEqual(app.wait(timeout=10.0), 1)
        self.assertRegex(app.stderr(), r"\Alumetra: cannot load the X11 backend: "
                                       r"[^\n]*libX11\.so\.6[^\n]*\n\Z")
        self.assertEqual(x.windows(MAIN, visible=False), [])

    def test_forced_wayland_without_a_compositor_says_so_and_ends_with_1(self):
        x = XServer()
        x.start()
        self.addCleanup(x.stop)
        runtime_dir = tempfile.mkdtemp(prefix="lumetra-runtime-")
        self.addCleanup(os.rmdir, runtime_dir)
        app = Program(x, [BINARY], env={"WAYLAND_DISPLAY": NOWHERE, "LUMETRA_PLATFORM": "wayland",
                                        "XDG_RUNTIME_DIR": runtime_dir})
        self.assertEqual(app.wait(timeout=10.0), 1)
        self.assertEqual(app.stderr(),
                         'lumetra: cannot connect to the Wayland compositor "%s"\n' % NOWHERE)
        self.assertEqual(x.windows(MAIN, visible=False), [], "it fell back to X11")


class NoBackend(unittest.TestCase):
    """What the viewer says where it cannot start: one line naming every attempt, status 1."""

    def test_one_line_names_each_backend_tried(self):
        silent = SilentCompositor(self)
        empty = tempfile.mkdtemp(prefix="lumetra-runtime-")
        self.addCleanup(os.rmdir, empty)
        for name, env, line in [
                ("a compositor named that is not there, and no DISPLAY",
                 {"WAYLAND_DISPLAY": NOWHERE, "XDG_RUNTIME_DIR": empty},
                 'cannot connect to the Wayland compositor "%s"; X11: DISPLAY is not set'
                 % NOWHERE),
                ("a compositor that does not answer, and no DISPLAY", silent.env(),
                 'the Wayland compositor "%s" did not answer within 2 s; X11: DISPLAY is not set'
                 % SilentCompositor.NAME),
                ("forced Wayland, XDG_RUNTIME_DIR unset",
                 {"LUMETRA_PLATFORM": "wayland", "WAYLAND_DISPLAY": NOWHERE, "XDG_RUNTIME_DIR": ""},
                 'XDG_RUNTIME_DIR is not set, where the Wayland compositor "%s" would be'
                 % NOWHERE),
                ("forced Wayland, WAYLAND_DISPLAY unset",
                 {"LUMETRA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": empty},
                 'WAYLAND_DISPLAY is not set, and no Wayland compositor is at "wayland-0"'),
                ("forced Wayland, neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR set",
                 {"LUMETRA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": ""},
                 "neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR is set"),
                ("forced Wayland, a compositor that does not answer",
                 dict(silent.env(), LUMETRA_PLATFORM="wayland"),
                 'the Wayland compositor "%s" did not answer within 2 s' % SilentCompositor.NAME)]:
            with self.subTest(name):
                self.assertEqual(without_display(env), (1, "lumetra: %s\n" % line))


class UnansweringCompositor(unittest.TestCase):
    """A compositor that takes the connection and never answers: the viewer waits 2 s for it."""

    def test_the_session_falls_back_to_x11_with_one_line(self):
        silent = SilentCompositor(self)
        x = XServer()
        x.start()
        self.addCleanup(x.stop)
        app = Program(x, [BINARY], env=silent.env())
        window = x.wait_for_window(MAIN, timeout=20)
        x.close(window)
        self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())
        self.assertEqual(app.stderr(), 'lumetra: the Wayland compositor "%s" did not answer '
                                       "within 2 s; using X11\n" % SilentCompositor.NAME)

    def test_forced_wayland_ends_with_1_once_2_s_have_passed(self):
        silent = SilentCompositor(self)
        started = time.monotonic()
        status, _ = without_display(dict(silent.env(), LUMETRA_PLATFORM="wayland"))
        self.assertEqual(status, 1)
        self.assertGreaterEqual(time.monotonic() - started, 2.0)
        self.assertLessEqual(time.monotonic() - started, promised(2.0) + 1.0)


def main(argv):
    missing = lumetra_sway.sway_missing()
    if missing:
        skip(missing)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main(sys.argv)
