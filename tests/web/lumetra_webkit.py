# SPDX-License-Identifier: MIT
"""Drives a page in a real WebKitGTK, the engine of Safari, over W3C WebDriver: WebKitWebDriver
starts its MiniBrowser in automation mode on an Xvfb of its own (WebGL on Mesa's llvmpipe).
Scripts and input go through WebDriver's commands; pictures come from the X screen (xwd), since
WebKit's element screenshots of a WebGL canvas are black (its drawing buffer is not preserved
once the frame is shown). Standard library only.

    with PageServer(build_dir) as server, WebKit() as browser:
        page = browser.open(server.url("lumetra.html"))
        page.drag((150, 150), (170, 150))        # the interface of lumetra_browser.PageBase

WebKitWebDriver comes from LUMETRA_WEBKIT_DRIVER, else from PATH; the MiniBrowser from
LUMETRA_MINIBROWSER, else beside WebKitGTK's library."""

import glob
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lumetra_browser import WebDriverPage  # noqa: E402
from harness.lumetra_e2e import (XServer, end_process_group, parse_xwd, scaled,  # noqa: E402
                                 wait_until)

# The viewport every page gets, as Chromium's tests have it.
VIEWPORT = (640, 480)


def webkit_driver():
    return os.environ.get("LUMETRA_WEBKIT_DRIVER") or shutil.which("WebKitWebDriver")


def minibrowser():
    path = os.environ.get("LUMETRA_MINIBROWSER")
    if path:
        return path
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriverError(RuntimeError):
    pass


class WebDriver:
    """W3C WebDriver over HTTP: each command a request, its answer's "value" or its error."""

    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port

    def call(self, method, path, body=None, timeout=30):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=scaled(timeout)) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as e:
            value = json.load(e).get("value", {})
            raise WebDriverError("%s %s: %s: %s" % (method, path, value.get("error"),
                                                    value.get("message"))) from None


class WebKitPage(WebDriverPage):
    no_touch = "WebKitGTK's WebDriver gives touch actions to the page as mouse events"
    no_pen = ("WebKitGTK's WebDriver gives the page a pen's touch-down but none of its moves or"
              " its lift")

    def __init__(self, browser):
        super().__init__()
        self.browser = browser
        self.session = browser.session

    def evaluate(self, expression, timeout=30):
        # WebDriver waits for a promise the script returns.
        return self.browser.driver.call("POST", self.session + "/execute/sync", {
            "script": "return (%s);" % expression, "args": []}, timeout=timeout)

    def screenshot(self, box):
        x, y = self.browser.viewport_origin
        left, top, width, height = (int(round(v)) for v in box)
        done = subprocess.run(["xwd", "-root", "-silent"], env=self.browser.x.env(),
                              capture_output=True, timeout=scaled(30), check=True)
        return parse_xwd(done.stdout, (x + left, y + top, width, height))

    def perform(self, actions):
        self.browser.driver.call("POST", self.session + "/actions", {"actions": actions})

    def reset_input(self):
        self.browser.driver.call("DELETE", self.session + "/actions")
        self.keys_held = []
        self.mouse_at = None


class WebKit:
    """A MiniBrowser of its own (and its WebKitWebDriver, with a fresh home) on an Xvfb of its
    own, its window sized so that the viewport is 640 x 480."""

    name = "webkit"

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="lumetra-webkit-")
        self.x = XServer()
        self.process = None
        self.log = None
        self.driver = None
        self.session = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _ready(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise RuntimeError("WebKitWebDriver ended at start: " +
                               self.log.read().decode(errors="replace"))
        try:
            return self.driver.call("GET", "/status", timeout=5).get("ready")
        except (OSError, WebDriverError):
            return None

    def _start(self):
        self.x.start()
        self.log = tempfile.TemporaryFile()
        port = free_port()
        env = self.x.env({"HOME": self.home, "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
                          "XDG_DATA_HOME": os.path.join(self.home, "data")})
        self.process = subprocess.Popen([webkit_driver(), "--port=%d" % port], env=env,
                                        stdout=self.log, stderr=self.log,
                                        stdin=subprocess.DEVNULL, start_new_session=True)
        self.driver = WebDriver(port)
        wait_until(self._ready, 30, "WebKitWebDriver to listen")
        options = {"args": ["--automation"]}
        if minibrowser():
            options["binary"] = minibrowser()
        answer = self.driver.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": options}}}, timeout=60)
        self.session = "/session/" + answer["sessionId"]
        self._fit_viewport()

    def _fit_viewport(self):
        """Sizes the window so that the viewport is VIEWPORT, and learns where the viewport is
        on the X screen (the toolbar above it)."""
        page = WebKitPage(self)
        for _ in range(3):
            inner = page.evaluate("[window.innerWidth, window.innerHeight]")
            if tuple(inner) == VIEWPORT:
                break
            rect = self.driver.call("GET", self.session + "/window/rect")
            self.driver.call("POST", self.session + "/window/rect", {
                "x": 0, "y": 0, "width": rect["width"] + VIEWPORT[0] - inner[0],
                "height": rect["height"] + VIEWPORT[1] - inner[1]})
            wait_until(lambda: page.evaluate("[window.innerWidth, window.innerHeight]") != inner,
                       what="the MiniBrowser's window to take its new size")
        place = page.evaluate("[window.screenX + window.outerWidth - window.innerWidth,"
                              " window.screenY + window.outerHeight - window.innerHeight]")
        self.viewport_origin = tuple(place)

    def open(self, url):
        """Navigates the window to url (WebDriver waits for the load); returns the page."""
        self.driver.call("POST", self.session + "/url", {"url": url}, timeout=60)
        page = WebKitPage(self)
        page.reset_input()
        return page

    def __exit__(self, *exc):
        if self.session is not None:
            try:
                self.driver.call("DELETE", self.session, timeout=10)
            except (OSError, WebDriverError):
                pass
            self.session = None
        if self.process is not None:
            # The MiniBrowser and its web processes, in the session the driver was started in.
            end_process_group(self.process, 10)
            self.process = None
        if self.log is not None:
            self.log.close()
            self.log = None
        self.x.stop()
        shutil.rmtree(self.home, ignore_errors=True)
