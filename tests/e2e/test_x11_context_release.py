"""Closing the Linux viewer while the cube spins releases the GL context (no context current, then
deleted) and ends the program with status 0. The GLX calls are traced by the LD_PRELOAD library
$LUMETRA_GLX_TRACE_LIB; the viewer is $LUMETRA_BINARY."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lumetra_e2e import Program, XServer  # noqa: E402

VIEWER = [os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")]
TRACE_LIB = os.environ.get("LUMETRA_GLX_TRACE_LIB", "build/linux/tests/support/glx-trace.so")


def read_trace(path):
    with open(path) as f:
        return [line.split() for line in f]


class ContextRelease(unittest.TestCase):
    def test_closing_while_spinning_releases_then_deletes_the_context(self):
        trace = tempfile.NamedTemporaryFile(prefix="glx-trace-", delete=False)
        trace.close()
        self.addCleanup(os.unlink, trace.name)
        # A sanitizer build wants its runtime first among the loaded libraries; the trace library
        # must come before the viewer's GL, so that check is relaxed.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        env = {"LD_PRELOAD": TRACE_LIB, "LUMETRA_GLX_TRACE": trace.name, "ASAN_OPTIONS": asan}
        with XServer() as x:
            app = Program(x, VIEWER, env=env)
            window = x.wait_for_window("^Lumetra$")
            first = x.wait_for_picture(window, lambda p: p.count(lambda q: max(q) > 8) > 0,
                                       "the first frame")
            x.move_pointer(window, 150, 150)
            x.press(1)
            x.move_pointer(window, 170, 150)
            x.release(1)
            x.wait_for_change(window, first, "the cube to spin")
            x.close(window)
            self.assertEqual(app.wait(timeout=2.0), 0, app.stderr())

        calls = read_trace(trace.name)
        creates = [c for c in calls if c[0] == "create"]
        self.assertEqual(len(creates), 1, calls[:5])
        context = creates[0][1]
        self.assertNotEqual(context, "0x0")
        # Made current on the very window that showed the cube, then the frames went to it.
        self.assertIn(["make-current", hex(window), hex(window), context], calls)
        swaps = [c for c in calls if c[0] == "swap"]
        self.assertGreater(len(swaps), 10, "spinning redraws every loop iteration")
        self.assertEqual({c[1] for c in swaps}, {hex(window)})
        # The end: no context current, then the created one deleted, and nothing after.
        self.assertEqual(calls[-2:], [["make-current", "0x0", "0x0", "0x0"],
                                      ["destroy", context]], calls[-5:])


if __name__ == "__main__":
    unittest.main()
