# SPDX-License-Identifier: MIT
"""The swap counter's live record (tests/support/swapcount, an LD_PRELOAD library): the file it
maps, how a program is started under it, and the record read whole between two of its writes.

    env = swapcount_env(path, [library])    # beside the run's own preloads and ASan options
    record = read_swap_record(path)         # None until the program has mapped the file
    record.swaps, record.last_ns, record.draws"""

import struct
import types

from .lumetra_e2e import preloaded

MAGIC = b"SWAPCNT1"
# magic, sequence, swaps, first swap ns, latest swap ns, glCallList calls, CPU ns at the first
# swap (swapcount.cpp's Record). The sequence is odd while a swap is being written.
RECORD = struct.Struct("<8sQQqqQq")


def swapcount_env(path, libraries):
    """The environment that preloads `libraries` (the counter among them) and has the counter keep
    its record in `path`."""
    return preloaded(libraries, SWAPCOUNT_FILE=path)


def read_swap_record(path):
    """The record's fields (swaps, first_ns, last_ns, draws, first_cpu_ns, CLOCK_MONOTONIC and
    CLOCK_PROCESS_CPUTIME_ID nanoseconds), or None before the program has mapped the file."""
    # A swap is recorded in microseconds: a record that stays odd far longer is broken.
    for _ in range(10000):
        try:
            with open(path, "rb") as f:
                data = f.read(RECORD.size)
        except FileNotFoundError:
            return None
        if len(data) < RECORD.size:
            return None
        magic, sequence, swaps, first, last, draws, first_cpu = RECORD.unpack(data)
        if magic != MAGIC:
            return None
        if sequence % 2 == 0:
            with open(path, "rb") as f:
                if RECORD.unpack(f.read(RECORD.size))[1] == sequence:
                    return types.SimpleNamespace(swaps=swaps, first_ns=first, last_ns=last,
                                                 draws=draws, first_cpu_ns=first_cpu)
    raise AssertionError("the swap record %s never settled" % path)
