// SPDX-License-Identifier: MIT
// The main window's client size in pixels: its design size in twips at the display's resolution.
#pragma once

#include "platform/common/Twips.h"

// Xlib's own declaration, so that this header brings in none of Xlib's macros.
typedef struct _XDisplay Display;

namespace X11 {

// The resolution assumed when the X resources do not give one.
constexpr double kDefaultDpi = Platform::kDefaultDotsPerInch;

// Xft.dpi from the X resource string (the RESOURCE_MANAGER text that XResourceManagerString
// returns; null when the server has none), or kDefaultDpi when it is missing, unreadable or not
// positive.
double DpiFromResources(const char* resources);

// The display's resolution, from the resources its server holds.
double DisplayDpi(Display* display);

}  // namespace X11
