# SPDX-License-Identifier: MIT
"""The Linux viewer under valgrind's memcheck: no invalid read or write, no use of an
uninitialised value and no definitely lost block of our own, from the start through a drag that
leaves the cube spinning to the close, and on the fatal path of a display without GLX. Reports
from Mesa and the system libraries are suppressed only through tests/support/valgrind.supp.
The viewer is $LUMETRA_BINARY; valgrind is $LUMETRA_VALGRIND. Valgrind runs the viewer some
fifty times slower than natively: CMake stretches every deadline for it
(LUMETRA_CONFIGURATION_TIMEOUT_SCALE)."""

import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from harness.lumetra_e2e import Program, XServer, wait_until  # noqa: E402
from harness.scene import BOX, MAIN, first_frame  # noqa: E402

VIEWER = os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")
VALGRIND = os.environ.get("LUMETRA_VALGRIND", "valgrind")
SUPPRESSIONS = os.environ.get("LUMETRA_VALGRIND_SUPPRESSIONS", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "support", "valgrind.supp"))
# Distinct from the viewer's own statuses (0, and 1 on the fatal path).
MEMCHECK_ERROR_STATUS = 99


class UnderMemcheck(unittest.TestCase):
    def start(self, x):
        log = tempfile.NamedTemporaryFile(prefix="memcheck-", suffix=".log", delete=False)
        log.close()
        self.addCleanup(os.unlink, log.name)
        self.log = log.name
        command = [VALGRIND, "--tool=memcheck", "--leak-check=full",
                   "--errors-for-leak-kinds=definite",
                   "--error-exitcode=%d" % MEMCHECK_ERROR_STATUS,
                   # Mesa unloads its driver at the close; its frames keep their names.
                   "--keep-debuginfo=yes", "--num-callers=40",
                   "--suppressions=" + SUPPRESSIONS, "--log-file=" + self.log, VIEWER]
        return Program(x, command)

    def report(self):
        with open(self.log) as f:
            return f.read()

    def assert_clean(self, status, expected_status):
        report = self.report()
        self.assertNotEqual(status, MEMCHECK_ERROR_STATUS, "memcheck found errors:\n" + report)
        self.assertEqual(status, expected_status, report)
        self.assertRegex(report, r"ERROR SUMMARY: 0 errors from 0 contexts", report)
        self.assertNotRegex(report, r"Invalid (read|write)", report)
        # The leak check ran to its end: a summary with nothing definitely lost, or no leak at all.
        self.assertTrue(re.search(r"definitely lost: 0 bytes in 0 blocks", report) or
                        "All heap blocks were freed" in report, report)

    def test_start_drag_spin_and_close(self):
        with XServer() as x:
            app = self.start(x)
            window = x.wait_for_window(MAIN)
            first = first_frame(x, window)
            x.move_pointer(window, 150, 150)
            x.press(1)
            x.move_pointer(window, 170, 150)
            x.release(1)
            turned = x.wait_for_change(window, first, "the cube to spin")
            # Still turning after the release: the spin runs on in the loop.
            x.wait_for_change(window, turned, "the spin to go on")
            x.close(window)
            status = app.wait()
        self.assert_clean(status, 0)

    def test_fatal_path_without_glx(self):
        with XServer(glx=False) as x:
            app = self.start(x)
            box = x.wait_for_window(BOX)
            wait_until(lambda: x.focused_window() == box, what="the box to take the focus")
            x.key("Return")
            status = app.wait()
        self.assert_clean(status, 1)


if __name__ == "__main__":
    unittest.main()
