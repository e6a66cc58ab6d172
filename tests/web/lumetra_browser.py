# SPDX-License-Identifier: MIT
"""What the page's tests share in every browser engine: the build's pages served over HTTP from
127.0.0.1, PNG decoding, the page interface that every engine's driver gives (PageBase), and
Chromium's driver, headless over the DevTools protocol, the way a person would: mouse, pen and
touch input through the browser's own input pipeline, pictures from the browser's screenshots.
Firefox's driver is lumetra_firefox.py, WebKit's lumetra_webkit.py; standard library only.

    with PageServer(build_dir) as server, Chromium() as browser:
        page = browser.open(server.url("lumetra.html"), device_scale_factor=1)
        page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps > 0")
        picture = page.screenshot(page.canvas_box())
        page.drag((150, 150), (170, 150))

Every page, whatever its engine, answers:

    page.evaluate(expression)             the expression's value as JSON gives it (promises awaited)
    page.wait_for(expression, what)       its value once true
    page.canvas_box(), page.viewport()    (left, top, width, height) and (width, height), CSS px
    page.screenshot(box), page.canvas_picture()   the pixels on screen, in device pixels
    page.press(point, button, modifiers), page.move(...), page.release(...), page.drag(...),
    page.click(point, button)             the mouse, points in CSS px from the canvas's corner
    page.key_down(key), page.key_up(key)  "shift", "ctrl", "alt", "meta"
    page.touch_drag(start, end), page.pen_drag(start, end)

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness.lumetra_e2e import Image, WaitTimeout, scaled, wait_until  # noqa: E402
from lumetra_websocket import WebSocket  # noqa: E402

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
# Input.dispatchKeyEvent's key, code and Windows key code of each modifier.
KEYS = {"alt": ("Alt", "AltLeft", 18), "ctrl": ("Control", "ControlLeft", 17),
        "meta": ("Meta", "MetaLeft", 91), "shift": ("Shift", "ShiftLeft", 16)}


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
        self.ws = WebSocket(url, timeout=scaled(30))
        self.next_id = 0
        self.events = []

    def _receive(self, timeout):
        text = self.ws.receive(timeout)
        return None if text is None else json.loads(text)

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


def steps_between(start, end, steps):
    """The points of a stroke from start to end in `steps` equal moves (start excluded)."""
    return [(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
            for i in range(1, steps + 1)]


class PageBase:
    """What every engine's page does the same way, on its own evaluate(), screenshot(), press(),
    move() and release()."""

    def evaluate(self, expression, timeout=30):
        raise NotImplementedError

    def screenshot(self, box):
        raise NotImplementedError

    def wait_for(self, expression, what=None, timeout=10):
        return wait_until(lambda: self.evaluate(expression), timeout, what or expression)

    def canvas_box(self):
        """The canvas's (left, top, width, height) in CSS pixels, in the viewport."""
        box = self.evaluate("(() => { const r = document.getElementById('lumetra')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height];"
                            " })()")
        return tuple(box)

    def viewport(self):
        """The viewport's (width, height) in CSS pixels: where a pointer can go."""
        return tuple(self.evaluate("[window.innerWidth, window.innerHeight]"))

    def canvas_picture(self):
        return self.screenshot(self.canvas_box())

    def drag(self, start, end, button="left", modifiers=(), steps=10):
        self.press(start, button, modifiers)
        for point in steps_between(start, end, steps):
            self.move(point, button, modifiers)
        self.release(end, button, modifiers)

    def click(self, point, button="left"):
        self.press(point, button)
        self.release(point, button)


