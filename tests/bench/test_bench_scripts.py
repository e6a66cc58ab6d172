#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The bench scripts run: each answers --help with deprecation warnings made errors, short runs
of bench/run-paced-drag and bench/run-wayland-pacing report their drags, a short
bench/run-page-bench reports every figure for the page and its WebGL reference, and a short
bench/run-bench counts every program it measures, the SDL2 reference's own swaps among them, with
its shader cache warm for the rounds and empty for the cold start-ups.

$LUMETRA_BENCH_BUILD is the build tree (default build/linux)."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BENCH = os.path.join(ROOT, "bench")
BUILD = os.environ.get("LUMETRA_BENCH_BUILD", os.path.join(ROOT, "build", "linux"))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from harness.lumetra_e2e import scaled  # noqa: E402
from harness.lumetra_sway import sway_missing  # noqa: E402


def scripts():
    """The bench's Python programs: its executables that start with a python3 line."""
    found = []
    for name in sorted(os.listdir(BENCH)):
        path = os.path.join(BENCH, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            with open(path, "rb") as f:
                first = f.readline()
            if first.startswith(b"#!") and b"python3" in first:
                found.append(path)
    return found


class ScriptsStart(unittest.TestCase):
    def test_every_script_answers_help_without_deprecated_calls(self):
        found = scripts()
        self.assertIn(os.path.join(BENCH, "run-bench"), found)
        for path in found:
            with self.subTest(script=os.path.basename(path)):
                done = subprocess.run(
                    [sys.executable, "-W", "error::DeprecationWarning", path, "--help"],
                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                    timeout=scaled(30))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn("usage:", done.stdout)


class PacedDrag(unittest.TestCase):
    def test_a_short_paced_drag_reports_its_frames(self):
        done = subprocess.run(
            [sys.executable, os.path.join(BENCH, "run-paced-drag"), "--build", BUILD,
             "--rounds", "1", "--seconds", "0.5", "--rates", "125"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=scaled(120))
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        row = [line for line in done.stdout.splitlines() if line.startswith("| 125 Hz |")]
        self.assertEqual(len(row), 1, done.stdout)
        motions, during = (int(cell) for cell in row[0].split("|")[2:4])
        self.assertEqual(motions, 62)
        self.assertGreater(during, 0)


class WaylandPacing(unittest.TestCase):
    def test_a_short_pacing_run_reports_its_frames(self):
        if sway_missing() is not None:
            self.skipTest(sway_missing())
        done = subprocess.run(
            [sys.executable, os.path.join(BENCH, "run-wayland-pacing"), "--build", BUILD,
             "--frames", "30", "--hidden-seconds", "1", "--motions", "50", "--rounds", "1"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=scaled(120))
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        figures = {}
        for line in done.stdout.splitlines():
            name, _, value = line.strip().rpartition(" ")
            figures[name.strip()] = value
        self.assertGreater(float(figures["presented during drag"]), 0, done.stdout)
        self.assertEqual(float(figures["motions"]), 50, done.stdout)


class ShortRun(unittest.TestCase):
    """One round of every program, two cold start-ups of each pair."""

    @classmethod
    def setUpClass(cls):
        cls.wayland = sway_missing() is None
        # Built where SDL2's development package was found (scripts/packages names it).
        cls.with_sdl = os.access(os.path.join(BUILD, "bench", "references",
                                              "bench_sdl_cube_reference"), os.X_OK)
        with tempfile.TemporaryDirectory(prefix="bench-test-") as workdir:
            figures = os.path.join(workdir, "figures.json")
            command = [sys.executable, os.path.join(BENCH, "run-bench"), "--build", BUILD,
                       "--rounds", "2", "--seconds", "0.3", "--idle-seconds", "0.3",
                       "--settle", "0.2", "--startup-pairs", "2", "--cold-starts", "2",
                       "--json", figures] + ([] if cls.wayland else ["--no-wayland"])
            cls.done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                      text=True, timeout=scaled(240))
            cls.runs = None
            if cls.done.returncode == 0:
                with open(figures) as f:
                    cls.runs = json.load(f)["runs"]

    def setUp(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr[-3000:])

    def kinds(self):
        kinds = ["cube"] + (["wayland_cube"] if self.wayland else [])
        if self.with_sdl:
            kinds += ["sdl"] + (["wayland_sdl"] if self.wayland else [])
        return kinds

    def test_every_reference_draws_once_per_swap_counted(self):
        # The SDL2 reference records its swaps itself; counted twice or not at all, the ratio
        # of the glCallList calls to them is 0.5 or 0. A frame drawn before the window closes and
        # swapped after it moves the ratio by one frame in the 15-20 of a 0.3 s run on a busy
        # machine, so the tolerance is a quarter, far from either fault.
        for kind in self.kinds() + ["viewer"] + (["wayland_viewer"] if self.wayland else []):
            with self.subTest(program=kind):
                for run in self.runs[kind]:
                    self.assertGreater(run["fps"], 0)
                    self.assertAlmostEqual(run["draws_per_swap"], 1.0, delta=0.25)

    def test_cold_start_ups_compile_what_the_warm_ones_find_cached(self):
        # An empty shader cache makes llvmpipe compile the scene's shaders before the first
        # frame, three to five times the instructions of a start that finds them.
        pairs = [("cold_viewer", "viewer"), ("cold_cube", "cube")]
        if self.wayland:
            pairs += [("cold_wayland_viewer", "wayland_viewer_startups"),
                      ("cold_wayland_cube", "wayland_cube_startups")]
        for cold, warm in pairs:
            with self.subTest(cold=cold):
                cold_cpu = [run["startup_cpu_ms"] for run in self.runs[cold]]
                warm_cpu = [run["startup_cpu_ms"] for run in self.runs[warm]]
                self.assertGreater(min(cold_cpu), 1.2 * statistics.median(warm_cpu))

    def test_the_table_shows_the_sdl_reference_and_the_cold_rows(self):
        table = self.done.stdout
        if self.with_sdl:
            self.assertIn("| SDL2 ref. ", table)
        else:
            self.assertIn("The SDL2 reference is not built", table)
        self.assertIn("empty shader cache", table)
        if self.wayland:
            self.assertIn("| **On Wayland (headless sway)** |", table)



class PageBench(unittest.TestCase):
    def test_a_short_page_bench_reports_every_figure_for_both_pages(self):
        web = os.environ.get("LUMETRA_WEB_BUILD") or os.path.join(ROOT, "build", "web")
        if not os.path.exists(os.path.join(web, "lumetra.html")):
            self.skipTest("the web build (%s) is absent" % web)
        done = subprocess.run(
            [sys.executable, os.path.join(BENCH, "run-page-bench"), "--build", web,
             "--rounds", "1", "--seconds", "0.5"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=scaled(240))
        self.assertEqual(done.returncode, 0, done.stderr[-3000:])
        rows = {line.split("|")[1].strip(): line.split("|")[2:5]
                for line in done.stdout.splitlines() if line.startswith("| ")}
        for figure in ("First frame, warm (ms)", "First frame, cold (ms)",
                       "CPU time per frame while spinning (µs)",
                       "Frames per second while spinning"):
            with self.subTest(figure):
                self.assertIn(figure, rows, done.stdout)
                viewer, reference = (float(cell.split()[0]) for cell in rows[figure][:2])
                self.assertGreater(viewer, 0)
                self.assertGreater(reference, 0)


if __name__ == "__main__":
    unittest.main()
