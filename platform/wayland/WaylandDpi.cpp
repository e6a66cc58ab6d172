// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandDpi.h"

#include <cmath>

namespace Wayland {

namespace {

constexpr double kLogicalDpi = 96.0;
constexpr double kTwipsPerInch = 1440.0;

}  // namespace

int LogicalFromTwips(int twips) {
  const long pixels = std::lround(static_cast<double>(twips) * kLogicalDpi / kTwipsPerInch);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

int BufferFromLogical(int logical, int scale120) {
  const long pixels = std::lround(static_cast<double>(logical) * scale120 / kScaleDenominator);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

float ClientFromSurface(double surface, int scale120) {
  return static_cast<float>(surface * scale120 / kScaleDenominator);
}

}  // namespace Wayland
