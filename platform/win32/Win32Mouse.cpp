// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Mouse.h"

#include <windowsx.h>

#include "platform/Platform.h"

namespace Win32Backend {

// Other flags in the same word, such as MK_SHIFT, are ignored; no button held gives 0.
std::int16_t ButtonsHeld(WPARAM keyState) {
  std::int16_t buttons = 0;
  if (keyState & MK_LBUTTON) buttons |= Platform::kLeftButton;
  if (keyState & MK_RBUTTON) buttons |= Platform::kRightButton;
  if (keyState & MK_MBUTTON) buttons |= Platform::kMiddleButton;
  return buttons;
}

std::int16_t ModifiersHeld(WPARAM keyState) {
  std::int16_t modifiers = 0;
  if (keyState & MK_SHIFT) modifiers |= Platform::kShiftKey;
  if (keyState & MK_CONTROL) modifiers |= Platform::kCtrlKey;
  // GetKeyState sets the high bit for a key that is down, which makes its signed result negative.
  if (GetKeyState(VK_MENU) < 0) modifiers |= Platform::kAltKey;
  return modifiers;
}

// The macro sign-extends its 16 bits: 0xFFFF becomes -1, where LOWORD would give 65535.
float PointerX(LPARAM position) { return static_cast<float>(GET_X_LPARAM(position)); }
float PointerY(LPARAM position) { return static_cast<float>(GET_Y_LPARAM(position)); }

}  // namespace Win32Backend
