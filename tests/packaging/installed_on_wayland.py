#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""installed_on_wayland.py VIEWER MODULE: the installed viewer, started as a desktop starts it
(from /, with a bare environment) in a headless sway, opens its window "Lumetra" as a native
Wayland client (xdg_shell, not Xwayland) with the Wayland module MODULE mapped and nothing of the
X11 side (its module, Xlib, GLX), and ends with status 0 when the compositor closes the window.
Exits with 77 (skipped) where sway is absent."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness import lumetra_sway  # noqa: E402
from harness.lumetra_e2e import Program, WaitTimeout  # noqa: E402
from harness.procfs import mapped_files  # noqa: E402
from harness.lumetra_sway import Sway  # noqa: E402

# The X11 side's module, Xlib and GLX (Mesa's EGL links libxcb itself, for every client).
X11_SIDE = re.compile(r"/(lumetra-x11\.so|libX11\.so[.0-9]*|libGLX[^/]*)$")


def main(viewer, module):
    missing = lumetra_sway.sway_missing()
    if missing:
        print("SKIP: %s" % missing)
        return 77
    with Sway() as sway:
        env = sway.env()
        bare = ["env", "-i", "WAYLAND_DISPLAY=" + env["WAYLAND_DISPLAY"],
                "XDG_RUNTIME_DIR=" + env["XDG_RUNTIME_DIR"], "PATH=/usr/bin:/bin",
                "LP_NUM_THREADS=0", viewer]
        os.chdir("/")
        app = Program(sway, bare)
        try:
            view = sway.wait_for_view("^Lumetra$", timeout=20)
        except WaitTimeout as e:
            state = "still running" if app.running() else "ended with %s" % app.wait()
            print("FAIL: on Wayland: %s; lumetra %s; its standard error:\n%s"
                  % (e, state, app.stderr()), file=sys.stderr)
            return 1
        mapped = mapped_files(app.process.pid)
        sway.kill_view('title="Lumetra"')
        status = app.wait(timeout=10.0)
        failures = []
        if view["shell"] != "xdg_shell":
            failures.append("the window's shell is %s, not xdg_shell" % view["shell"])
        if module not in mapped:
            failures.append("%s is not mapped" % module)
        x11_side = sorted(path for path in mapped if X11_SIDE.search(path))
        if x11_side:
            failures.append("the X11 side is mapped: %s" % " ".join(x11_side))
        if status != 0:
            failures.append("lumetra ended with status %s: %s" % (status, app.stderr()))
        for failure in failures:
            print("FAIL: on Wayland: %s" % failure, file=sys.stderr)
        if failures:
            return 1
        print("on Wayland: a native window, %s mapped, closed with status 0" % module)
        return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
