# SPDX-License-Identifier: MIT
"""The browser engines the page's tests run in, as the tests start them: Chromium (headless, over
the DevTools protocol), Firefox (on an Xvfb, over WebDriver BiDi) and WebKitGTK (on an Xvfb,
over W3C WebDriver). Each names the Debian package that brings it, so that a machine without it
skips with a line that says which.

    engine = ENGINES["firefox"]
    if engine.missing():                    # "firefox-esr is not installed" or None
        ...
    with engine.start() as browser:         # the lumetra_browser.PageBase interface
        page = browser.open(url)"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lumetra_browser  # noqa: E402
import lumetra_firefox  # noqa: E402
import lumetra_webkit  # noqa: E402


class Engine:
    def __init__(self, name, package, programs, start):
        self.name = name
        self.package = package
        self._programs = programs
        self.start = start

    def missing(self):
        """Why this engine cannot run here (its package is absent), or None."""
        absent = [what for what, find in self._programs
                  if not (find() and os.access(find(), os.X_OK))]
        if absent:
            return "%s is not installed (%s not found)" % (self.package, ", ".join(absent))
        return None


def _chromium():
    return os.environ.get("LUMETRA_CHROMIUM") or shutil.which("chromium")


ENGINES = {
    "chromium": Engine("chromium", "chromium", [("chromium", _chromium)],
                       lambda: lumetra_browser.Chromium()),
    "firefox": Engine("firefox", "firefox-esr", [("firefox-esr", lumetra_firefox.firefox_binary)],
                      lumetra_firefox.Firefox),
    "webkit": Engine("webkit", "webkit2gtk-driver",
                     [("WebKitWebDriver", lumetra_webkit.webkit_driver),
                      ("MiniBrowser", lumetra_webkit.minibrowser),
                      ("xwd", lambda: shutil.which("xwd"))],
                     lumetra_webkit.WebKit),
}
