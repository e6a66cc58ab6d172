# SPDX-License-Identifier: MIT
"""Drives a page in a real Firefox over WebDriver BiDi, the protocol Firefox speaks itself once
started with --remote-debugging-port (no geckodriver): script.evaluate for the page's state,
input.performActions for the mouse, keys and touch, browsingContext.captureScreenshot for
pictures. Headless Firefox gives no WebGL on a machine without a GPU, so each browser runs on an
Xvfb of its own, where Firefox draws WebGL with Mesa's llvmpipe. Standard library only.

    with PageServer(build_dir) as server, Firefox() as browser:
        page = browser.open(server.url("lumetra.html"))
        page.drag((150, 150), (170, 150))        # the interface of lumetra_browser.PageBase

Firefox comes from LUMETRA_FIREFOX, else `firefox-esr` or `firefox` on PATH."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lumetra_browser import WebDriverPage, parse_png  # noqa: E402
from harness.lumetra_e2e import (WaitTimeout, XServer, end_process_group, scaled,  # noqa: E402
                                 wait_until)
from lumetra_websocket import WebSocket  # noqa: E402

# The viewport every page gets, as Chromium's tests have it.
VIEWPORT = (640, 480)
# A test browser reaches no network and keeps nothing from one run to the next; the remote
# agent sets most of that itself, these are what it leaves.
PREFERENCES = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.tabs.warnOnClose": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}


def firefox_binary():
    return (os.environ.get("LUMETRA_FIREFOX") or shutil.which("firefox-esr") or
            shutil.which("firefox"))


class Bidi:
    """One WebDriver BiDi connection: commands answered in order, events kept until read."""

    def __init__(self, url):
        self.ws = WebSocket(url, timeout=scaled(30))
        self.next_id = 0
        self.events = []

    def send(self, method, timeout=30, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        deadline = time.monotonic() + scaled(timeout)
        while time.monotonic() < deadline:
            text = self.ws.receive(deadline - time.monotonic())
            if text is None:
                continue
            message = json.loads(text)
            if message.get("id") == ident:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s: %s" % (method, message.get("error"),
                                                       message.get("message")))
                return message.get("result", {})
            if message.get("type") == "event":
                self.events.append(message)
        raise WaitTimeout("timed out waiting for the answer to %s" % method)

    def close(self):
        self.ws.close()


class FirefoxPage(WebDriverPage):
    no_pen = ("Firefox's WebDriver has no pen input (its pointer actions for a pen are"
              " unimplemented)")

    def __init__(self, bidi, context):
        super().__init__()
        self.bidi = bidi
        self.context = context

    def evaluate(self, expression, timeout=30):
        # The value comes back as JSON text: BiDi's own serialisation of objects is a tree of
        # typed nodes.
        result = self.bidi.send(
            "script.evaluate", timeout=timeout, target={"context": self.context},
            awaitPromise=True,
            expression="Promise.resolve((%s)).then(v => JSON.stringify(v === undefined ? null : v))"
            % expression)
        if result.get("type") == "exception":
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"].get("text")))
        return json.loads(result["result"]["value"])

    def screenshot(self, box):
        left, top, width, height = box
        result = self.bidi.send("browsingContext.captureScreenshot", context=self.context,
                                clip={"type": "box", "x": left, "y": top, "width": width,
                                      "height": height})
        return parse_png(base64.b64decode(result["data"]))

    def perform(self, actions):
        self.bidi.send("input.performActions", context=self.context, actions=actions)

    def reset_input(self):
        self.bidi.send("input.releaseActions", context=self.context)
        self.keys_held = []
        self.mouse_at = None


class Firefox:
    """A Firefox of its own (a fresh profile and home) on an Xvfb of its own, with one tab to
    drive."""

    name = "firefox"

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="lumetra-firefox-")
        self.profile = os.path.join(self.home, "profile")
        os.mkdir(self.profile)
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in PREFERENCES.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.x = XServer()
        self.process = None
        self.bidi = None
        self.log = None

    def _server(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            raise RuntimeError("Firefox ended at start: " +
                               self.log.read().decode(errors="replace"))
        try:
            with open(os.path.join(self.profile, "WebDriverBiDiServer.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self.x.start()
        self.log = tempfile.TemporaryFile()
        env = self.x.env({"HOME": self.home, "MOZ_CRASHREPORTER_DISABLE": "1",
                          "XDG_CACHE_HOME": os.path.join(self.home, "cache")})
        # Port 0: Firefox takes a free port and writes it into the profile.
        self.process = subprocess.Popen(
            [firefox_binary(), "--remote-debugging-port=0", "--profile", self.profile,
             "--no-remote", "about:blank"],
            env=env, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL,
            start_new_session=True)
        server = wait_until(self._server, 60, "Firefox's WebDriver BiDi server")
        self.bidi = Bidi("ws://%s:%d/session" % (server["ws_host"], server["ws_port"]))
        self.bidi.send("session.new", capabilities={}, timeout=60)
        contexts = self.bidi.send("browsingContext.getTree")["contexts"]
        self.context = contexts[0]["context"]

    def open(self, url):
        """Navigates the tab to url, with a viewport of 640 x 480 CSS pixels; returns the page."""
        self.bidi.send("browsingContext.setViewport", context=self.context,
                       viewport={"width": VIEWPORT[0], "height": VIEWPORT[1]})
        self.bidi.send("browsingContext.navigate", context=self.context, url=url,
                       wait="complete", timeout=60)
        page = FirefoxPage(self.bidi, self.context)
        page.reset_input()
        return page

    def __exit__(self, *exc):
        if self.bidi is not None:
            try:
                self.bidi.send("session.end", timeout=10)
            except (OSError, RuntimeError, WaitTimeout):
                pass
            self.bidi.close()
            self.bidi = None
        if self.process is not None:
            # Its content processes, in the session it was started in.
            end_process_group(self.process, 20)
            self.process = None
        if self.log is not None:
            self.log.close()
            self.log = None
        self.x.stop()
        shutil.rmtree(self.home, ignore_errors=True)
