# SPDX-License-Identifier: MIT
"""A burst of 100,000 pointer motions queued at once during a scaling drag: the Linux viewer
dispatches every one of them and afterwards still closes at once.

How the motions are counted, from outside the viewer: during a drag that started with Shift alone
held, each motion is a scaling step, and each scaling step paints at once, which ends in exactly
one glXSwapBuffers. No spin runs during a scaling drag and nothing else asks for a frame, so the
swaps that the GLX trace (glx_trace.py) logs after the press are the motions that were
dispatched. The motions alternate between two points on one row, so each scaling step multiplies
by exactly 1: the last frame must equal one from before the burst. The burst comes from $LUMETRA_MOTION_BURST
(XTest, every request written before any reply is read); the viewer is $LUMETRA_BINARY."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from glx_trace import TracedViewer  # noqa: E402
from lumetra_e2e import XServer, wait_until  # noqa: E402

BURST = os.environ.get("LUMETRA_MOTION_BURST", "build/linux/tests/support/motion-burst")
MOTIONS = 100000
# Each motion repaints the 300 x 300 window: about half a millisecond here, so the whole burst
# takes the best part of a minute.
DISPATCH_TIMEOUT = 300.0


def settled_count(count, quiet=2.0):
    """count() once it has stopped growing for `quiet` seconds."""
    deadline = time.monotonic() + DISPATCH_TIMEOUT
    last, since = count(), time.monotonic()
    while time.monotonic() - since < quiet and time.monotonic() < deadline:
        time.sleep(0.1)
        now = count()
        if now != last:
            last, since = now, time.monotonic()
    return last


class MotionBurst(unittest.TestCase):
    def test_every_queued_motion_is_dispatched_and_the_close_is_prompt(self):
        with XServer() as x:
            traced = TracedViewer(self, x)
            app, window, swaps = traced.app, traced.window, traced.swaps
            # Shift alone held at the press: a scaling drag.
            x.move_pointer(window, 150, 150)
            x.xdotool("keydown", "shift")
            x.press(1)
            x.xdotool("keyup", "shift")
            pressed = swaps()
            x.move_pointer(window, 151, 150)
            wait_until(lambda: swaps() > pressed, what="a scaling step to paint")
            # With the pointer resting, nothing paints.
            before = settled_count(lambda: swaps(), quiet=0.5)
            # A frame replayed from the display list, as every frame of the burst is (the very
            # first frame, drawn while the list was compiled, may differ by a unit here and there).
            replayed = x.capture(window)

            info = x.info(window)
            row = info.y + 150
            x.run(BURST, str(MOTIONS), str(info.x + 100), str(row), str(info.x + 101), str(row),
                  timeout=DISPATCH_TIMEOUT)
            # The server has taken the whole burst; the viewer is still far behind: the motions
            # really are queued, not handed over one at a time.
            queued = before + MOTIONS - swaps()
            self.assertGreater(queued, MOTIONS // 2)

            dispatched = settled_count(lambda: swaps() - before)
            self.assertEqual(dispatched, MOTIONS, "one paint per motion")
            self.assertEqual(x.capture(window).rows, replayed.rows,
                             "scaling steps along one row keep the scale at exactly 1")

            x.release(1)
            x.close(window)
            closed = time.monotonic()
            self.assertEqual(app.wait(timeout=2.0), 0, app.stderr())
            self.assertLess(time.monotonic() - closed, 1.0)


if __name__ == "__main__":
    unittest.main()
