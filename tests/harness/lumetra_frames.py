# SPDX-License-Identifier: MIT
"""How a running viewer paces its frames, measured from outside it: frames drawn and frames
presented from support/swapcount's live record (an LD_PRELOAD library: every glCallList is a frame
drawn, the viewer replaying its scene; every glXSwapBuffers or eglSwapBuffers a frame handed to the
display), processor time from /proc. Standard library only; any compositor or X server will do.

    counter = FrameCounter(directory)                 # a record file in `directory`
    app = Program(server, [binary], env=counter.env())
    counter.wait_for_presented(1)                     # the first frame is out
    span = counter.span(app.process.pid, presented=60)  # over the next 60 presented frames:
    span.drawn / span.presented, span.cores           # frames drawn per frame presented, cores

$LUMETRA_SWAPCOUNT_LIB names the library (tests/support/swapcount/swapcount.so of the build)."""

import os
import time
import types

from .lumetra_e2e import DEFAULT_TIMEOUT, WaitTimeout, scaled, wait_until
from .procfs import cpu_seconds
from .swap_record import read_swap_record, swapcount_env

DEFAULT_LIB = "build/linux/tests/support/swapcount/swapcount.so"


class FrameCounter:
    """tests/support/swapcount's record for one program, in a file of `directory`."""

    def __init__(self, directory, name="frames"):
        self.path = os.path.join(directory, name + ".swapcount")

    def env(self):
        """The environment that loads the counter into a program, beside the test's own preloads
        and sanitizer options."""
        return swapcount_env(self.path, [os.environ.get("LUMETRA_SWAPCOUNT_LIB", DEFAULT_LIB)])

    def read(self):
        """(presented, drawn, CLOCK_MONOTONIC seconds of the latest presented frame), (0, 0, 0)
        before the program mapped the record."""
        record = read_swap_record(self.path)
        if record is None:
            return (0, 0, 0.0)
        return (record.swaps, record.draws, record.last_ns / 1e9)

    def presented(self):
        return self.read()[0]

    def wait_for_presented(self, count, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: self.presented() >= count, timeout,
                          "%d frames presented" % count)

    def wait_for_quiet(self, quiet=0.5, timeout=DEFAULT_TIMEOUT):
        """CLOCK_MONOTONIC seconds of the latest frame presented, once none has been presented
        for `quiet` seconds."""
        state = [self.read(), time.monotonic()]

        def probe():
            now = self.read()
            if now[0] != state[0][0]:
                state[:] = [now, time.monotonic()]
                return None
            return now[2] if time.monotonic() - state[1] >= quiet else None
        return wait_until(probe, timeout, "the frames to stop")

    def periods(self, count, timeout=DEFAULT_TIMEOUT):
        """Seconds between two swaps in a row, `count` times, from the record's own clock: each
        pair that two looks at the record saw come one after the other (a busy machine makes the
        looks miss some pairs, never stretch one)."""
        found = []
        previous = self.read()
        deadline = time.monotonic() + scaled(timeout)
        while len(found) < count:
            if time.monotonic() >= deadline:
                raise WaitTimeout("timed out after %.1f s waiting for %d periods between two"
                                  " frames presented (%d seen)" % (scaled(timeout), count,
                                                                  len(found)))
            time.sleep(0.002)
            now = self.read()
            if previous[0] > 0 and now[0] == previous[0] + 1:
                found.append(now[2] - previous[2])
            previous = now
        return found

    def span(self, pid, presented, timeout=DEFAULT_TIMEOUT):
        """Frames drawn and presented, wall seconds and cores busy from now until `presented`
        more frames have been presented, and `swap_seconds`, the time between the first and the
        last of those swaps as the viewer made them (the record's own clock: a test that polls
        late on a busy machine does not stretch it)."""
        start = self.read()
        cpu, wall = cpu_seconds(pid), time.monotonic()
        wait_until(lambda: self.presented() - start[0] >= presented, timeout,
                   "%d more frames presented" % presented)
        end = self.read()
        seconds = time.monotonic() - wall
        return types.SimpleNamespace(presented=end[0] - start[0], drawn=end[1] - start[1],
                                     seconds=seconds, swap_seconds=end[2] - start[2],
                                     cores=(cpu_seconds(pid) - cpu) / seconds)
