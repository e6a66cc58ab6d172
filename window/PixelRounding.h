// SPDX-License-Identifier: MIT
// Client sizes and pointer positions arrive as singles; the window keeps integer copies, rounded
// to the nearest integer with halves to the even neighbour.
#pragma once

#include <cstdint>

namespace PixelRounding {

// Stores the rounded value in `out` and returns true when it fits a 16-bit signed integer;
// otherwise leaves `out` as it was and returns false.
bool TryRoundToInt16(float value, std::int16_t& out);

// A client size as a 16-bit pixel count. Sizes beyond the 16-bit range, which no real display
// reaches, stop at 32767 rather than wrapping.
std::int16_t ViewSizeFromClient(float size);

// A client size as a 32-bit pixel count, saturating at the 32-bit range.
std::int32_t RoundToInt32(float value);

}  // namespace PixelRounding
