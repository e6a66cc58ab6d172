# SPDX-License-Identifier: MIT
"""The desktop's picture that the page must draw: the X11 viewer's scene, held still by the
picture program ($LUMETRA_SCENE_PICTURE, tests/web/ScenePicture.cpp) on an X server."""

import os

from harness.lumetra_e2e import Program, wait_until
from harness.scene import MAIN, lit


def desktop_picture(x, args=(), what="the desktop's picture"):
    """The picture program's window on `x`, started with `args`, once two captures in a row agree
    and show the lit cube."""
    program = Program(x, [os.environ["LUMETRA_SCENE_PICTURE"]] + list(args))
    try:
        window = x.wait_for_window(MAIN)
        previous = [None]

        def settled():
            current = x.capture(window)
            same = previous[0] is not None and current.rows == previous[0].rows
            previous[0] = current
            return current if same and current.count(lit) > 0 else None
        return wait_until(settled, what=what)
    finally:
        program.kill()
