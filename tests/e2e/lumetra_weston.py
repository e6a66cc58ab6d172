# SPDX-License-Identifier: MIT
"""weston (the reference Wayland compositor) for end-to-end tests of native clients. It offers no
xdg-decoration, so clients draw their own title bars (libdecor).

    weston = Weston(test)                     # headless: no seat, pictures through
    shot = weston.screenshot()                # weston-screenshooter (which --debug allows)
    weston = Weston(test, scale=2)            # an output at scale 2
    weston = Weston(test, x_server=xvfb)      # a window of an Xvfb (the x11 backend): its seat
    weston.click(x, y)                        # takes the X server's pointer, so xdotool clicks
                                              # reach clients; pictures of the Xvfb's screen
    app = Program(weston, [binary])           # lumetra_e2e.Program; weston.env() for its
                                              # WAYLAND_DISPLAY and XDG_RUNTIME_DIR

Standard library only, with weston, weston-screenshooter and ImageMagick's convert (headless),
xdotool and xwd (on an X server). Everything stops with the test (its cleanups)."""

import os
import shutil
import signal
import subprocess
import tempfile

from lumetra_e2e import DEFAULT_TIMEOUT, parse_xwd, scaled, wait_until
from lumetra_sway import parse_ppm

SOCKET = "wayland-lumetra"
SIZE = (1024, 768)
# The screen of an X server for weston to run on: larger than the output, so that the pointer can
# start outside weston's window and enter it (weston follows the X pointer from its first
# EnterNotify; a pointer that was inside from the start stayed at the output's corner).
X_SCREEN = "%dx%dx24" % (SIZE[0] + 64, SIZE[1] + 64)


def weston_missing():
    """Why weston cannot run here, or None."""
    return None if shutil.which("weston") else "weston is not installed"


class Weston:
    """weston for as long as the test runs, one output of SIZE logical pixels at `scale`:
    headless, or on `x_server` (a lumetra_e2e.XServer with a screen of X_SCREEN), whose screen
    then shows the output at its top-left corner."""

    def __init__(self, test, scale=1, x_server=None):
        self.scale = scale
        self.x_server = x_server
        self.runtime_dir = tempfile.mkdtemp(prefix="lumetra-weston-")
        test.addCleanup(shutil.rmtree, self.runtime_dir, True)
        self._log = tempfile.TemporaryFile()
        test.addCleanup(self._log.close)
        self._programs = []
        if x_server is None:
            backend = ["--backend=headless-backend.so", "--debug"]
            compositor_env = self._own_env()
        else:
            backend = ["--backend=x11-backend.so"]
            x_server.xdotool("mousemove", SIZE[0] + 32, SIZE[1] + 32)
            compositor_env = self._own_env({"DISPLAY": x_server.display})
        self._process = subprocess.Popen(
            ["weston"] + backend + ["--use-pixman", "--socket=" + SOCKET,
                                    "--width=%d" % SIZE[0], "--height=%d" % SIZE[1],
                                    "--scale=%d" % scale, "--idle-time=0"],
            env=compositor_env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
            start_new_session=True)
        test.addCleanup(self.stop)
        wait_until(self._listening, what="weston's socket")

    def _listening(self):
        if self._process.poll() is not None:
            raise RuntimeError("weston exited at start (%d): %s"
                               % (self._process.returncode, self.log()[-2000:]))
        return all(os.path.exists(os.path.join(self.runtime_dir, name))
                   for name in (SOCKET, SOCKET + ".lock"))

    def _own_env(self, extra=None):
        env = dict(os.environ)
        env.update({"XDG_RUNTIME_DIR": self.runtime_dir})
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra or {})
        return env

    def env(self, extra=None):
        """The environment of a native client of this weston (no DISPLAY: no X11 to fall back
        on)."""
        env = self._own_env({"WAYLAND_DISPLAY": SOCKET})
        env.setdefault("LP_NUM_THREADS", "0")
        env.update(extra or {})
        return env

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def screenshot(self):
        """The output's pixels (at its scale: a scale 2 output gives twice the size)."""
        if self.x_server is not None:
            done = subprocess.run(["xwd", "-root", "-silent"], env=self.x_server.env(),
                                  capture_output=True, timeout=scaled(DEFAULT_TIMEOUT),
                                  check=True)
            return parse_xwd(done.stdout)
        shots = tempfile.mkdtemp(dir=self.runtime_dir)
        subprocess.run(["weston-screenshooter"], env=self.env(), cwd=shots, check=True,
                       capture_output=True, timeout=scaled(10))
        (name,) = os.listdir(shots)
        ppm = subprocess.run(["convert", os.path.join(shots, name), "ppm:-"], check=True,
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

    def stop(self):
        for program in self._programs:
            program.kill()
            program.close()
        self._programs = []
        if self._process.poll() is None:
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
