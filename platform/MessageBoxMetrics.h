// SPDX-License-Identifier: MIT
// The message box of the backends that draw their own (X11, Wayland): its measures, so that it
// has the same proportions on each (pixels at scale 1), and what becomes of it without a display.
#pragma once

#include <cstdio>
#include <string>

namespace MessageBoxMetrics {

// A box with no display to be shown on: its title and text go to stderr instead, so that the
// message still reaches someone.
inline void PrintInstead(const std::string& text, const std::string& title) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
}

constexpr unsigned kIconMask = 0xF0;  // the MB_ICON bits of a style
constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 180;

}  // namespace MessageBoxMetrics
