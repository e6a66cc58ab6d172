// SPDX-License-Identifier: MIT
// The main window's size in pixels: its design size in twips at 96 logical pixels to the inch,
// and the buffer at the scale of the outputs it is on.
#pragma once

namespace Wayland {

// Logical pixels (the compositor's units at scale 1) of a design size in twips: 96 to the inch.
int LogicalFromTwips(int twips);

// A scale in 120ths, as wp_fractional_scale_v1 gives it (120 is 1).
constexpr int kScaleDenominator = 120;

// Buffer pixels of `logical` logical pixels at `scale120` 120ths, rounded half away from zero as
// the fractional-scale protocol asks; at least 1.
int BufferFromLogical(int logical, int scale120);

// Client pixels of a pointer coordinate in logical pixels (wl_fixed as a double).
float ClientFromSurface(double surface, int scale120);

}  // namespace Wayland
