// SPDX-License-Identifier: MIT
// The message box of the backends that draw their own (X11, Wayland): its measures, so that it
// has the same proportions on each (pixels at scale 1).
#pragma once

namespace MessageBoxMetrics {

constexpr unsigned kIconMask = 0xF0;  // the MB_ICON bits of a style
constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kMinWidth = 180;

}  // namespace MessageBoxMetrics
