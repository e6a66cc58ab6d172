// SPDX-License-Identifier: MIT
// The main window's design size is in twips (WindowProperties); every backend turns it into
// pixels at its display's resolution by this one rule.
#pragma once

#include <cmath>

namespace Platform {

constexpr int kTwipsPerInch = 1440;

// The resolution of a display that says none: the design size is 300 x 300 pixels at it.
constexpr double kDefaultDotsPerInch = 96.0;

// twips * dpi / 1440, rounded to the nearest pixel (halves away from zero), at least 1.
inline int PixelsFromTwips(int twips, double dpi) {
  const long pixels = std::lround(static_cast<double>(twips) * dpi / kTwipsPerInch);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

}  // namespace Platform
