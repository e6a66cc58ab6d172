// SPDX-License-Identifier: MIT
// The main window's client size in pixels: its design size in twips at the display's resolution.
#pragma once

namespace X11 {

// The resolution assumed when the X resources do not give one.
constexpr double kDefaultDpi = 96.0;

// Xft.dpi from the X resource string (the RESOURCE_MANAGER text that XResourceManagerString
// returns; null when the server has none), or kDefaultDpi when it is missing, unreadable or not
// positive.
double DpiFromResources(const char* resources);

// twips * dpi / 1440, rounded to the nearest pixel (halves away from zero), at least 1.
int PixelsFromTwips(int twips, double dpi);

}  // namespace X11
