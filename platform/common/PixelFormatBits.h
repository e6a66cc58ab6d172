// SPDX-License-Identifier: MIT
// The buffer bits of a GL configuration (a GLXFBConfig, an EGLConfig) as the backends that answer
// a PIXELFORMATDESCRIPTOR on a GL binding of their own read them back, and the minima a request
// sets for them.
#pragma once

#include "platform/GdiWgl.h"

namespace Platform {

struct BufferBits {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
  int depth = 0;
  int stencil = 0;
};

// At least the bits the request asks: the colour as Windows counts it (red + green + blue, alpha
// apart), each channel, alpha, depth and stencil.
inline bool HasRequestedBits(const BufferBits& bits, const PIXELFORMATDESCRIPTOR& request) {
  return bits.red + bits.green + bits.blue >= request.cColorBits && bits.red >= request.cRedBits &&
         bits.green >= request.cGreenBits && bits.blue >= request.cBlueBits &&
         bits.alpha >= request.cAlphaBits && bits.depth >= request.cDepthBits &&
         bits.stencil >= request.cStencilBits;
}

}  // namespace Platform
