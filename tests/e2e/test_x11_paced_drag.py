# SPDX-License-Identifier: MIT
"""Drags at a real mouse's rate while every swap waits for a 60 Hz display, as on a desktop with a
GPU: the picture keeps up with the pointer and the last frame comes promptly after the release.

Xvfb never waits for a display, so the swaps are paced by $LUMETRA_SWAP_PACING_LIB (LD_PRELOAD: each
glXSwapBuffers returns at the next 1/60 s boundary) and counted from outside by
$LUMETRA_SWAPCOUNT_LIB (support/swapcount: a live record of the swaps and of when the latest one
returned). The mouse is $LUMETRA_MOTION_BURST playing XTest motions at a fixed rate, then the
release, and reporting when it sent the release and how well it kept its schedule. Each scaling step
paints once; a viewer that painted every queued motion would fall further behind at every frame (2 s
of a 125 Hz mouse leave more than 2 s of frames still to draw after the release)."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import DEFAULT_TIMEOUT, Program, XServer, promised, scaled  # noqa: E402
from harness.swap_record import read_swap_record, swapcount_env  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
PACING_LIB = os.environ.get("LUMETRA_SWAP_PACING_LIB", "build/linux/tests/support/swap-pacing.so")
COUNTER_LIB = os.environ.get("LUMETRA_SWAPCOUNT_LIB",
                             "build/linux/tests/support/swapcount/swapcount.so")
BURST = os.environ.get("LUMETRA_MOTION_BURST", "build/linux/tests/support/motion-burst")

REFRESH_HZ = 60
DRAG_SECONDS = 2.0
# A drag's last frame, after the release: within a few refresh periods. This and CLOSE_WITHIN
# are promises of the viewer, stretched by promised() for the sanitizers' slowness alone: a
# viewer that works off a backlog of frames is exactly what a busy machine would hide.
LAST_FRAME_WITHIN = 0.2
CLOSE_WITHIN = DEFAULT_TIMEOUT / 2
# Frames drawn while the pointer moves: at least half of what the display can show (60 of the
# 120 a 2 s drag could have). On a machine too busy to draw 60 frames a second even while only
# spinning, half of what this viewer draws there instead; and when the mouse itself was starved
# and sent its motions in clumps, half of the refresh periods it sent any in, since a clump is one
# frame however many motions it holds. A viewer that stopped painting during the drag, or painted
# only now and then, still falls far short of each.
FRAMES_DURING_DRAG = 60

class SwapRecord:
    """support/swapcount's live record: (swaps, CLOCK_MONOTONIC seconds of the latest swap)."""

    def __init__(self, path):
        self.path = path

    def read(self):
        record = read_swap_record(self.path)
        return (0, 0.0) if record is None else (record.swaps, record.last_ns / 1e9)

    def swaps(self):
        return self.read()[0]

    def settled(self, quiet=0.5, timeout=DEFAULT_TIMEOUT):
        """The record once no swap has come for `quiet` seconds (both stretched like every
        deadline)."""
        quiet, timeout = scaled(quiet), scaled(timeout)
        deadline = time.monotonic() + timeout
        last, since = self.read(), time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise AssertionError("the swaps did not stop within %.1f s" % timeout)
            time.sleep(0.02)
            now = self.read()
            if now != last:
                last, since = now, time.monotonic()
        return last


class Burst:
    """What motion-burst reports of a paced drag: when it sent the release, in how many refresh
    periods its motions went out, and how late the most delayed one went."""

    def __init__(self, out):
        fields = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
        self.released = float(fields["release"])
        self.periods = int(fields["periods"])
        self.late = float(fields["late"])


