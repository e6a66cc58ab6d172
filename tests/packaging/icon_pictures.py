# SPDX-License-Identifier: MIT
"""What every picture of the Lumetra icon must show, whatever its size or container: the cube on a
transparent ground, with its three visible faces in the viewer's colours. Pictures are decoded by
ImageMagick, not by the build's own PNG reader."""

import subprocess

# The faces as the viewer shades them (docs/screenshot.png): the one towards the light, the one
# beside it and the one lit by the ambient light alone.
FACES = {
    "lit side": (200, 241, 200),
    "front": (90, 104, 90),
    "shadowed bottom": (36, 36, 36),
}
TOLERANCE = 12


def decode_png(path):
    """(width, height, straight RGBA bytes) of a PNG file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    return int(size[0]), int(size[1]), rgba


def problems(width, height, rgba):
    """What is wrong with an RGBA picture as an icon of Lumetra (an empty list when nothing)."""
    found = []
    pixels = [tuple(rgba[i:i + 4]) for i in range(0, len(rgba), 4)]
    if len(pixels) != width * height:
        return ["%d pixels for %d x %d" % (len(pixels), width, height)]
    corners = [pixels[0], pixels[width - 1], pixels[-width], pixels[-1]]
    if any(p[3] != 0 for p in corners):
        found.append("corners not transparent: alpha %s" % [p[3] for p in corners])
    opaque = [p for p in pixels if p[3] == 255]
    coverage = len(opaque) / len(pixels)
    # The cube covers about two thirds of the square.
    if not 0.5 <= coverage <= 0.9:
        found.append("%.0f%% of the pixels opaque" % (100 * coverage))
    for face, colour in FACES.items():
        share = sum(1 for p in opaque
                    if all(abs(p[c] - colour[c]) <= TOLERANCE for c in range(3))) / len(pixels)
        if share < 0.1:
            found.append("the %s face %s covers %.0f%% of the square" % (face, colour, 100 * share))
    return found


def partly_covered(rgba):
    """How many pixels are neither transparent nor opaque: the edges that are not on the grid."""
    return sum(1 for a in rgba[3::4] if 0 < a < 255)
