# SPDX-License-Identifier: MIT
"""Drives a page in a real headless Chromium over the DevTools protocol, the way a person would:
the page served from 127.0.0.1, mouse and touch input through the browser's own input pipeline,
pictures from the browser's screenshots. Standard library and Debian's python3-websocket only.

    with PageServer(build_dir) as server, Chromium() as browser:
        page = browser.open(server.url("lumetra.html"), device_scale_factor=1)
        page.wait_for("window.lumetra && window.lumetra.swaps > 0")
        picture = page.screenshot(page.canvas_box())
        page.drag((150, 150), (170, 150))

Chromium comes from LUMETRA_CHROMIUM, else `chromium` on PATH. Every wait polls with a deadline
stretched by scaled() (cmake/TestTimeouts.cmake)."""

import base64
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from lumetra_e2e import Image, WaitTimeout, scaled, wait_until  # noqa: E402

import websocket  # noqa: E402  (python3-websocket)

# Chromium's software GL (SwiftShader behind ANGLE) gives WebGL without a GPU; the rest keeps a
# test browser from reaching the network or carrying state from one run to the next.
CHROMIUM_FLAGS = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
    # A container's /dev/shm may be too small for Chromium's shared memory; /tmp is not.
    "--disable-dev-shm-usage",
    "--remote-debugging-port=0",
]

# Input.dispatchMouseEvent's names and bits.
BUTTONS = {"left": 1, "right": 2, "middle": 4}
MODIFIERS = {"alt": 1, "ctrl": 2, "meta": 4, "shift": 8}


def chromium_binary():
    path = os.environ.get("LUMETRA_CHROMIUM") or shutil.which("chromium")
    if not path:
        raise SystemExit("Chromium not found: install chromium or set LUMETRA_CHROMIUM")
    return path


def parse_png(data):
    """Decodes the 8-bit RGB or RGBA, non-interlaced PNGs that Chromium's screenshots are."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("unsupported PNG: depth %d, colour type %d" % (depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return Image(width, height, rows)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class PageServer:
    """The build tree's pages over HTTP on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, directory):
        handler = functools.partial(_QuietHandler, directory=directory)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class DevTools:
    """One DevTools protocol connection: commands answered in order, events kept until read."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=scaled(30), suppress_origin=True)
        self.next_id = 0
        self.events = []

    def _receive(self, timeout):
        self.ws.settimeout(max(timeout, 0.001))
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            return None

    def send(self, method, timeout=30, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + scaled(timeout)
        while time.monotonic() < deadline:
            message = self._receive(deadline - time.monotonic())
            if message is None:
                continue
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)
        raise WaitTimeout("timed out waiting for the answer to %s" % method)

    def wait_event(self, method, timeout=10):
        """The first event of that name, received or to come; removed from those kept."""
        deadline = time.monotonic() + scaled(timeout)
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    return self.events.pop(i)["params"]
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise WaitTimeout("timed out waiting for %s" % method)
            message = self._receive(remaining)
            if message is not None and "method" in message:
                self.events.append(message)

    def close(self):
        self.ws.close()


class Page:
    def __init__(self, devtools):
        self.dt = devtools

    def evaluate(self, expression, timeout=30):
        result = self.dt.send("Runtime.evaluate", timeout=timeout, expression=expression,
                              returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, what=None, timeout=10):
        return wait_until(lambda: self.evaluate(expression), timeout, what or expression)

    def canvas_box(self):
        """The canvas's (left, top, width, height) in CSS pixels, in the viewport."""
        box = self.evaluate("(() => { const r = document.getElementById('lumetra')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height];"
                            " })()")
        return tuple(box)

    def screenshot(self, box):
        left, top, width, height = box
        result = self.dt.send("Page.captureScreenshot", format="png", clip={
            "x": left, "y": top, "width": width, "height": height, "scale": 1})
        return parse_png(base64.b64decode(result["data"]))

    def canvas_picture(self):
        return self.screenshot(self.canvas_box())

    # Input, in CSS pixels relative to the canvas's top-left corner.
    def _mouse(self, kind, point, button="none", buttons=0, modifiers=(), clicks=0,
               pointer="mouse"):
        left, top = self.canvas_box()[:2]
        self.dt.send("Input.dispatchMouseEvent", type=kind, x=left + point[0], y=top + point[1],
                     button=button, buttons=buttons, clickCount=clicks,
                     modifiers=sum(MODIFIERS[m] for m in modifiers), pointerType=pointer)

    def pen_drag(self, start, end, steps=10):
        """A stroke of a pen: its tip down at start, over the canvas to end, and up."""
        self._mouse("mousePressed", start, "left", 1, clicks=1, pointer="pen")
        for i in range(1, steps + 1):
            self._mouse("mouseMoved", (start[0] + (end[0] - start[0]) * i / steps,
                                       start[1] + (end[1] - start[1]) * i / steps),
                        "left", 1, pointer="pen")
        self._mouse("mouseReleased", end, "left", 0, clicks=1, pointer="pen")

    def press(self, point, button="left", modifiers=()):
        self._mouse("mousePressed", point, button, BUTTONS[button], modifiers, 1)

    def move(self, point, button="left", modifiers=()):
        held = BUTTONS[button] if button != "none" else 0
        self._mouse("mouseMoved", point, button if held else "none", held, modifiers)

    def release(self, point, button="left", modifiers=()):
        self._mouse("mouseReleased", point, button, 0, modifiers, 1)

    def drag(self, start, end, button="left", modifiers=(), steps=10):
        self.press(start, button, modifiers)
        for i in range(1, steps + 1):
            self.move((start[0] + (end[0] - start[0]) * i / steps,
                       start[1] + (end[1] - start[1]) * i / steps), button, modifiers)
        self.release(end, button, modifiers)

    def click(self, point, button="left"):
        self.press(point, button)
        self.release(point, button)

    def touch_drag(self, start, end, steps=10):
        left, top = self.canvas_box()[:2]

        def at(p):
            return [{"x": left + p[0], "y": top + p[1], "id": 1}]
        self.dt.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=at(start))
        for i in range(1, steps + 1):
            self.dt.send("Input.dispatchTouchEvent", type="touchMove", touchPoints=at(
                (start[0] + (end[0] - start[0]) * i / steps,
                 start[1] + (end[1] - start[1]) * i / steps)))
        self.dt.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


