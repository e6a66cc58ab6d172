// SPDX-License-Identifier: MIT
// The display-free half of ChoosePixelFormat: a PIXELFORMATDESCRIPTOR as glXChooseFBConfig
// attributes, and the pixel format number of a configuration.
#pragma once

#include <vector>

#include "platform/GdiWgl.h"
#include "platform/common/PixelFormatBits.h"

namespace X11 {

// The attribute list (None-terminated) that asks GLX for what the program's request asks Windows:
// a window drawable, RGBA, the buffering, and the colour, alpha, depth and stencil bits as
// minima (the request sets nothing else: no stereo, bitmap, colour index, accumulation or aux
// buffers). cColorBits
// excludes alpha on Windows, but GLX has no attribute for red + green + blue; GLX_BUFFER_SIZE
// (which counts alpha too) is the nearest, and MeetsRequest checks the colour bits properly
// afterwards.
std::vector<int> FbConfigAttributes(const PIXELFORMATDESCRIPTOR& request);

// What ChoosePixelFormat reads back from a configuration to check it.
struct FbConfigTraits {
  bool drawsToWindow = false;
  bool rgba = false;
  bool doubleBuffered = false;
  bool hasVisual = false;
  Platform::BufferBits bits;
};

// True when the configuration gives at least what the request asks for the drawable, pixel type,
// buffering, colour (red + green + blue), alpha, depth and stencil.
bool MeetsRequest(const FbConfigTraits& config, const PIXELFORMATDESCRIPTOR& request);

// The pixel format number of `chosen`: its 1-based position in `all` (the display's list in
// glXGetFBConfigs order), or 0 when it is not there.
template <typename Config>
int PixelFormatNumber(const Config* all, int count, Config chosen) {
  for (int i = 0; i < count; ++i) {
    if (all[i] == chosen) return i + 1;
  }
  return 0;
}

}  // namespace X11
