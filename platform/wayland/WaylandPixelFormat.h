// SPDX-License-Identifier: MIT
// The display-free half of ChoosePixelFormat: which EGL configuration answers the program's
// pixel-format request.
#pragma once

#include <vector>

#include "platform/GdiWgl.h"
#include "platform/common/PixelFormatBits.h"

namespace Wayland {

// What ChoosePixelFormat reads back from an EGL configuration.
struct EglConfigTraits {
  int id = 0;  // EGL_CONFIG_ID, which serves as the pixel format number
  bool drawsToWindow = false;
  bool rendersOpenGl = false;
  bool rgb = false;        // EGL_RGB_BUFFER
  bool slow = false;       // EGL_SLOW_CONFIG caveat
  bool conformant = true;  // conformant for desktop OpenGL
  Platform::BufferBits bits;
  int samples = 0;
};

// The alpha a window's configuration must have: without it some compositors show the window
// white (weston does), whatever was drawn.
constexpr int kWindowAlphaBits = 8;

// True when the configuration draws to a window with desktop OpenGL into an RGB buffer of at
// least the colour (red + green + blue), depth and stencil bits asked, exactly kWindowAlphaBits of
// alpha, and no multisampling (which would change the picture).
bool MeetsRequest(const EglConfigTraits& config, const PIXELFORMATDESCRIPTOR& request);

// The index of the best configuration meeting the request, or -1. Best: not slow, conformant,
// closest to 8 bits a colour channel, then to a 24-bit depth buffer, then the fewest stencil bits;
// the earlier of equals.
int BestConfig(const std::vector<EglConfigTraits>& configs, const PIXELFORMATDESCRIPTOR& request);

}  // namespace Wayland
