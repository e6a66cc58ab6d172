# SPDX-License-Identifier: MIT
"""The GL 1.1 layer over WebGL draws the viewer's scene as the desktop's OpenGL does: the same
window code held still at a rotation and a scale (tests/web/ScenePicture.cpp), drawn by Chromium
through the layer and by Mesa on a private Xvfb, must give the same picture within 2 per channel
wherever the picture is smooth (rasterisers may differ by a pixel along the silhouette and face
edges), the same silhouette within a pixel, and the unrotated front face the colours the lighting
equation gives.

    test_gl11_scene.py [unittest options]   # $LUMETRA_WEB_BUILD/pages, $LUMETRA_SCENE_PICTURE

Exits with status 77 (skipped) when the web build is absent."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from desktop_picture import desktop_picture  # noqa: E402
from lumetra_browser import Chromium, PageServer  # noqa: E402
from harness.lumetra_e2e import XServer, skip, wait_until  # noqa: E402
from harness.scenarios import assert_front_face_edge_colours  # noqa: E402
from harness.scene import CLIENT, lit, silhouette  # noqa: E402

WEB_BUILD = os.environ.get("LUMETRA_WEB_BUILD", "")
PAGE = "pages/scene_picture.html"
COLOUR_TOLERANCE = 2  # 8-bit units
# Fewer pixels than this of the picture may be compared: a picture that is mostly edges would
# prove nothing.
MIN_COMPARED = 2000


def unit_quaternion(x, y, z, w):
    length = math.sqrt(x * x + y * y + z * z + w * w)
    return [c / length for c in (x, y, z, w)]


# Rotations and scales: the start, turned about an oblique axis, and turned and scaled up and
# down (the normals renormalised then).
CASES = [
    ("start", [0.0, 0.0, 0.0, 1.0], 1.0),
    ("oblique", unit_quaternion(0.2, 0.4, 0.6, 0.8), 1.0),
    ("turned_and_enlarged", unit_quaternion(-0.3, 0.5, 0.1, 0.8), 1.5),
    ("turned_and_shrunk", unit_quaternion(0.6, -0.2, 0.3, 0.7), 0.5),
]


def arguments(rotation, scale):
    return ["%.9g" % c for c in rotation] + ["%.9g" % scale]


def smooth(picture, x, y):
    """Whether the 3 x 3 pixels around (x, y) differ by at most 3 per channel: inside a face, off
    its edges and the silhouette."""
    if not (0 < x < picture.width - 1 and 0 < y < picture.height - 1):
        return False
    around = [picture.pixel(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
    return all(max(p[c] for p in around) - min(p[c] for p in around) <= 3 for c in range(3))


class SceneAgainstDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        cls.x.start()
        cls.server = PageServer(WEB_BUILD).__enter__()
        cls.browser = Chromium().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)
        cls.x.stop()

    def browser_picture(self, args):
        query = "&".join("arg=" + a for a in args)
        page = self.browser.open(self.server.url(PAGE + "?" + query))
        page.wait_for("window.lumetraStatus && window.lumetraStatus.swaps >= 2",
                      "the page's frames")
        previous = [None]

        def settled():
            current = page.canvas_picture()
            same = previous[0] is not None and current.rows == previous[0].rows
            previous[0] = current
            return current if same else None
        return wait_until(settled, what="the page's picture")

    def test_the_page_draws_the_desktop_picture(self):
        for name, rotation, scale in CASES:
            with self.subTest(name):
                args = arguments(rotation, scale)
                desktop = desktop_picture(self.x, args)
                web = self.browser_picture(args)
                self.assertEqual((web.width, web.height), (CLIENT, CLIENT))
                self.assertEqual((desktop.width, desktop.height), (CLIENT, CLIENT))
                for side, a, b in zip(("left", "top", "right", "bottom"), silhouette(web),
                                      silhouette(desktop)):
                    self.assertLessEqual(abs(a - b), 1, "%s edge: page %d, desktop %d"
                                         % (side, a, b))
                compared, worst = 0, (0, (0, 0))
                for y in range(CLIENT):
                    for x in range(CLIENT):
                        if not (smooth(desktop, x, y) and smooth(web, x, y)):
                            continue
                        compared += 1
                        d = max(abs(p - q) for p, q in zip(web.pixel(x, y), desktop.pixel(x, y)))
                        if d > worst[0]:
                            worst = (d, (x, y))
                self.assertGreaterEqual(compared, MIN_COMPARED)
                self.assertLessEqual(worst[0], COLOUR_TOLERANCE,
                                     "at %s: page %s, desktop %s" % (
                                         worst[1], web.pixel(*worst[1]),
                                         desktop.pixel(*worst[1])))
                # The cube, not only the black around it, was compared: most of it lies off the
                # edges of its faces.
                lit_compared = sum(1 for y in range(CLIENT) for x in range(CLIENT)
                                   if lit(web.pixel(x, y)) and smooth(web, x, y) and
                                   smooth(desktop, x, y))
                self.assertGreaterEqual(lit_compared, web.count(lit) // 3)

    def test_the_unrotated_front_face_is_lit_as_the_lighting_equation_says(self):
        assert_front_face_edge_colours(
            self, self.browser_picture(arguments([0.0, 0.0, 0.0, 1.0], 1.0)))


if __name__ == "__main__":
    if not os.path.exists(os.path.join(WEB_BUILD, PAGE)):
        skip("the web build (%s) is absent" % os.path.join(WEB_BUILD, PAGE))
    unittest.main()
