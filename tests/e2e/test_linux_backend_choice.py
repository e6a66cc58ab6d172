# SPDX-License-Identifier: MIT
"""Which backend the Linux viewer starts on: Wayland when WAYLAND_DISPLAY names a compositor that
answers, X11 otherwise (WAYLAND_DISPLAY unset, or naming no compositor), and whichever
LUMETRA_PLATFORM (x11, wayland) forces. The viewer is $LUMETRA_BINARY; each case starts a
headless sway (with Xwayland) or a private Xvfb, or both. Exits with status 77 (skipped) where
sway is not installed."""

import os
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
