# SPDX-License-Identifier: MIT
"""The two builds of the viewer as the end-to-end tests start them: the Linux binary
($LUMETRA_BINARY) and the Windows exe ($LUMETRA_WINDOWS_EXE) under Wine. A scenario is written
once against a Viewer and runs for each; what differs between them (how to start one, how to
learn the text of its message box, how to give the display another dpi) is here."""

import contextlib
import os
import re

from .lumetra_e2e import Program, WinePrefix, wait_until


class LinuxViewer:
    name = "linux"
    # Seconds (scaled) the first window of a start may take to appear.
    first_window_timeout = 20.0

    def __init__(self, binary):
        self.binary = binary

    def available(self):
        return os.access(self.binary, os.X_OK)

    def start(self, x):
        return Program(x, [self.binary])

    def end_session(self):
        """Called after each X server the viewer ran on; nothing outlives the program here."""

    def message_text(self, x, app, box):
        # The box publishes its text on its window.
        return x.text_property(box, "_LUMETRA_MESSAGE_TEXT")

    @contextlib.contextmanager
    def display_dpi(self, dpi):
        """The XServer options under which the viewer sees `dpi` dots per inch."""
        yield {"dpi": dpi}

    def close(self):
        pass


class WindowsViewer:
    name = "windows"
    # Wine starts processes of its own on each new X server (the wineserver, the desktop
    # process and its services) before the exe's first window: some seconds on an idle machine,
    # many times that on a busy one.
    first_window_timeout = 90.0
    # Where Wine's display driver reads the dpi of the screen from.
    DPI_KEY = r"HKCU\Control Panel\Desktop"

    def __init__(self, exe, env=None):
        """env: variables every start adds to those of the prefix (a copy of the exe with DLLs
        of its own beside it, say, needs WINEDLLOVERRIDES to load them)."""
        self.exe = exe
        self.env = dict(env or {})
        self._prefix = None

    def available(self):
        return os.path.isfile(self.exe)

    def prefix(self):
        """One prefix for all the scenarios of a run, made at the first start."""
        if self._prefix is None:
            self._prefix = WinePrefix()
        return self._prefix

    def start(self, x, env=None):
        """The exe started under Wine, with `env` added to the viewer's variables."""
        # Wine's msgbox channel reports the text each message box is given on standard error:
        # that is how a test reads the box's text.
        variables = {"WINEDEBUG": "-all,trace+msgbox"}
        variables.update(self.env)
        variables.update(env or {})
        return Program(x, ["wine", self.exe], env=self.prefix().env(variables))

    def end_session(self):
        # The wineserver and the desktop process stay behind, bound to the X server they
        # started on; the next scenario's server is another.
        if self._prefix is not None:
            self._prefix.end_processes()

    def message_text(self, x, app, box):
        def reported():
            m = re.search(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', app.stderr())
            return m
        text = wait_until(reported, what="Wine to report the box's text").group(1)
        escapes = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}
        return re.sub(r"\\(.)", lambda e: escapes.get(e.group(1), e.group(0)), text)

    @contextlib.contextmanager
    def display_dpi(self, dpi):
        prefix = self.prefix()
        prefix.end_processes()
        prefix.set_registry_value(self.DPI_KEY, "LogPixels", dpi)
        try:
            yield {}
        finally:
            prefix.end_processes()
            prefix.delete_registry_value(self.DPI_KEY, "LogPixels")

    def close(self):
        if self._prefix is not None:
            self._prefix.remove()
            self._prefix = None


def linux_viewer():
    return LinuxViewer(os.environ.get("LUMETRA_BINARY", "build/linux/lumetra"))


def windows_viewer():
    return WindowsViewer(os.environ.get("LUMETRA_WINDOWS_EXE", "build/windows/lumetra.exe"))


VIEWERS = {"linux": linux_viewer, "windows": windows_viewer}
