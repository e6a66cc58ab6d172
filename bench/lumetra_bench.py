# SPDX-License-Identifier: MIT
"""What the bench scripts share: programs run under the swap counter (tests/support/swapcount) and
read live through its record, their start-up, spin and peak memory measured, Mesa's shader cache
held in a folder of the run's own, and the figures printed as medians with their range.

The scripts of bench/ import it as `lumetra_bench`; it imports the end-to-end tests' harness
(tests/harness) for the displays (the X server, sway), /proc and the swap counter's record."""

import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
from harness.lumetra_e2e import WaitTimeout, XServer  # noqa: E402,F401
from harness import lumetra_sway  # noqa: E402
from harness import procfs  # noqa: E402
from harness.swap_record import read_swap_record  # noqa: E402

WINDOW_NAME = "^Lumetra$"
COUNTER_LIB = os.path.join("tests", "support", "swapcount", "swapcount.so")


def fail(message):
    print(f"{os.path.basename(sys.argv[0])}: {message}", file=sys.stderr)
    sys.exit(1)


class Counter:
    """The live record that the swap counter keeps for one program."""

    def __init__(self, path):
        self.path = path

    def read(self):
        """(swaps, first swap ns, latest swap ns, CPU ns at the first swap, draws), or None before
        the program mapped the file."""
        try:
            record = read_swap_record(self.path)
        except AssertionError as broken:
            fail(str(broken))
        if record is None:
            return None
        return record.swaps, record.first_ns, record.last_ns, record.first_cpu_ns, record.draws

    def swaps(self):
        record = self.read()
        return 0 if record is None else record[0]


