# SPDX-License-Identifier: MIT
"""A Linux viewer built without its Wayland side (LUMETRA_BUILD_WAYLAND=OFF): it configures and
builds with no pkg-config at all, so none of the Wayland, EGL, xkbcommon or libdecor development
packages is needed; it builds no Wayland module; forced to Wayland it says it has none and ends
with status 1; left to choose, it starts on X11 and closes with status 0. The sources are
$LUMETRA_SOURCE_DIR."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.lumetra_e2e import Program, XServer, scaled  # noqa: E402

SOURCE_DIR = os.environ["LUMETRA_SOURCE_DIR"]
JOBS = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 2))


class X11OnlyBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.TemporaryDirectory()
        build = cls.tree.name
        configure = subprocess.run(
            ["cmake", "-S", SOURCE_DIR, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
             "-DLUMETRA_BUILD_WAYLAND=OFF", "-DLUMETRA_BUILD_TESTS=OFF",
             "-DLUMETRA_BUILD_BENCHMARKS=OFF", "-DPKG_CONFIG_EXECUTABLE=/nonexistent/pkg-config"],
            capture_output=True, text=True, timeout=scaled(120))
        if configure.returncode != 0:
            raise AssertionError("configure failed:\n" + configure.stdout + configure.stderr)
        built = subprocess.run(["cmake", "--build", build, "-j", JOBS, "--target", "lumetra"],
                               capture_output=True, text=True, timeout=scaled(600))
        if built.returncode != 0:
            raise AssertionError("build failed:\n" + built.stdout[-4000:] + built.stderr)
        cls.viewer = os.path.join(build, "lumetra")

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def test_no_wayland_module_is_built(self):
        modules = [name for name in os.listdir(self.tree.name) if name.startswith("lumetra-")]
        self.assertEqual(modules, [])

    def test_forced_wayland_says_the_viewer_has_none(self):
        env = dict(os.environ, LUMETRA_PLATFORM="wayland", WAYLAND_DISPLAY="wayland-0")
        done = subprocess.run([self.viewer], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=scaled(10))
        self.assertEqual((done.returncode, done.stderr),
                         (1, "lumetra: cannot load the Wayland backend: "
                             "this lumetra was built without it\n"))

    def test_the_session_choice_starts_on_x11(self):
        with XServer() as x:
            # A session that names a compositor: without a Wayland side the viewer goes to X11.
            app = Program(x, [self.viewer], env={"WAYLAND_DISPLAY": "wayland-0",
                                                 "LUMETRA_PLATFORM": ""})
            window = x.wait_for_window("^Lumetra$")
            x.close(window)
            self.assertEqual(app.wait(timeout=10), 0, app.stderr())


if __name__ == "__main__":
    unittest.main()
