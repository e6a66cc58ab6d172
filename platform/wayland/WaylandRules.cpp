// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandRules.h"

#include <linux/input-event-codes.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

#include "platform/Platform.h"

namespace Wayland {

namespace {

constexpr double kLogicalDpi = 96.0;
constexpr double kTwipsPerInch = 1440.0;

// Lower is better, compared in order.
std::tuple<bool, bool, int, int, int> Rank(const EglConfigTraits& c) {
  const int colourDistance =
      std::abs(c.redBits - 8) + std::abs(c.greenBits - 8) + std::abs(c.blueBits - 8);
  // Depth counts by distance either way: 16 and 32 bits are both 8 from 24, and then the fewer
  // stencil bits decide.
  return {c.slow, !c.conformant, colourDistance, std::abs(c.depthBits - 24), c.stencilBits};
}

}  // namespace

bool MeetsRequest(const EglConfigTraits& config, const PIXELFORMATDESCRIPTOR& request) {
  if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && !config.drawsToWindow) return false;
  if ((request.dwFlags & PFD_SUPPORT_OPENGL) && !config.rendersOpenGl) return false;
  if (request.iPixelType != PFD_TYPE_RGBA || !config.rgb) return false;
  const int colourBits = config.redBits + config.greenBits + config.blueBits;
  // The sum and each channel are checked apart: cColorBits of 24 with the channel fields at 0
  // turns down 5/6/5, which adds up to 16, and accepts 8/8/8. As alpha must equal
  // kWindowAlphaBits, a request for more alpha than that matches nothing.
  return colourBits >= request.cColorBits && config.redBits >= request.cRedBits &&
         config.greenBits >= request.cGreenBits && config.blueBits >= request.cBlueBits &&
         config.alphaBits == kWindowAlphaBits && config.alphaBits >= request.cAlphaBits &&
         config.depthBits >= request.cDepthBits && config.stencilBits >= request.cStencilBits &&
         config.samples == 0;
}

int BestConfig(const std::vector<EglConfigTraits>& configs, const PIXELFORMATDESCRIPTOR& request) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(configs.size()); ++i) {
    if (!MeetsRequest(configs[i], request)) continue;
    if (best < 0 || Rank(configs[i]) < Rank(configs[best])) best = i;
  }
  return best;
}

std::int16_t ButtonFromLinux(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return Platform::kLeftButton;
    case BTN_RIGHT:
      return Platform::kRightButton;
    case BTN_MIDDLE:
      return Platform::kMiddleButton;
    default:
      return 0;
  }
}

std::int16_t ShiftFromModifiers(bool shift, bool ctrl, bool alt) {
  std::int16_t mask = 0;
  if (shift) mask |= Platform::kShiftKey;
  if (ctrl) mask |= Platform::kCtrlKey;
  if (alt) mask |= Platform::kAltKey;
  return mask;
}

int LogicalFromTwips(int twips) {
  const long pixels = std::lround(static_cast<double>(twips) * kLogicalDpi / kTwipsPerInch);
  // At 1440 / 96 = 15 twips to a pixel, 4800 twips give 320. Zero, negative or tiny sizes come
  // back as 1: 7 twips are 0.47 of a pixel, which rounds to 0.
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

int BufferFromLogical(int logical, int scale120) {
  // Multiplied as doubles, so a large size cannot overflow an int before the division. At scale120
  // of 180, 801 logical pixels make 1201.5, hence 1202.
  const long pixels = std::lround(static_cast<double>(logical) * scale120 / kScaleDenominator);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

float ClientFromSurface(double surface, int scale120) {
  // Neither rounded nor clamped, unlike the sizes: 10.5 at scale120 of 180 becomes 15.75, and a
  // negative coordinate stays negative.
  return static_cast<float>(surface * scale120 / kScaleDenominator);
}

}  // namespace Wayland
