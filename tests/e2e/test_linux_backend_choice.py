# SPDX-License-Identifier: MIT
"""Which backend the Linux viewer starts on: Wayland when WAYLAND_DISPLAY names a compositor that
answers, X11 otherwise (WAYLAND_DISPLAY unset, or naming no compositor, or the Wayland side's
libraries not loadable), and whichever LUMETRA_PLATFORM (x11, wayland) forces; and what each
maps: a viewer on X11 none of the Wayland side's libraries, one on Wayland no cairo or pango
until it shows a message box. The viewer is $LUMETRA_BINARY; each case starts a headless sway
(with Xwayland) or a private Xvfb, or both. Exits with status 77 (skipped) where sway is not
installed."""

import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import lumetra_sway  # noqa: E402
from lumetra_e2e import Program, XServer  # noqa: E402
from lumetra_sway import Sway  # noqa: E402
from test_viewer import SKIPPED  # noqa: E402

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
# The sanitizer runs preload a library that keeps whatever was opened mapped to the end.
KEEPS_LIBRARIES = "keep-dlopened" in os.environ.get("LD_PRELOAD", "")


def mapped(program, pattern):
    """The files that match `pattern` among those mapped in the running program, sorted."""
    with open("/proc/%d/maps" % program.process.pid) as maps:
        paths = {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}
    return sorted(path for path in paths if pattern.search(path))


def unloadable_wayland_client():
    """An LD_LIBRARY_PATH folder where libwayland-client.so.0 is an empty file, which the loader
    finds first and cannot load, as on a system where the library is broken or missing."""
    folder = tempfile.mkdtemp(prefix="lumetra-no-wayland-")
    open(os.path.join(folder, "libwayland-client.so.0"), "w").close()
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
        app = Program(sway, [BINARY], env={"LD_LIBRARY_PATH": folder, "LUMETRA_PLATFORM": "wayland"})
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
                          ("WAYLAND_DISPLAY set, XDG_RUNTIME_DIR not", {"WAYLAND_DISPLAY": NOWHERE}),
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
                x.close(window)
                self.assertEqual(app.wait(timeout=5.0), 0, app.stderr())

    def test_forced_wayland_without_a_compositor_says_so_and_ends_with_1(self):
        x = XServer()
        x.start()
        self.addCleanup(x.stop)
        app = Program(x, [BINARY], env={"WAYLAND_DISPLAY": NOWHERE, "LUMETRA_PLATFORM": "wayland"})
        self.assertEqual(app.wait(timeout=10.0), 1)
        self.assertEqual(app.stderr(),
                         'lumetra: cannot connect to the Wayland compositor "%s"\n' % NOWHERE)
        self.assertEqual(x.windows(MAIN, visible=False), [], "it fell back to X11")


def main(argv):
    missing = lumetra_sway.sway_missing()
    if missing:
        print("skipped: %s" % missing)
        sys.exit(SKIPPED)
    unittest.main(argv=argv)


if __name__ == "__main__":
    main(sys.argv)
