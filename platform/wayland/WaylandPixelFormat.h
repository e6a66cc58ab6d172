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

// True when the configuration draws to a window with desktop OpenGL into an RGB buffer of at
// least the colour (red + green + blue), alpha, depth and stencil bits asked, and with no
// multisampling (which would change the picture).
bool MeetsRequest(const EglConfigTraits& config, const PIXELFORMATDESCRIPTOR& request);

// The index of the best configuration meeting the request, or -1. Best: not slow, conformant,
// closest to 8 bits a colour channel, then without alpha (Mesa gives such a window XRGB8888
// buffers, which every compositor shows opaque), then closest to a 24-bit depth buffer, then the
// fewest stencil bits, then the fewest alpha bits; the earlier of equals. An opaque configuration
// of fewer colour bits does not beat one with alpha: it would change the picture, where the
// alpha costs a pass per frame (NeedsOpaquePass).
int BestConfig(const std::vector<EglConfigTraits>& configs, const PIXELFORMATDESCRIPTOR& request);

// True when each frame's alpha must be set to 1 before it goes out: the configuration has alpha,
// the scene clears it to 0, and compositors such as sway and KWin blend a window whose buffer
// has alpha with the desktop behind it.
inline bool NeedsOpaquePass(const EglConfigTraits& config) { return config.bits.alpha > 0; }

}  // namespace Wayland