class Chromium:
    """A headless Chromium of its own (a fresh profile), with one page to drive."""

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="lumetra-chromium-")
        command = [chromium_binary()] + CHROMIUM_FLAGS + ["--user-data-dir=" + self.profile]
        # Chromium's sandbox refuses to start as root; the tests' browser runs trusted pages of
        # our own build only, so as root (CI's fresh machine) it goes without.
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        command += list(extra_flags) + ["about:blank"]
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, stdout=self.log, stderr=self.log,
                                        stdin=subprocess.DEVNULL)
        self.devtools = None

    def _port(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise RuntimeError("Chromium ended at start: " +
                               self.log.read().decode(errors="replace"))
        try:
            with open(os.path.join(self.profile, "DevToolsActivePort")) as f:
                lines = f.read().split("\n")
            return int(lines[0]) if len(lines) > 1 and lines[1] else None
        except (OSError, ValueError):
            return None

    def __enter__(self):
        port = self.port = wait_until(self._port, 30, "Chromium's DevTools port")

        def page_target():
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as answer:
                targets = json.load(answer)
            return next((t for t in targets if t["type"] == "page"), None)
        target = wait_until(page_target, 30, "Chromium's first page")
        self.devtools = DevTools(target["webSocketDebuggerUrl"])
        # A browser in use has its GPU process running already; a fresh one starts it, and
        # SwiftShader, at the first WebGL context. Started here, on the blank page, that time is
        # not counted against the first page's first frame.
        Page(self.devtools).evaluate(
            "(() => { const gl = document.createElement('canvas').getContext('webgl');"
            " if (gl) gl.clear(gl.COLOR_BUFFER_BIT);"
            " return new Promise(done => requestAnimationFrame(() => done(!!gl))); })()")
        return self

    def open(self, url, device_scale_factor=1, touch=False):
        """Navigates the page to url at that device pixel ratio; returns the Page."""
        dt = self.devtools
        dt.send("Page.enable")
        dt.send("Runtime.enable")
        dt.send("Emulation.setDeviceMetricsOverride", width=640, height=480,
                deviceScaleFactor=device_scale_factor, mobile=False)
        if touch:
            dt.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        dt.send("Page.navigate", url=url)
        dt.wait_event("Page.loadEventFired", 30)
        return Page(dt)

    def cover(self):
        """Opens a blank tab in front of the page, which the browser then hides."""
        base = "http://127.0.0.1:%d/json/" % self.port
        with urllib.request.urlopen(urllib.request.Request(base + "new?about:blank",
                                                           method="PUT")) as answer:
            tab = json.load(answer)
        urllib.request.urlopen(base + "activate/" + tab["id"]).close()

    def __exit__(self, *exc):
        if self.devtools is not None:
            self.devtools.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=scaled(10))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
