// SPDX-License-Identifier: MIT
#include "platform/x11/X11PixelFormat.h"

#include <GL/glx.h>

namespace X11 {

std::vector<int> FbConfigAttributes(const PIXELFORMATDESCRIPTOR& request) {
  std::vector<int> attributes;
  auto add = [&attributes](int name, int value) {
    attributes.push_back(name);
    attributes.push_back(value);
  };
  if (request.dwFlags & PFD_DRAW_TO_WINDOW) {
    add(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
    add(GLX_X_RENDERABLE, True);  // a window needs an X visual
  }
  add(GLX_RENDER_TYPE, GLX_RGBA_BIT);
  // Stated either way, since GLX would accept both kinds of buffering if the attribute were left
  // out.
  add(GLX_DOUBLEBUFFER, (request.dwFlags & PFD_DOUBLEBUFFER) ? True : False);
  add(GLX_BUFFER_SIZE, request.cColorBits);
  add(GLX_RED_SIZE, request.cRedBits);
  add(GLX_GREEN_SIZE, request.cGreenBits);
  add(GLX_BLUE_SIZE, request.cBlueBits);
  add(GLX_ALPHA_SIZE, request.cAlphaBits);
  add(GLX_DEPTH_SIZE, request.cDepthBits);
  add(GLX_STENCIL_SIZE, request.cStencilBits);
  attributes.push_back(None);
  return attributes;
}

bool MeetsRequest(const FbConfigTraits& config, const PIXELFORMATDESCRIPTOR& request) {
  // The window conditions apply only when the request asks for a window. Pixel type and buffering
  // below must be equal: a single-buffered request turns down a double-buffered configuration. As
  // FbConfigAttributes asks for RGBA regardless, a request of another pixel type finds no match
  // among the configurations it yields.
  if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && !(config.drawsToWindow && config.hasVisual))
    return false;
  if ((request.iPixelType == PFD_TYPE_RGBA) != config.rgba) return false;
  if (((request.dwFlags & PFD_DOUBLEBUFFER) != 0) != config.doubleBuffered) return false;
  return Platform::HasRequestedBits(config.bits, request);
}

}  // namespace X11
