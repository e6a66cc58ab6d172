// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandDpi.h"

#include "platform/common/Twips.h"

#include <cmath>

namespace Wayland {

namespace {

constexpr double kLogicalDpi = 96.0;

}  // namespace

int LogicalFromTwips(int twips) { return Platform::PixelsFromTwips(twips, kLogicalDpi); }

int BufferFromLogical(int logical, int scale120) {
  // The product is formed in double, so it cannot overflow int before the division: 5 at scale 180
  // gives 7.5, which rounds to 8.
  const long pixels = std::lround(static_cast<double>(logical) * scale120 / kScaleDenominator);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

// Not rounded, unlike the buffer size, so a position between pixels keeps its fraction: 10.5 at
// scale 180 gives 15.75.
float ClientFromSurface(double surface, int scale120) {
  return static_cast<float>(surface * scale120 / kScaleDenominator);
}

}  // namespace Wayland
