// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandPixelFormat.h"

#include <cstdlib>
#include <tuple>

namespace Wayland {

namespace {

// Lower is better, compared in order.
std::tuple<bool, bool, int, bool, int, int, int> Rank(const EglConfigTraits& c) {
  const Platform::BufferBits& b = c.bits;
  // Distance counts both ways: 10/10/10 scores 6 and 5/6/5 scores 8, so the deeper one ranks ahead
  // when slowness and conformance tie.
  const int colourDistance = std::abs(b.red - 8) + std::abs(b.green - 8) + std::abs(b.blue - 8);
  // False sorts before true, so each flag is phrased as a drawback; a later field counts only when
  // those before it tie.
  return {c.slow,    !c.conformant, colourDistance, NeedsOpaquePass(c), std::abs(b.depth - 24),
          b.stencil, b.alpha};
}

}  // namespace

bool MeetsRequest(const EglConfigTraits& config, const PIXELFORMATDESCRIPTOR& request) {
  // A flag absent from the request excludes nothing, while the pixel type and sample checks below
  // apply regardless.
  if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && !config.drawsToWindow) return false;
  if ((request.dwFlags & PFD_SUPPORT_OPENGL) && !config.rendersOpenGl) return false;
  if (request.iPixelType != PFD_TYPE_RGBA || !config.rgb) return false;
  return Platform::HasRequestedBits(config.bits, request) && config.samples == 0;
}

int BestConfig(const std::vector<EglConfigTraits>& configs, const PIXELFORMATDESCRIPTOR& request) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(configs.size()); ++i) {
    if (!MeetsRequest(configs[i], request)) continue;
    // Testing best < 0 first keeps configs[-1] from being read for the first match.
    if (best < 0 || Rank(configs[i]) < Rank(configs[best])) best = i;
  }
  return best;
}

}  // namespace Wayland
