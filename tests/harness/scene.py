# SPDX-License-Identifier: MIT
"""What the viewer's scene must look like on screen, for the tests that read its pixels back:
the window titles, the client size, the lit-pixel predicate, the front face's size, and the
fixed-function lighting equation worked out from the lighting state the viewer sets (the same
state tests/window/LoadStateTest.cpp reads back from the GL)."""

import math
import struct

MAIN = "^Lumetra$"
BOX = "^Fatal Error In Lumetra$"
# What the fatal box says, and the status the viewer ends with once it is dismissed.
FATAL_TEXT = "Fatal Error: Could not retrieve pixel format!"
FATAL_STATUS = 1
CLIENT = 300  # 4500 twips at 96 dpi


def single(value):
    """The single-precision value nearest `value`, as the GL gets it from a GLfloat."""
    return struct.unpack("f", struct.pack("f", value))[0]


# The scene: a unit cube centred at the origin in the colour 0.7 (ambient and diffuse through
# colour material), the eye at (0, 0, 5) looking at the origin, a 40 degree field of view.
CUBE_GREY = single(0.7)
EYE = (0.0, 0.0, 5.0)
FIELD_OF_VIEW = 40.0


def eye_coordinates(point):
    """A point given with the viewing transform alone on the model-view stack, in eye
    coordinates: the eye looks down -z from EYE, y up."""
    return tuple(p - e for p, e in zip(point, EYE))


# Light 0 and the light model as the viewer leaves them. The position is fixed through the
# viewing transform at (10, 4, 10); everything not set is the GL's default.
LIGHTING = {
    "position": eye_coordinates((10.0, 4.0, 10.0)),
    "ambient": (0.0, 0.0, 0.0),
    "diffuse": tuple(single(c) for c in (0.8, 1.0, 0.8)),
    "specular": (1.0, 1.0, 1.0),
    "attenuation": (single(0.1), single(0.05), 0.0),  # constant, linear, quadratic
    "material_specular": (1.0, 1.0, 1.0),
    "shininess": 50.0,
    "global_ambient": tuple(single(c) for c in (0.2, 0.2, 0.2)),
    "local_viewer": True,
}


def front_face_z(scale=1.0):
    """The eye-space z of the unrotated cube's front face: -4.5 at scale 1."""
    return scale / 2 - EYE[2]


def face_half_width(scale, client=CLIENT):
    """Half the side in pixels of the unrotated cube's front face. The viewing transform is in
    the projection as well as under the model-view stack, so the face lies twice the eye
    distance less half the side before the projection's eye."""
    return (client / 2 * (scale / 2) /
            ((2 * EYE[2] - scale / 2) * math.tan(math.radians(FIELD_OF_VIEW / 2))))


def lit_colour(position, normal, lighting=LIGHTING, grey=CUBE_GREY):
    """The colour, each component clamped to [0, 1], of a vertex at `position` with unit
    `normal` (eye coordinates) under `lighting`, for the material grey `grey`."""
    def unit(v):
        length = math.sqrt(sum(c * c for c in v))
        return [c / length for c in v]

    def dot(a, b):
        return sum(p * q for p, q in zip(a, b))

    to_light = [l - p for l, p in zip(lighting["position"], position)]
    d = math.sqrt(dot(to_light, to_light))
    constant, linear, quadratic = lighting["attenuation"]
    attenuation = 1 / (constant + linear * d + quadratic * d * d)
    l = unit(to_light)
    v = unit([-c for c in position]) if lighting["local_viewer"] else [0.0, 0.0, 1.0]
    h = unit([a + b for a, b in zip(l, v)])
    diffuse = max(0.0, dot(normal, l))
    specular = max(0.0, dot(normal, h)) ** lighting["shininess"] if diffuse > 0 else 0.0
    return [min(1.0, max(0.0, g * grey + attenuation * (a * grey + diffuse * dc * grey +
                                                        specular * s * m)))
            for g, a, dc, s, m in zip(lighting["global_ambient"], lighting["ambient"],
                                      lighting["diffuse"], lighting["specular"],
                                      lighting["material_specular"])]


def lit(p):
    """A pixel of the cube rather than of the black background."""
    return max(p) > 8


def shows_cube(picture):
    return picture.count(lit) > 0


def silhouette(picture):
    return picture.bounding_box(lit)


def first_frame(x, window, timeout=None):
    """The window's first capture that shows the cube."""
    options = {} if timeout is None else {"timeout": timeout}
    return x.wait_for_picture(window, shows_cube, "the first frame", **options)
