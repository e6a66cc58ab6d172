# SPDX-License-Identifier: MIT
"""What Linux's /proc says of a running process: the time it has run on a CPU, from the
scheduler's nanosecond counters (schedstat), its memory (status) and the files it has mapped
(maps)."""

import os


def _schedstat_seconds(path):
    with open(path) as f:
        return int(f.read().split()[0]) / 1e9


def main_thread_cpu_seconds(pid):
    """Seconds the process's main thread has run on a CPU: the viewer's loop, which never waits,
    runs there, on Linux and in Wine alike."""
    return _schedstat_seconds("/proc/%d/schedstat" % pid)


def cpu_seconds(pid):
    """Seconds the process has run on a CPU, all its threads (those that end meanwhile left out)."""
    total = 0.0
    tasks = "/proc/%d/task" % pid
    for task in os.listdir(tasks):
        try:
            total += _schedstat_seconds(os.path.join(tasks, task, "schedstat"))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def status_kib(pid, field):
    """A memory figure of /proc/PID/status in KiB: VmRSS (resident now), VmHWM (its peak)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no %s for process %d" % (field, pid))


def resident_mib(pid):
    """The process's resident memory now (VmRSS), in MiB."""
    return status_kib(pid, "VmRSS") / 1024


def mapped_files(pid):
    """The paths of the files mapped into the process now."""
    with open("/proc/%d/maps" % pid) as maps:
        return {fields[5].strip() for fields in (line.split(None, 5) for line in maps)
                if len(fields) == 6 and fields[5].startswith("/")}
