# SPDX-License-Identifier: MIT
"""Every start of the page that fails says so in the page, where a user without a console sees
it, in a real headless Chromium: opened from a file, a Content-Security-Policy that forbids
WebAssembly, the WebAssembly missing or broken, an exception at start or later, the runtime
aborting, scripts turned off, and
the GL set-up failing (no context for the canvas: the fatal box of a display without a pixel
format; the layer's shaders not compiled or its program not linked: the stop box that names the
step, as on Windows), each ending the program with status 1 once OK is pressed.

    test_page_failed_starts.py [unittest options]   # the page in $LUMETRA_WEB_BUILD (build/web)

Exits with status 77 (skipped) when the web build is absent."""

import functools
import http.server
import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from lumetra_browser import Chromium, PageServer, _QuietHandler  # noqa: E402
from harness.lumetra_e2e import skip, stop_icon  # noqa: E402
from harness.scene import FATAL_STATUS  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "lumetra.html"
# A program that aborts at start (tests/web/pages/AbortAtStart.cpp).
ABORTING_PAGE = "pages/abort_at_start.html"

# A WebAssembly module's header and then bytes that are no section.
BROKEN_WASM = b"\x00asm\x01\x00\x00\x00\xff\xff\xff\xff"
# An exception thrown in the program: the browser's animation frames refused from the first, or
# after a few frames were shown.
THROWING_FRAME = ("window.requestAnimationFrame = function() {"
                  " throw new Error('no animation frame for this page'); };")
THROWING_LATER_FRAME = (
    "(() => { const request = window.requestAnimationFrame; let frames = 0;"
    " window.requestAnimationFrame = function(callback) {"
    " if (++frames > 1) throw new Error('no more animation frames for this page');"
    " return request.call(window, callback); }; })();")
# The GL set-up refused at each step after the pixel format: the canvas's WebGL context, the
# layer's shaders, its program.
NO_CANVAS_CONTEXT = (
    "(() => { const make = HTMLCanvasElement.prototype.getContext;"
    " HTMLCanvasElement.prototype.getContext = function(kind, attributes) {"
    " return this.id === 'lumetra' ? null : make.call(this, kind, attributes); }; })();")
# The shaders' sources spoilt, so that the GL itself refuses to compile them.
SHADERS_NOT_COMPILED = (
    "(() => { const give = WebGLRenderingContext.prototype.shaderSource;"
    " WebGLRenderingContext.prototype.shaderSource = function(shader, source) {"
    " give.call(this, shader, source + '\\n#error no shader for this page\\n'); }; })();")
PROGRAM_NOT_LINKED = (
    "(() => { const ask = WebGLRenderingContext.prototype.getProgramParameter;"
    " WebGLRenderingContext.prototype.getProgramParameter = function(program, name) {"
    " return name === this.LINK_STATUS ? false : ask.call(this, program, name); }; })();")


class FaultyPageServer(PageServer):
    """The build tree over HTTP with faults: headers added to every answer, files answered with
    other bytes or not at all (None: 404)."""

    def __init__(self, directory, headers=None, files=None):
        headers, files = dict(headers or {}), dict(files or {})

        class Handler(_QuietHandler):
            def end_headers(self):
                for name, value in headers.items():
                    self.send_header(name, value)
                super().end_headers()

            def do_GET(self):
                name = self.path.split("?")[0].lstrip("/")
                if name not in files:
                    return super().do_GET()
                if files[name] is None:
                    return self.send_error(404)
                self.send_response(200)
                self.send_header("Content-Type", self.extensions_map.get(
                    os.path.splitext(name)[1], "application/octet-stream"))
                self.send_header("Content-Length", str(len(files[name])))
                self.end_headers()
                self.wfile.write(files[name])

        handler = functools.partial(Handler, directory=directory)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)


def open_page(test, url, init_script=None, scripts=True):
    """A Chromium of its own on url, with a script run before the page's own in every document
    and the page's scripts on or off."""
    browser = Chromium().__enter__()
    test.addCleanup(browser.__exit__, None, None, None)
    dt = browser.devtools
    dt.send("Page.enable")
    if init_script is not None:
        dt.send("Page.addScriptToEvaluateOnNewDocument", source=init_script)
    if not scripts:
        dt.send("Emulation.setScriptExecutionDisabled", value=True)
    return browser.open(url)


def served(test, page=PAGE, **faults):
    server = FaultyPageServer(WEB_BUILD, **faults).__enter__()
    test.addCleanup(server.__exit__, None, None, None)
    return server.url(page)


def element_box(page, selector):
    return tuple(page.evaluate(
        "(() => { const r = document.querySelector(%r).getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()" % selector))