class Program:
    """One run of a program under the swap counter."""

    running = []

    def __init__(self, command, env, workdir, label):
        self.command = command
        self.counter = Counter(os.path.join(workdir, f"{label}.swaps"))
        self.env = dict(env, SWAPCOUNT_FILE=self.counter.path)
        self.log = open(os.path.join(workdir, f"{label}.log"), "w")
        self.exec_ns = time.monotonic_ns()
        self.process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        Program.running.append(self)

    def wait_for_swaps(self, at_least, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            record = self.counter.read()
            if record is not None and record[0] >= at_least:
                return record
            if self.process.poll() is not None:
                fail(f"{self.command[-1]} ended with status {self.process.returncode} "
                     f"(log: {self.log.name})")
            time.sleep(0.001)
        fail(f"{self.command[-1]} did not swap {at_least} frame(s) within {timeout} s")

    def cpu_seconds(self):
        """Time on a CPU, all threads."""
        return procfs.cpu_seconds(self.process.pid)

    def peak_rss_kib(self):
        return procfs.status_kib(self.process.pid, "VmHWM")

    def window(self, seconds):
        """Swaps and the time between the first and last of them over `seconds`, and CPU use.
        A window of a few swaps measures little (one frame at either edge moves a ratio by a
        third of three): on a busy machine a program may present only a few in a short one, so
        the window goes on until ten have come (10 s more at most)."""
        swaps0, _, last0, _, draws0 = self.counter.read()
        cpu0, wall0 = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        swaps1, _, last1, _, draws1 = self.counter.read()
        while swaps1 - swaps0 < 10 and time.monotonic() < wall0 + seconds + 10:
            time.sleep(0.01)
            swaps1, _, last1, _, draws1 = self.counter.read()
        cpu1, wall1 = self.cpu_seconds(), time.monotonic()
        swaps = swaps1 - swaps0
        return {"swaps": swaps, "span_ns": last1 - last0, "cpu": (cpu1 - cpu0) / (wall1 - wall0),
                "cpu_us_per_frame": (cpu1 - cpu0) * 1e6 / swaps if swaps else 0.0,
                "draws_per_swap": (draws1 - draws0) / swaps if swaps else 0.0}

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        Program.running.remove(self)


def stop_all():
    for program in list(Program.running):
        program.stop()


def with_counter(env, build, *more):
    """`env` with the swap counter of `build` preloaded ahead of `more` and of LD_PRELOAD."""
    preload = [os.path.join(build, COUNTER_LIB), *more, env.get("LD_PRELOAD")]
    return dict(env, LD_PRELOAD=" ".join(filter(None, preload)))


class ShaderCache:
    """Mesa's on-disk shader cache in a folder of the run's own (MESA_SHADER_CACHE_DIR): the
    measured runs find it warm, filled once before them, and a cold start-up gets a new, empty
    one. llvmpipe keeps the machine code it compiled there, so without it every figure would
    depend on what other programs of the user left in ~/.cache."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.warm = os.path.join(workdir, "shader-cache")
        self.cold_runs = 0

    def env(self, env):
        return dict(env, MESA_SHADER_CACHE_DIR=self.warm)

    def cold_env(self, env):
        """An environment with a shader cache of its own that nothing has filled."""
        self.cold_runs += 1
        folder = os.path.join(self.workdir, f"cold-shader-cache-{self.cold_runs}")
        shutil.rmtree(folder, ignore_errors=True)
        return dict(env, MESA_SHADER_CACHE_DIR=folder)

    def size(self):
        """(files, KiB) in the warm cache."""
        files, size = 0, 0
        for directory, _, names in os.walk(self.warm):
            for name in names:
                files += 1
                size += os.path.getsize(os.path.join(directory, name))
        return files, size // 1024


def frames_per_second(window):
    if window["swaps"] < 2 or window["span_ns"] <= 0:
        return 0.0
    return window["swaps"] / (window["span_ns"] / 1e9)


def run(command, env, timeout=10):
    return subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


def drag_command(window):
    # From the centre ten pixels to the right: the cube keeps turning after the release.
    return ["xdotool", "mousemove", "--window", window, "150", "150", "mousedown", "1",
            "mousemove", "--window", window, "160", "150", "mouseup", "1"]


def start(command, env, workdir, label):
    """Runs `command` and waits for its first frame; the time from exec to that frame."""
    program = Program(command, env, workdir, label)
    first = program.wait_for_swaps(1, timeout=20)
    return program, {"startup_ms": (first[1] - program.exec_ns) / 1e6,
                     "startup_cpu_ms": first[3] / 1e6}


def spin_and_stop(program, options, result):
    """Counts `options.seconds` of frames after `options.settle`, reads the peak, and stops."""
    time.sleep(options.settle)
    spin = program.window(options.seconds)
    result["fps"] = frames_per_second(spin)
    result["spin_cpu"] = spin["cpu"]
    result["cpu_us_per_frame"] = spin["cpu_us_per_frame"]
    result["draws_per_swap"] = spin["draws_per_swap"]
    result["peak_kib"] = program.peak_rss_kib()
    result["peak_mib"] = result["peak_kib"] / 1024
    program.stop()
    return result


def measure_viewer(options, server, command, env, workdir, label):
    """The viewer on X11: idle after its first frames, then spinning after a drag."""
    program, result = start(command, env, workdir, label)
    time.sleep(options.settle)
    result["start_frames"] = program.counter.swaps()
    idle = program.window(options.idle_seconds)
    result["idle_swaps"] = idle["swaps"]
    result["idle_cpu"] = idle["cpu"]

    try:
        window = str(server.wait_for_window(WINDOW_NAME))
    except WaitTimeout:
        fail("the viewer's window did not appear")
    before = program.counter.swaps()
    drag = run(drag_command(window), env)
    if drag.returncode != 0:
        fail(f"xdotool failed: {drag.stderr.strip()}")
    # Spinning shows as a steady stream of frames.
    program.wait_for_swaps(before + 100, timeout=10)
    return spin_and_stop(program, options, result)


def measure_wayland_viewer(options, sway, pointer, command, env, workdir, label):
    """The viewer as a client of `sway`: its start, then a drag through the virtual pointer that
    leaves the cube spinning."""
    program, result = start(command, env, workdir, label)
    try:
        view = sway.wait_for_view(WINDOW_NAME, timeout=20)
    except WaitTimeout:
        fail("the viewer's window did not appear under sway")
    x, y, _, _ = lumetra_sway.content_rect(view)
    time.sleep(options.settle)
    before = program.counter.swaps()
    pointer.move_to(x + 150, y + 150)
    pointer.press()
    pointer.move_to(x + 160, y + 150)
    pointer.release()
    program.wait_for_swaps(before + 30, timeout=10)
    return spin_and_stop(program, options, result)


def measure_reference(options, command, env, workdir, label):
    program, result = start(command, env, workdir, label)
    return spin_and_stop(program, options, result)


def warm_up(commands, env, workdir, settle):
    """Runs each program once to its first frames and lets it draw for `settle` seconds, so
    that the shader cache of `env` holds what each compiles (Mesa writes it from a thread of
    its own, a little after the compile)."""
    for kind, command in commands.items():
        program = Program(command, env, workdir, f"warm-up-{kind}")
        program.wait_for_swaps(1, timeout=60)
        time.sleep(settle)
        program.stop()


def rotated(kinds, turn):
    return kinds[turn % len(kinds):] + kinds[:turn % len(kinds)]


def startup_runs(commands, env, workdir, prefix, count, env_for=None):
    """`count` start-ups of each program in turns, the order rotated every turn, each ended at
    its first frame: the time and the CPU time from exec to that frame vary with the load far
    more than a full run's few rounds can average out. `env_for`, if given, makes each start's
    environment from `env` (a cold shader cache for each, say)."""
    results = {kind: [] for kind in commands}
    for i in range(count):
        for kind in rotated(list(commands), i):
            program_env = env_for(env) if env_for else env
            program, result = start(commands[kind], program_env, workdir, f"{prefix}-{kind}-{i}")
            program.stop()
            results[kind].append(result)
    return results


def load_average(when):
    one, five, fifteen = os.getloadavg()
    return f"Load average {when}: {one:.2f} {five:.2f} {fifteen:.2f} (1, 5, 15 minutes)"


def machine_description(env):
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    lines = [f"CPU: {model}, nproc {os.cpu_count()}, kernel {platform.release()}",
             load_average("at the start")]
    try:
        info = run(["glxinfo", "-B"], env)
        for line in info.stdout.splitlines():
            line = line.strip()
            if line.startswith(("OpenGL renderer string", "OpenGL version string")):
                lines.append(line)
    except (FileNotFoundError, subprocess.TimeoutExpired):
        lines.append("glxinfo not available (Debian package mesa-utils)")
    return lines


def find_maths_benchmark(build):
    """The Google Benchmark binary of bench/maths, if the build has one: the executable in
    bench/maths, or else one named like *maths*bench* anywhere in the build."""
    def executables(top, wanted):
        found = []
        for directory, subdirectories, files in os.walk(top):
            subdirectories[:] = [d for d in subdirectories if d != "CMakeFiles"]
            for name in files:
                path = os.path.join(directory, name)
                if (wanted(name.lower()) and os.access(path, os.X_OK)
                        and not name.endswith((".so", ".a", ".o", ".sh", ".cmake"))):
                    found.append(path)
        return sorted(found)

    maths_folder = os.path.join(build, "bench", "maths")
    candidates = executables(maths_folder, lambda name: True) if os.path.isdir(maths_folder) else []
    if not candidates:
        candidates = executables(build, lambda name: "maths" in name and "bench" in name)
    return candidates[0] if candidates else None


def run_maths_benchmark(binary, repetitions):
    """The command and, per benchmark in the order run, its ns per operation in each repetition."""
    command = [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"]
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=600)
    if done.returncode != 0:
        fail(f"{binary} failed: {done.stderr.strip()}")
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times = {}
    for bench in json.loads(done.stdout)["benchmarks"]:
        if bench.get("run_type") == "aggregate":
            continue
        name = bench.get("run_name", bench["name"])
        times.setdefault(name, []).append(
            bench["cpu_time"] * scale[bench.get("time_unit", "ns")])
    return command, list(times.items())


def pair_key(name):
    """A benchmark's name without the word that says whose code it runs."""
    lowered = name.lower()
    for word in ("glm", "lumetra", "module1", "ours"):
        lowered = lowered.replace(word, "")
    return "".join(c for c in lowered if c.isalnum())


def maths_table(rows):
    """One row per benchmark; a glm benchmark whose name is otherwise the same is the reference.
    The ratio is that of the medians: the repetitions of two benchmarks do not run in pairs."""
    glm = {pair_key(name): (name, ns) for name, ns in rows if "glm" in name.lower()}
    paired = set()
    lines = []
    for name, ns in rows:
        if "glm" in name.lower():
            continue
        reference = glm.get(pair_key(name))
        if reference is None:
            lines.append(f"| Maths: {name} (ns/op) | {median_and_range(ns, 2)} | | | shown | |")
        else:
            paired.add(reference[0])
            ratio = statistics.median(ns) / statistics.median(reference[1])
            lines.append(f"| Maths: {name} (ns/op) | {median_and_range(ns, 2)} "
                         f"| {reference[0]} {median_and_range(reference[1], 2)} "
                         f"| {ratio:.2f} | shown | |")
    for name, ns in rows:
        if "glm" in name.lower() and name not in paired:
            lines.append(f"| Maths: {name} (ns/op) | | {median_and_range(ns, 2)} | | shown | |")
    return lines


def verdict(ratio, target, at_least):
    return "met" if (ratio >= target if at_least else ratio <= target) else "MISSED"


def spread(values, digits):
    return f"{min(values):.{digits}f}-{max(values):.{digits}f}"


def median_and_range(values, digits):
    """The median with the range over the rounds, "2347 (2210-2401)": one run's figures move
    with the machine's load, so the table shows how far."""
    return f"{statistics.median(values):.{digits}f} ({spread(values, digits)})"