class WebDriverPage(PageBase):
    """Input as WebDriver's actions give it (the same in W3C WebDriver and WebDriver BiDi): one
    mouse, a keyboard, a touch point and a pen, each a source whose state (the pointer's place,
    the buttons and keys held) the browser keeps between calls. The modifiers a pointer call
    names are held (and the others released) before it, as a person holds them. Subclasses give
    perform(actions), and say what their engine does not take in `no_touch` and `no_pen`."""

    # WebDriver's numbers of the buttons and its key values of the modifiers.
    BUTTONS = {"left": 0, "middle": 1, "right": 2}
    KEYS = {"shift": "\ue008", "ctrl": "\ue009", "alt": "\ue00a", "meta": "\ue03d"}
    no_touch = None
    no_pen = None

    def __init__(self):
        self.keys_held = []
        self.mouse_at = None

    def perform(self, actions):
        raise NotImplementedError

    def _to_viewport(self, point):
        left, top = self.canvas_box()[:2]
        # Whole CSS pixels: WebDriver rounds (Firefox) or truncates (WebKit) otherwise.
        return {"x": int(round(left + point[0])), "y": int(round(top + point[1])),
                "origin": "viewport"}

    def _mouse_to(self, point):
        """The move to point, or none where the mouse is already: WebKit would send the page a
        motion of no distance, where a person's click has none."""
        place = self._to_viewport(point)
        if place == self.mouse_at:
            return []
        self.mouse_at = place
        return [dict(place, type="pointerMove", duration=0)]

    def _keys(self, wanted):
        wanted = list(wanted)
        steps = ([{"type": "keyUp", "value": self.KEYS[k]} for k in self.keys_held
                  if k not in wanted] +
                 [{"type": "keyDown", "value": self.KEYS[k]} for k in wanted
                  if k not in self.keys_held])
        if steps:
            self.perform([{"type": "key", "id": "keyboard", "actions": steps}])
        self.keys_held = wanted

    def _pointer(self, steps, kind="mouse", modifiers=()):
        self._keys(modifiers)
        self.perform([{"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                       "actions": steps}])

    def key_down(self, key):
        self._keys(self.keys_held + [key])

    def key_up(self, key):
        self._keys([k for k in self.keys_held if k != key])

    def press(self, point, button="left", modifiers=()):
        self._pointer(self._mouse_to(point) +
                      [{"type": "pointerDown", "button": self.BUTTONS[button]}],
                      modifiers=modifiers)

    def move(self, point, button="left", modifiers=()):
        steps = self._mouse_to(point)
        if steps:
            self._pointer(steps, modifiers=modifiers)
        else:
            self._keys(modifiers)

    def release(self, point, button="left", modifiers=()):
        self._pointer(self._mouse_to(point) +
                      [{"type": "pointerUp", "button": self.BUTTONS[button]}],
                      modifiers=modifiers)

    def _stroke(self, kind, start, end, steps):
        self._pointer([dict(self._to_viewport(start), type="pointerMove", duration=0),
                       {"type": "pointerDown", "button": 0}] +
                      [dict(self._to_viewport(p), type="pointerMove", duration=0)
                       for p in steps_between(start, end, steps)] +
                      [{"type": "pointerUp", "button": 0}], kind, self.keys_held)

    def touch_drag(self, start, end, steps=10):
        if self.no_touch:
            raise NotImplementedError(self.no_touch)
        self._stroke("touch", start, end, steps)

    def pen_drag(self, start, end, steps=10):
        if self.no_pen:
            raise NotImplementedError(self.no_pen)
        self._stroke("pen", start, end, steps)


class Page(PageBase):
    """A page of Chromium, driven over the DevTools protocol."""

    def __init__(self, devtools):
        self.dt = devtools
        self.touch_enabled = False

    def evaluate(self, expression, timeout=30):
        result = self.dt.send("Runtime.evaluate", timeout=timeout, expression=expression,
                              returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def screenshot(self, box):
        left, top, width, height = box
        result = self.dt.send("Page.captureScreenshot", format="png", clip={
            "x": left, "y": top, "width": width, "height": height, "scale": 1})
        return parse_png(base64.b64decode(result["data"]))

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
        for point in steps_between(start, end, steps):
            self._mouse("mouseMoved", point, "left", 1, pointer="pen")
        self._mouse("mouseReleased", end, "left", 0, clicks=1, pointer="pen")

    def press(self, point, button="left", modifiers=()):
        self._mouse("mousePressed", point, button, BUTTONS[button], modifiers, 1)

    def move(self, point, button="left", modifiers=()):
        held = BUTTONS[button] if button != "none" else 0
        self._mouse("mouseMoved", point, button if held else "none", held, modifiers)

    def release(self, point, button="left", modifiers=()):
        self._mouse("mouseReleased", point, button, 0, modifiers, 1)

    def key_down(self, key):
        self.dt.send("Input.dispatchKeyEvent", type="rawKeyDown", key=KEYS[key][0],
                     code=KEYS[key][1], windowsVirtualKeyCode=KEYS[key][2],
                     modifiers=MODIFIERS[key])

    def key_up(self, key):
        self.dt.send("Input.dispatchKeyEvent", type="keyUp", key=KEYS[key][0],
                     code=KEYS[key][1], windowsVirtualKeyCode=KEYS[key][2])

    def touch_drag(self, start, end, steps=10, ending="touchEnd"):
        # A page opened without touch gets it now: the pointer events of a touch screen need
        # the screen to say it takes touches.
        if not self.touch_enabled:
            self.dt.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            self.touch_enabled = True
        left, top = self.canvas_box()[:2]

        def at(p):
            return [{"x": left + p[0], "y": top + p[1], "id": 1}]
        self.dt.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=at(start))
        for point in steps_between(start, end, steps):
            self.dt.send("Input.dispatchTouchEvent", type="touchMove", touchPoints=at(point))
        self.dt.send("Input.dispatchTouchEvent", type=ending, touchPoints=[])

    def taken_touch_drag(self, start, end, steps=10):
        """touch_drag, ended by a cancel (the browser took the touch) instead of the finger's up."""
        self.touch_drag(start, end, steps, ending="touchCancel")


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
        self._browser_devtools = None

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
        page = Page(dt)
        page.touch_enabled = touch
        return page

    def browser_devtools(self):
        """A DevTools connection to the browser itself rather than to the page, for the
        commands of the Browser domain (Browser.crashGpuProcess, say)."""
        if self._browser_devtools is None:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port) as answer:
                url = json.load(answer)["webSocketDebuggerUrl"]
            self._browser_devtools = DevTools(url)
        return self._browser_devtools

    def cover(self):
        """Opens a blank tab in front of the page, which the browser then hides."""
        base = "http://127.0.0.1:%d/json/" % self.port
        with urllib.request.urlopen(urllib.request.Request(base + "new?about:blank",
                                                           method="PUT")) as answer:
            tab = json.load(answer)
        urllib.request.urlopen(base + "activate/" + tab["id"]).close()

    def __exit__(self, *exc):
        for connection in (self.devtools, self._browser_devtools):
            if connection is not None:
                connection.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=scaled(10))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
