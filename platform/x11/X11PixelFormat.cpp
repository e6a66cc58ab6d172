// SPDX-License-Identifier: MIT
#include "platform/x11/X11PixelFormat.h"

#include <GL/glx.h>

namespace X11 {

namespace {
constexpr DWORD kPfdStereo = 0x00000002;
constexpr DWORD kPfdDrawToBitmap = 0x00000008;
constexpr DWORD kPfdDoubleBufferDontCare = 0x40000000;
constexpr BYTE kPfdTypeColorIndex = 1;
}  // namespace

std::vector<int> FbConfigAttributes(const PIXELFORMATDESCRIPTOR& request) {
  std::vector<int> attributes;
  auto add = [&attributes](int name, int value) {
    attributes.push_back(name);
    attributes.push_back(value);
  };
  int drawables = 0;
  if (request.dwFlags & PFD_DRAW_TO_WINDOW) drawables |= GLX_WINDOW_BIT;
  if (request.dwFlags & kPfdDrawToBitmap) drawables |= GLX_PIXMAP_BIT;
  if (drawables != 0) add(GLX_DRAWABLE_TYPE, drawables);
  // A window needs an X visual.
  if (request.dwFlags & PFD_DRAW_TO_WINDOW) add(GLX_X_RENDERABLE, True);
  add(GLX_RENDER_TYPE,
      request.iPixelType == kPfdTypeColorIndex ? GLX_COLOR_INDEX_BIT : GLX_RGBA_BIT);
  if (request.dwFlags & kPfdDoubleBufferDontCare) {
    add(GLX_DOUBLEBUFFER, static_cast<int>(GLX_DONT_CARE));
  } else {
    add(GLX_DOUBLEBUFFER, (request.dwFlags & PFD_DOUBLEBUFFER) ? True : False);
  }
  if (request.dwFlags & kPfdStereo) add(GLX_STEREO, True);
  add(GLX_BUFFER_SIZE, request.cColorBits);
  add(GLX_RED_SIZE, request.cRedBits);
  add(GLX_GREEN_SIZE, request.cGreenBits);
  add(GLX_BLUE_SIZE, request.cBlueBits);
  add(GLX_ALPHA_SIZE, request.cAlphaBits);
  add(GLX_DEPTH_SIZE, request.cDepthBits);
  add(GLX_STENCIL_SIZE, request.cStencilBits);
  add(GLX_AUX_BUFFERS, request.cAuxBuffers);
  add(GLX_ACCUM_RED_SIZE, request.cAccumRedBits);
  add(GLX_ACCUM_GREEN_SIZE, request.cAccumGreenBits);
  add(GLX_ACCUM_BLUE_SIZE, request.cAccumBlueBits);
  add(GLX_ACCUM_ALPHA_SIZE, request.cAccumAlphaBits);
  attributes.push_back(None);
  return attributes;
}

bool MeetsRequest(const FbConfigTraits& config, const PIXELFORMATDESCRIPTOR& request) {
  if ((request.dwFlags & PFD_DRAW_TO_WINDOW) && !(config.drawsToWindow && config.hasVisual))
    return false;
  if ((request.iPixelType == PFD_TYPE_RGBA) != config.rgba) return false;
  if (!(request.dwFlags & kPfdDoubleBufferDontCare) &&
      ((request.dwFlags & PFD_DOUBLEBUFFER) != 0) != config.doubleBuffered)
    return false;
  const int colourBits = config.redBits + config.greenBits + config.blueBits;
  return colourBits >= request.cColorBits && config.redBits >= request.cRedBits &&
         config.greenBits >= request.cGreenBits && config.blueBits >= request.cBlueBits &&
         config.alphaBits >= request.cAlphaBits && config.depthBits >= request.cDepthBits &&
         config.stencilBits >= request.cStencilBits;
}

}  // namespace X11
