# SPDX-License-Identifier: MIT
"""The page's canvas lies on whole device pixels whatever the window's width and the device
pixel ratio, so the browser shows its pixels as drawn, never resampled: at ratios 1, 1.25, 1.5,
2 and 3 and window widths of 640 to 647 CSS pixels, in a real headless Chromium, the viewer's
first picture is the X11 build's at the same resolution (the viewer on Xvfb with Xft.dpi at 96
times the ratio) within 2 per channel, and no pixel along the silhouette is half lit.

    test_page_device_pixels.py [unittest options]   # $LUMETRA_WEB_BUILD, $LUMETRA_SCENE_PICTURE

Exits with status 77 (skipped) when the web build is absent."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from desktop_picture import desktop_picture  # noqa: E402
from lumetra_browser import Chromium, PageServer  # noqa: E402
from harness.lumetra_e2e import Image, XServer, skip, wait_until  # noqa: E402
from harness.scene import CLIENT  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "lumetra.html"
RATIOS = [1, 1.25, 1.5, 2, 3]
WIDTHS = range(640, 648)  # CSS pixels: every position of the centred canvas modulo 4 and 8
HEIGHT = 480
COLOUR_TOLERANCE = 2  # 8-bit units
# A silhouette pixel neither black nor as lit as the face beside it: the browser resampled.
HALF_LIT = 16  # 8-bit units off both


def desktop_picture_at(x, dpi):
    """The X11 viewer's first picture at Xft.dpi = dpi."""
    x.run("xrdb", "-merge", input="Xft.dpi: %s\n" % dpi)
    return desktop_picture(x, what="the desktop's picture at %s dpi" % dpi)


def half_lit(picture):
    """The pixels of the silhouette's border rows and columns that are neither black nor within
    HALF_LIT of their neighbour inside the face."""
    box = picture.bounding_box(lambda p: max(p) > HALF_LIT)
    if box is None:
        return ["no cube"]
    left, top, right, bottom = box
    found = []
    for x in range(left, right + 1):
        for y, inside in ((top, top + 1), (bottom, bottom - 1)):
            found += _off(picture, (x, y), (x, inside))
    for y in range(top, bottom + 1):
        for x, inside in ((left, left + 1), (right, right - 1)):
            found += _off(picture, (x, y), (inside, y))
    return found


def _off(picture, point, inside):
    p, q = picture.pixel(*point), picture.pixel(*inside)
    if max(p) <= HALF_LIT or max(abs(a - b) for a, b in zip(p, q)) <= HALF_LIT:
        return []
    return ["%s: %s beside %s" % (point, p, q)]


class DevicePixels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer(screen="1280x1024x24")
        cls.x.start()
        cls.server = PageServer(WEB_BUILD).__enter__()
        cls.browser = Chromium().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)
        cls.x.stop()

    @staticmethod
    def device_picture(page, ratio):
        """The canvas as the browser shows it, in device pixels: a screenshot of a region
        around it whose corners lie on whole device pixels at every ratio here (a multiple of 4
        CSS pixels), so that the capture itself resamples nothing, cut at the canvas's box."""
        left, top, width, height = page.canvas_box()
        x0, y0 = 4 * math.floor(left / 4 - 1), 4 * math.floor(top / 4 - 1)
        x1, y1 = 4 * math.ceil((left + width) / 4 + 1), 4 * math.ceil((top + height) / 4 + 1)
        region = page.screenshot((x0, y0, x1 - x0, y1 - y0))
        ox, oy = round((left - x0) * ratio), round((top - y0) * ratio)
        size = round(CLIENT * ratio)
        return Image(size, size, [row[ox:ox + size] for row in region.rows[oy:oy + size]])

    def page_picture(self, page, ratio, width):
        self.browser.devtools.send("Emulation.setDeviceMetricsOverride", width=width,
                                   height=HEIGHT, deviceScaleFactor=ratio, mobile=False)
        size = round(CLIENT * ratio)
        page.wait_for("(c => c.width === %d && window.devicePixelRatio === %r)"
                      "(document.getElementById('lumetra'))" % (size, ratio),
                      "the backing store at ratio %s" % ratio)
        previous = [None]

        def settled():
            current = self.device_picture(page, ratio)
            same = previous[0] is not None and current.rows == previous[0].rows
            previous[0] = current
            return current if same and current.width == size else None
        return wait_until(settled, what="the page's picture at ratio %s, width %d"
                          % (ratio, width))

    def test_the_canvas_shows_the_desktop_picture_pixel_for_pixel_at_every_ratio_and_width(self):
        page = self.browser.open(self.server.url(PAGE))
        page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2",
                      "the first frames")
        for ratio in RATIOS:
            desktop = desktop_picture_at(self.x, 96 * ratio)
            size = round(CLIENT * ratio)
            self.assertEqual((desktop.width, desktop.height), (size, size))
            self.assertEqual(half_lit(desktop), [], "the desktop's own picture")
            for width in WIDTHS:
                with self.subTest(ratio=ratio, width=width):
                    picture = self.page_picture(page, ratio, width)
                    left = page.canvas_box()[0]
                    self.assertAlmostEqual(left * ratio, round(left * ratio), delta=0.01,
                                           msg="the canvas's left edge between device pixels")
                    self.assertEqual(half_lit(picture)[:5], [])
                    worst = max(((max(abs(a - b) for a, b in zip(picture.pixel(x, y),
                                                                  desktop.pixel(x, y))), (x, y))
                                 for y in range(size) for x in range(size)))
                    self.assertLessEqual(worst[0], COLOUR_TOLERANCE, "at %s: page %s, desktop %s"
                                         % (worst[1], picture.pixel(*worst[1]),
                                            desktop.pixel(*worst[1])))


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    unittest.main()
