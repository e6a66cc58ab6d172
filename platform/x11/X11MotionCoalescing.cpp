// SPDX-License-Identifier: MIT
#include "platform/x11/X11MotionCoalescing.h"

namespace X11 {

bool MotionIsSuperseded(Display* display, const XMotionEvent& motion) {
  // Reads what the socket already holds into the queue without blocking, so that a burst that is
  // still arriving is seen as far as it has come.
  if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(display, &next);
  return next.type == MotionNotify && next.xmotion.window == motion.window &&
         next.xmotion.state == motion.state && next.xmotion.same_screen == motion.same_screen;
}

}  // namespace X11
