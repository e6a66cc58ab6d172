// SPDX-License-Identifier: MIT
// The GL's fixed-function lighting equation for the viewer's one light and material, worked out
// in double precision from the values the viewer sets: what a lit vertex must come out as.
#pragma once

#include <array>

namespace FixedFunctionLighting {

using Vec3 = std::array<double, 3>;

// The colour, each component clamped to [0, 1], of a vertex at `eyePosition` with unit normal
// `eyeNormal` (both in eye coordinates) and material colour `grey` for ambient and diffuse.
Vec3 LitColour(const Vec3& eyePosition, const Vec3& eyeNormal, double grey);

}  // namespace FixedFunctionLighting