class PacedDrag(unittest.TestCase):
    def start(self, x):
        record = tempfile.NamedTemporaryFile(prefix="swapcount-", delete=False)
        record.close()
        self.addCleanup(os.unlink, record.name)
        # The counter ahead of the pacing: it sees each swap return when the paced one does.
        app = Program(x, VIEWER, env=swapcount_env(record.name, [COUNTER_LIB, PACING_LIB]))
        window = x.wait_for_window("^Lumetra$")
        x.wait_for_picture(window, lambda p: p.count(lambda q: max(q) > 8) > 0, "the first frame")
        return app, window, SwapRecord(record.name)

    def drag(self, x, window, rate, shift, points, path=()):
        """Presses the left button at the first of the window points `points` (with Shift alone
        held if `shift`), plays DRAG_SECONDS of motions at `rate` alternating between them (or
        along the line between them, with path ("--line",)), and releases. Returns the
        CLOCK_MONOTONIC time the release was sent."""
        x.move_pointer(window, *points[0])
        if shift:
            x.xdotool("keydown", "shift")
        x.press(1)
        if shift:
            x.xdotool("keyup", "shift")
        info = x.info(window)
        (x1, y1), (x2, y2) = points
        count = int(DRAG_SECONDS * rate)
        out = x.run(BURST, "--rate", str(rate), *path, "--release", "1", str(count),
                    str(info.x + x1), str(info.y + y1), str(info.x + x2), str(info.y + y2),
                    timeout=DRAG_SECONDS + DEFAULT_TIMEOUT)
        return Burst(out)

    def spin_rate(self, x, window, record):
        """Frames a second the viewer reaches here and now with nothing to do but spin, paced like
        the drags; the spin is stopped again before this returns."""
        x.move_pointer(window, 100, 150)
        x.press(1)
        x.move_pointer(window, 110, 150)
        x.release(1)
        time.sleep(0.2)  # past the start of the spin
        start_swaps, start_time = record.read()
        time.sleep(1.0)
        swaps, last = record.read()
        x.press(1)
        x.release(1)
        return (swaps - start_swaps) / max(last - start_time, 1e-3)

    def scaling_drag_keeps_up(self, rate):
        with XServer() as x:
            app, window, record = self.start(x)
            spinning = self.spin_rate(x, window, record)
            before = record.settled()[0]
            # Between two rows ten pixels apart: every step scales, and paints.
            burst = self.drag(x, window, rate, True, ((150, 150), (150, 140)))
            during = record.swaps() - before
            floor = min(FRAMES_DURING_DRAG, round(0.5 * spinning * DRAG_SECONDS),
                        round(0.5 * burst.periods))
            swaps, last = record.settled()
            latency = last - burst.released
            print("%d Hz: %d frames during the drag (at least %d: spinning at %.1f frames/s), "
                  "%d in all, last frame %.3f s after the release; motions sent in %d refresh "
                  "periods, at worst %.3f s late"
                  % (rate, during, floor, spinning, swaps - before, latency, burst.periods,
                     burst.late), file=sys.stderr)
            self.assertGreaterEqual(during, floor, "the picture kept up with the drag")
            self.assertLessEqual(latency, promised(LAST_FRAME_WITHIN),
                                 "no backlog of frames after the release")
            x.close(window)
            self.assertEqual(app.wait(), 0, app.stderr())

    def test_a_125_hz_scaling_drag_keeps_up(self):
        self.scaling_drag_keeps_up(125)

    def test_a_1000_hz_scaling_drag_keeps_up(self):
        self.scaling_drag_keeps_up(1000)

    def test_a_rotation_drag_spins_one_step_per_frame_after_the_release(self):
        with XServer() as x:
            app, window, record = self.start(x)
            # A pixel a motion across the window: every frame's step is a turn.
            self.drag(x, window, 125, False, ((25, 150), (275, 150)), path=("--line",))
            turned = x.capture(window)
            x.wait_for_change(window, turned, "the cube to go on spinning")
            # One spin step per pass of the loop, and one frame per step: the display's rate.
            start_swaps, start_time = record.read()
            time.sleep(1.0)
            swaps, last = record.read()
            rate = (swaps - start_swaps) / (last - start_time)
            print("spinning at %.1f frames/s" % rate, file=sys.stderr)
            self.assertLessEqual(rate, REFRESH_HZ * 1.05)
            # The loop never waits, so it keeps drawing: a loop that waited for events would draw
            # nothing here. Two busy cores shared with the X server starve a software renderer
            # down to about half the refresh rate; a quarter of it leaves room for that.
            self.assertGreaterEqual(rate, REFRESH_HZ * 0.25)
            x.close(window)
            closed = time.monotonic()
            self.assertEqual(app.wait(), 0, app.stderr())
            self.assertLess(time.monotonic() - closed, promised(CLOSE_WITHIN))


if __name__ == "__main__":
    unittest.main()
