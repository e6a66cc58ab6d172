// SPDX-License-Identifier: MIT
// Pointer event arguments: X buttons and modifier state in the shape the window's mouse handlers
// take (Platform::MouseButton and Platform::ShiftKeys bits).
#pragma once

#include <cstdint>

namespace X11 {

// The button of a press or release: X button 1 is the left, 3 the right, 2 the middle. Other X
// buttons (the wheel's 4 to 7 and beyond) give 0: they are not mouse buttons to the window.
std::int16_t ButtonFromX(unsigned int xButton);

// The buttons held in an event's state, as a bit set.
std::int16_t ButtonsHeld(unsigned int state);

// Shift, Ctrl and Alt (Mod1) held in an event's state, as a bit set.
std::int16_t ShiftFromState(unsigned int state);

}  // namespace X11
