# SPDX-License-Identifier: MIT
"""The Linux viewer's command line: `--help` (`-h`) and `--version` (`-V`) as the first
argument answer on standard output and exit 0 without touching a display, whatever DISPLAY
says; any other argument is ignored and the viewer starts. The viewer is $LUMETRA_BINARY, the
version CMake's project version $LUMETRA_VERSION."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from harness.lumetra_e2e import Program, XServer, scaled  # noqa: E402

VIEWER = os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")
VERSION = os.environ["LUMETRA_VERSION"]
TIMEOUT = 10


def unused_display():
    """A display number that no X server on this machine serves."""
    for number in range(4000, 5000):
        if not any(os.path.exists(p % number)
                   for p in ("/tmp/.X11-unix/X%d", "/tmp/.X%d-lock")):
            return ":%d" % number
    raise RuntimeError("no free display number")


# DISPLAY values under which no window can open: None removes the variable.
NO_DISPLAY = [None, "", unused_display(), "no-such-display"]


def run(args, display, stdout=subprocess.PIPE):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    if display is not None:
        env["DISPLAY"] = display
    return subprocess.run([VIEWER] + args, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, text=True, timeout=scaled(TIMEOUT))


class Answers(unittest.TestCase):
    def test_version_prints_the_project_version_alone(self):
        for display in NO_DISPLAY:
            for option in ("--version", "-V"):
                with self.subTest(DISPLAY=display, option=option):
                    done = run([option], display)
                    self.assertEqual((done.returncode, done.stdout, done.stderr),
                                     (0, "lumetra %s\n" % VERSION, ""))

    def test_help_prints_the_usage_the_gestures_and_the_exit_statuses(self):
        for display in NO_DISPLAY:
            for option in ("--help", "-h"):
                with self.subTest(DISPLAY=display, option=option):
                    done = run([option, "ignored"], display)
                    self.assertEqual((done.returncode, done.stderr), (0, ""))
                    self.assertTrue(done.stdout.startswith(
                        "Usage: lumetra [-h | --help | -V | --version]\n"), done.stdout)
                    for text in ("grey cube under a pale green light", "Left-drag",
                                 "Shift+left-drag", "Close the window", "-V, --version",
                                 "Exit status: 0"):
                        self.assertIn(text, done.stdout)

    def test_help_fits_an_80_column_terminal(self):
        lines = run(["--help"], None).stdout.splitlines()
        self.assertGreater(len(lines), 10)
        # 79 at most: a character in the last column makes some terminals wrap.
        wide = [line for line in lines if len(line) > 79 or "\t" in line]
        self.assertEqual(wide, [])

    def test_an_answer_that_cannot_be_written_fails(self):
        for args in (["--help"], ["--version"], ["-h"], ["-V"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                done = run(args, None, stdout=full)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, "lumetra: cannot write to standard output\n")

    def test_any_other_argument_goes_to_the_display(self):
        # The contrast to the answers above: without a display these start the viewer, which
        # fails with its one line about the display.
        for args in (["help"], ["--help=all"], ["-H"], ["-v"], ["-hV"], ["--HELP"],
                     ["-", "--version"], ["-x", "-h"]):
            for display in (None, unused_display()):
                with self.subTest(args=args, DISPLAY=display):
                    done = run(args, display)
                    self.assertEqual((done.returncode, done.stdout), (1, ""))
                    self.assertRegex(done.stderr, r"\Alumetra: [^\n]*(DISPLAY|display)[^\n]*\n\Z")


class IgnoredArguments(unittest.TestCase):
    def test_the_viewer_starts_and_closes_with_any_other_arguments(self):
        for args in (["foo"], ["--versions"], ["-v"], ["", "--help"], ["--", "-V"]):
            with self.subTest(args=args), XServer() as x:
                app = Program(x, [VIEWER] + args)
                window = x.wait_for_window("^Lumetra$")
                x.close(window)
                self.assertEqual(app.wait(timeout=TIMEOUT), 0, app.stderr())


if __name__ == "__main__":
    unittest.main()
