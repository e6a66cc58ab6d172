#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the hand-made inputs of the window event fuzzer's corpus (tests/fuzz/corpus/seed-* and
the regression-* inputs of faults once found).

The byte format is the one WindowEventScript.h describes; the encoders below are its inverse.
Run from anywhere: python3 tests/fuzz/make_seeds.py
"""
import math
import pathlib
import struct

LEFT, RIGHT, MIDDLE = 1, 2, 4
SHIFT, CTRL, ALT = 1, 2, 4


def coordinate(value):
    """Selector 0 for integers, 1 for exact halves, 3 (float bits) for anything else."""
    if isinstance(value, Neighbour):
        return encode_neighbour(value.steps)
    if value == int(value):
        return struct.pack("<BI", 0, int(value) + 1000000)
    if value - math.floor(value) == 0.5:
        return struct.pack("<BI", 1, math.floor(value) + 1000000)
    return struct.pack("<Bf", 3, value)


class Neighbour:
    """The previous event's coordinate moved by `steps` single-precision neighbours."""

    def __init__(self, steps):
        self.steps = steps


def encode_neighbour(steps):
    return struct.pack("<BI", 4, steps & 0xFF)


def size(value):
    """Selector 0 for 0, 1 below 1024, 3 for halves below 100000, 2 (float of u32) otherwise."""
    if value == 0:
        return struct.pack("<BI", 0, 0)
    if value == int(value) and value < 1024:
        return struct.pack("<BI", 1, int(value))
    if value * 2 == int(value * 2) and value < 100000:
        return struct.pack("<BI", 3, int(value * 2))
    return struct.pack("<BI", 2, int(value))


def mouse(kind, button, shift, x, y):
    return struct.pack("<Bhh", kind, button, shift) + coordinate(x) + coordinate(y)


def down(x, y, button=LEFT, shift=0):
    return mouse(0, button, shift, x, y)


def up(x, y, button=LEFT, shift=0):
    return mouse(1, button, shift, x, y)


def move(x, y, button=LEFT, shift=0):
    return mouse(2, button, shift, x, y)


def resize(width, height, raise_event=True):
    return struct.pack("<BB", 3, 1 if raise_event else 0) + size(width) + size(height)


def loop(iterations):
    return struct.pack("<BB", 4, iterations - 1)


SEEDS = {
    # A drag to the right through the centre leaves the cube spinning after the release.
    "seed-drag-and-spin": [down(150, 150), move(160, 150), loop(8), move(160, 140), up(160, 140),
                           loop(8)],
    # A rotation along the right edge: the increment turns about the viewing axis.
    "seed-edge-roll": [down(280, 150), move(280, 140), loop(8), move(280, 100), loop(8)],
    # Shift alone scales: large steps up and down run into both bounds of the scale.
    "seed-scaling-bounds": [down(150, 150, shift=SHIFT)]
    + [move(150, -1000000, shift=SHIFT)] * 3
    + [move(150, 1000000, shift=SHIFT)] * 3
    + [move(150, 300, shift=SHIFT), move(150, 0, shift=SHIFT), up(150, 0)],
    # Shift with Ctrl or Alt rotates; the right and middle buttons change nothing.
    "seed-modifiers-and-buttons": [down(150, 150, shift=SHIFT | CTRL), move(100, 100), loop(2),
                                   down(10, 10, button=RIGHT), up(10, 10, button=MIDDLE),
                                   down(20, 20, button=-1, shift=-1), loop(2),
                                   up(100, 100), down(150, 150, shift=SHIFT | ALT),
                                   move(200, 250), up(200, 250), loop(2)],
    # Minimised (0 x 0) while dragging: moves then do nothing; the resize makes the view 1 x 1.
    "seed-minimise-during-drag": [down(150, 150), move(155, 150), resize(0, 0, raise_event=False),
                                  move(160, 150), loop(2), resize(0, 0), move(170, 150), loop(2),
                                  resize(300, 300), move(180, 160), loop(2), up(180, 160)],
    # A client with no height but a width, or the other way round (a window squeezed flat):
    # moves then do nothing, in rotation and scaling drags alike.
    "seed-flat-client": [down(150, 150), move(155, 150), resize(300, 0, raise_event=False),
                         move(160, 140), loop(2), resize(0, 300, raise_event=False),
                         move(170, 130), loop(2), up(170, 130), down(150, 150, shift=SHIFT),
                         resize(300, 0, raise_event=False), move(150, 100, shift=SHIFT),
                         resize(0, 300, raise_event=False), move(150, 50, shift=SHIFT),
                         resize(300, 300), move(150, 60, shift=SHIFT), up(150, 60)],
    # Client sizes past 16 bits stop at 32767; halves round to even.
    "seed-huge-client": [resize(70000, 100000), down(30000, 30000), move(-1000000, 1000000),
                         loop(4), resize(32767.5, 65535.5), move(16383.5, 16384.5), loop(4),
                         resize(299.5, 300.5), move(150.5, 151.5), loop(2)],
    # Drag coordinates at the edges of the 16-bit range, whole, halves and beyond.
    "seed-int16-edges": [down(32767.5, -32768.5), move(32766.5, -32767.5), loop(2),
                         down(32767, -32768), move(40000, -40000), loop(2),
                         move(-1000000, 1000000), loop(2), down(-32769, 32768), up(0, 0)],
    # Sub-pixel steps far from the centre, where the two trackball points are nearly parallel.
    "seed-subpixel-far": [resize(1, 1), down(30000, 0), move(Neighbour(1), Neighbour(0)), loop(2),
                          move(Neighbour(2), Neighbour(1)), loop(2), move(Neighbour(-3), 7.25),
                          loop(2)],
    # Regression: a drag point far outside the window and a pointer one single-precision step
    # from it. Both lift to points so far out on the sheet that their cross product rounds to
    # zero; the trackball must give no turn rather than normalise a zero axis into NaNs.
    "regression-vanishing-axis": [down(-32754, 24973), move(Neighbour(-1), Neighbour(0)),
                                  loop(2), up(0, 0)],
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus"
    folder.mkdir(exist_ok=True)
    for name, events in SEEDS.items():
        (folder / name).write_bytes(b"".join(events))


if __name__ == "__main__":
    main()
