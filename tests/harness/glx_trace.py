# SPDX-License-Identifier: MIT
"""The Linux viewer with its GLX calls traced by the LD_PRELOAD library $LUMETRA_GLX_TRACE_LIB
(tests/support/glx-trace): one line per call, "create CONTEXT", "make-current DRAWABLE READ
CONTEXT", "swap DRAWABLE", "destroy CONTEXT".

    traced = TracedViewer(test, x)     # started, its window found, its first frame drawn
    traced.app, traced.window, traced.first
    traced.calls()                     # the calls so far, each split into words
    traced.swaps()                     # how many frames it has swapped so far"""

import os
import tempfile

from .lumetra_e2e import Program, preloaded
from .scene import MAIN, first_frame

VIEWER = os.environ.get("LUMETRA_BINARY", "build/linux/lumetra")
TRACE_LIB = os.environ.get("LUMETRA_GLX_TRACE_LIB", "build/linux/tests/support/glx-trace.so")


class TracedViewer:
    def __init__(self, test, x, command=None):
        trace = tempfile.NamedTemporaryFile(prefix="glx-trace-", delete=False)
        trace.close()
        test.addCleanup(os.unlink, trace.name)
        self.path = trace.name
        env = preloaded([TRACE_LIB], LUMETRA_GLX_TRACE=self.path)
        self.app = Program(x, command or [VIEWER], env=env)
        self.window = x.wait_for_window(MAIN)
        self.first = first_frame(x, self.window)

    def calls(self):
        with open(self.path) as f:
            return [line.split() for line in f]

    def swaps(self):
        with open(self.path) as f:
            return sum(1 for line in f if line.startswith("swap "))
