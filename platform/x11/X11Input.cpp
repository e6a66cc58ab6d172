// SPDX-License-Identifier: MIT
#include "platform/x11/X11Input.h"

// Platform.h before X.h, so that Xlib's macros never rename anything it declares.
#include "platform/Platform.h"

#include <X11/X.h>

namespace X11 {

std::int16_t ButtonFromX(unsigned int xButton) {
  switch (xButton) {
    case Button1:
      return Platform::kLeftButton;
    case Button3:
      return Platform::kRightButton;
    case Button2:
      return Platform::kMiddleButton;
    default:
      return 0;
  }
}

// Each mask is tested on its own, so held buttons combine: Button1Mask with Button3Mask gives
// kLeftButton | kRightButton. X reports the state just before the event, so a press does not yet
// include its own button and a release still does.
std::int16_t ButtonsHeld(unsigned int state) {
  std::int16_t held = 0;
  if (state & Button1Mask) held |= Platform::kLeftButton;
  if (state & Button3Mask) held |= Platform::kRightButton;
  if (state & Button2Mask) held |= Platform::kMiddleButton;
  return held;
}

// Lock and button bits in the state are ignored, so Caps Lock does not change the result.
std::int16_t ShiftFromState(unsigned int state) {
  std::int16_t shift = 0;
  if (state & ShiftMask) shift |= Platform::kShiftKey;
  if (state & ControlMask) shift |= Platform::kCtrlKey;
  if (state & Mod1Mask) shift |= Platform::kAltKey;
  return shift;
}

}  // namespace X11