class FailedStartIsShown(unittest.TestCase):
    def assert_shown_in_place_of_the_canvas(self, page, selector, words):
        """The element is on the page, not covered, its text what a user reads, and the canvas
        is gone."""
        left, top, width, height = element_box(page, selector)
        self.assertGreater(width * height, 0, "the failure is not on the page")
        self.assertTrue(page.evaluate(
            "(b => b.contains(document.elementFromPoint(%f, %f)))(document.querySelector(%r))"
            % (left + width / 2, top + height / 2, selector)), "the failure is covered")
        text = page.evaluate("document.querySelector(%r).innerText" % selector)
        self.assertRegex(text, words)
        self.assertEqual(page.evaluate(
            "getComputedStyle(document.getElementById('lumetra')).display"), "none",
            "the canvas is still shown beside the failure")

    def test_an_aborted_start_says_why_in_the_page(self):
        with open(os.path.join(WEB_BUILD, "lumetra.wasm"), "rb") as f:
            wasm = f.read()
        cases = [
            ("opened from a file", lambda: "file://" + os.path.join(os.path.abspath(WEB_BUILD),
                                                                    PAGE), None,
             r"cannot start from a file.*Serve this folder over HTTP.*python3 -m http\.server"),
            ("a policy that forbids WebAssembly",
             lambda: served(self, headers={"Content-Security-Policy": "script-src 'self'"}),
             None, r"Content-Security-Policy of this page forbids WebAssembly.*"
                   r"'wasm-unsafe-eval'"),
            ("the WebAssembly missing", lambda: served(self, files={"lumetra.wasm": None}), None,
             r"its program, lumetra\.wasm, could not be loaded from the server \(HTTP 404 "),
            ("the WebAssembly broken", lambda: served(self, files={"lumetra.wasm": BROKEN_WASM}),
             None, r"its program, lumetra\.wasm, is damaged"),
            ("the WebAssembly cut short", lambda: served(self, files={
                "lumetra.wasm": wasm[:4096]}), None,
             r"its program, lumetra\.wasm, is damaged"),
            ("an exception at start", lambda: served(self), THROWING_FRAME,
             r"could not start on an error: Error: no animation frame for this page"),
            ("an exception later", lambda: served(self), THROWING_LATER_FRAME,
             r"Lumetra stopped on an error: Error: no more animation frames for this page"),
            ("the runtime aborting", lambda: served(self, ABORTING_PAGE), None,
             r"could not start on an error: the program aborted"),
        ]
        for name, url, init_script, words in cases:
            with self.subTest(name):
                page = open_page(self, url(), init_script)
                failure = page.wait_for("window.lumetraStatus && window.lumetraStatus.failure",
                                        "the failure in the page")
                self.assertRegex(failure, words)
                self.assert_shown_in_place_of_the_canvas(page, "#lumetra-failure", words)
                self.assertEqual(page.evaluate("window.lumetraStatus.exitStatus"), FATAL_STATUS)
                if init_script is not THROWING_LATER_FRAME:
                    self.assertFalse(page.evaluate("window.lumetraStatus.firstFrame"),
                                     "a frame was shown")

    def test_with_scripts_off_the_page_says_that_it_needs_them(self):
        page = open_page(self, served(self), scripts=False)
        # The page's scripts did not run: the canvas was never opened.
        self.assertIsNone(page.evaluate("window.lumetraStatus"))
        self.assert_shown_in_place_of_the_canvas(page, "noscript .lumetra-failure",
                                                 r"allow JavaScript")


class GlSetUpFailureShowsItsBox(unittest.TestCase):
    def test_each_failed_step_shows_its_box_and_ok_ends_the_program_with_status_1(self):
        # The page knows whether it has a pixel format only by making the canvas's context:
        # without one it shows the fatal box of a display without any format.
        fatal = ("Fatal Error In Lumetra", "Fatal Error: Could not retrieve pixel format!")
        current = ("Lumetra", "Could not make the OpenGL rendering context current.")
        cases = [
            ("no context for the canvas", NO_CANVAS_CONTEXT, fatal),
            ("the shaders do not compile", SHADERS_NOT_COMPILED, current),
            ("the program does not link", PROGRAM_NOT_LINKED, current),
        ]
        for name, fault, (title, text) in cases:
            with self.subTest(name):
                page = open_page(self, served(self), fault)
                page.wait_for("document.getElementById('lumetra-box').open", "the stop box")
                self.assertEqual(page.evaluate(
                    "document.querySelector('#lumetra-box .lumetra-box-title').textContent"),
                    title)
                self.assertEqual(page.evaluate(
                    "document.querySelector('#lumetra-box .lumetra-box-text').textContent"), text)
                self.assertIsNotNone(stop_icon(page.screenshot(element_box(page, "#lumetra-box"))),
                                     "no stop icon in the box")
                # Modal: the program waits in the box, and has drawn nothing.
                self.assertIsNone(page.evaluate("window.lumetraStatus.exitStatus"))
                self.assertEqual(page.evaluate("window.lumetraStatus.swaps"), 0)
                left, top, width, height = element_box(page, "#lumetra-box button")
                canvas_left, canvas_top = page.canvas_box()[:2]
                page.click((left + width / 2 - canvas_left, top + height / 2 - canvas_top))
                page.wait_for("window.lumetraStatus.exitStatus !== null", "the program to end")
                self.assertEqual(page.evaluate("window.lumetraStatus.exitStatus"), FATAL_STATUS)
                self.assertFalse(page.evaluate("document.getElementById('lumetra-box').open"))
                self.assertIsNone(page.evaluate("window.lumetraStatus.failure"),
                                  "the ending said to be a failed start as well")
                self.assertEqual(page.evaluate("window.lumetraStatus.swaps"), 0)


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    unittest.main()
