# SPDX-License-Identifier: MIT
"""A burst of 100,000 pointer motions queued at once during a scaling drag: the Linux viewer
catches up at once, the burst's last position wins, and afterwards it still closes at once.

How the paints are counted, from outside the viewer: during a drag that started with Shift alone
held, each motion delivered is a scaling step, and each scaling step paints at once, which ends in
exactly one glXSwapBuffers. No spin runs during a scaling drag and nothing else asks for a frame,
so the swaps that the GLX trace (glx_trace.py) logs after the press are the motions that
were delivered. Of a run of queued motions only the latest is delivered, so far fewer paints than
motions come, and the drag's scale is that of its last step.

The motions alternate between two points on one row, so every step of the burst multiplies the
scale by exactly 1, whichever of them are delivered; the burst's very last motion goes 30 pixels
up, which makes the scale 1.1. The last frame must then equal that of a viewer that made that one
step alone. The burst comes from $LUMETRA_MOTION_BURST (XTest, every request written before any
reply is read); the viewer is $LUMETRA_BINARY."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.glx_trace import TracedViewer  # noqa: E402
from harness.lumetra_e2e import DEFAULT_TIMEOUT, XServer, promised, scaled, wait_until  # noqa: E402

BURST = os.environ.get("LUMETRA_MOTION_BURST", "build/linux/tests/support/motion-burst")
MOTIONS = 100000
# The server takes a few seconds to generate the burst, longer under the sanitizers.
BURST_TIMEOUT = 300.0
ROW = 150
LAST_ROW = 120
# The close after a burst is as prompt as any close: nothing of the burst is left to work off.
CLOSE_WITHIN = 1.0


def settled_count(count, quiet=1.0):
    """count() once it has stopped growing for `quiet` seconds (stretched like a deadline)."""
    quiet = scaled(quiet)
    deadline = time.monotonic() + scaled(DEFAULT_TIMEOUT)
    last, since = count(), time.monotonic()
    while time.monotonic() - since < quiet and time.monotonic() < deadline:
        time.sleep(0.05)
        now = count()
        if now != last:
            last, since = now, time.monotonic()
    return last


class MotionBurst(unittest.TestCase):
    def start(self, x):
        traced = TracedViewer(self, x)
        return traced.app, traced.window, traced.swaps

    def press_shift_drag(self, x, window, count):
        """Shift alone held at the press at (150, ROW), then one step along the row (scale 1), so
        that the display list is built and every later frame replays it."""
        x.move_pointer(window, 150, ROW)
        x.xdotool("keydown", "shift")
        x.press(1)
        x.xdotool("keyup", "shift")
        pressed = count()
        x.move_pointer(window, 151, ROW)
        wait_until(lambda: count() > pressed, what="a scaling step to paint")

    def close(self, x, app, window):
        x.release(1)
        x.close(window)
        closed = time.monotonic()
        self.assertEqual(app.wait(), 0, app.stderr())
        return time.monotonic() - closed

    def test_a_queued_burst_is_caught_up_at_once_and_its_last_position_wins(self):
        with XServer() as x:
            # What the burst's last step alone makes of the scale.
            app, window, count = self.start(x)
            self.press_shift_drag(x, window, count)
            settled_count(count)
            still = x.capture(window)
            x.move_pointer(window, 151, LAST_ROW)
            # The step paints once: the first picture unlike the one before is its own.
            expected = x.wait_for_change(window, still, "the step to paint")
            self.close(x, app, window)

            app, window, count = self.start(x)
            self.press_shift_drag(x, window, count)
            before = settled_count(count)
            info = x.info(window)
            row = info.y + ROW
            x.run(BURST, "--then", str(info.x + 151), str(info.y + LAST_ROW), str(MOTIONS),
                  str(info.x + 100), str(row), str(info.x + 101), str(row),
                  timeout=BURST_TIMEOUT)
            # The server has generated the whole burst: the viewer is caught up within moments,
            # which is when it shows the burst's last position. That paint is the last one: no
            # motion of the burst comes after it.
            generated = time.monotonic()
            x.wait_for_picture(window, lambda p: p.rows == expected.rows,
                               "the last motion of the burst to set the scale")
            self.assertLess(time.monotonic() - generated, promised(DEFAULT_TIMEOUT))
            painted = count() - before
            print("%d motions, %d paints" % (MOTIONS + 1, painted), file=sys.stderr)
            self.assertGreaterEqual(painted, 1)
            self.assertLess(painted, MOTIONS // 10, "queued motions of one run are merged")
            self.assertEqual(settled_count(count) - before, painted,
                             "nothing is painted after the burst's last position")
            # A promise of the viewer, so only the sanitizers' slowness stretches it.
            self.assertLess(self.close(x, app, window), promised(CLOSE_WITHIN))


if __name__ == "__main__":
    unittest.main()
