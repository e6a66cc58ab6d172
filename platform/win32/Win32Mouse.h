// SPDX-License-Identifier: MIT
// The arguments of the mouse events, from the wParam and lParam of Windows' mouse messages.
#pragma once

#include <cstdint>

#include "platform/GdiWgl.h"

namespace Win32Backend {

// The buttons held, as Platform::MouseButton bits (left 1, right 2, middle 4).
std::int16_t ButtonsHeld(WPARAM keyState);

// Shift 1 and Ctrl 2 from the message, Alt 4 from the keyboard state (mouse messages carry no
// Alt flag).
std::int16_t ModifiersHeld(WPARAM keyState);

// Client coordinates, signed: during a capture they go negative left of and above the window.
float PointerX(LPARAM position);
float PointerY(LPARAM position);

}  // namespace Win32Backend
