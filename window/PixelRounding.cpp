// SPDX-License-Identifier: MIT
#include "window/PixelRounding.h"

#include <cmath>
#include <limits>

namespace PixelRounding {

namespace {
// std::nearbyint follows the current rounding mode, which the program never changes from
// round-to-nearest-even.
template <typename Int>
bool TryRound(float value, Int& out) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  // Written so that NaN fails both comparisons.
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
    return false;
  out = static_cast<Int>(rounded);
  return true;
}
}  // namespace

bool TryRoundToInt16(float value, std::int16_t& out) { return TryRound(value, out); }

std::int16_t ViewSizeFromClient(float size) {
  std::int16_t pixels = 0;
  if (TryRound(size, pixels)) return pixels;
  return size > 0 ? std::numeric_limits<std::int16_t>::max() : 0;
}

std::int32_t RoundToInt32(float value) {
  std::int32_t pixels = 0;
  if (TryRound(value, pixels)) return pixels;
  return value > 0 ? std::numeric_limits<std::int32_t>::max() : 0;
}

}  // namespace PixelRounding
