// SPDX-License-Identifier: MIT
// Pointer motions that the queue has already overtaken. A mouse reports at 125 to 1000 Hz while a
// desktop shows 60 frames a second, and a scaling step paints (and waits for the display) once per
// motion: delivering every queued motion would let the queue, and the picture's lag, grow for as
// long as the drag goes on. Windows keeps one pending mouse move; this is the same for X.
#pragma once

#include <X11/Xlib.h>

namespace X11 {

// True when `motion` (a MotionNotify just taken from the queue) need not be delivered: the event
// queued next is a motion for the same window with the same buttons and modifiers held. A run of
// such motions is thus delivered as its last one. Any other event in between (a press, a release,
// a key, a focus change, a map, a configure, anything) ends the run, so the motion before a release
// is always delivered. Looks only at what has already arrived; never waits.
bool MotionIsSuperseded(Display* display, const XMotionEvent& motion);

}  // namespace X11
