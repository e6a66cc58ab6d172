// SPDX-License-Identifier: MIT
// The six GDI and WGL calls of the GL set-up, on OSMesa. There is one pixel format; a device
// context is the window's colour buffer; a rendering context is an OSMesaContext.
#include <cstdlib>
#include <utility>

#include "platform/common/HandleCasts.h"
#include "platform/offscreen/OffscreenBackend.h"

using Offscreen::kOnlyPixelFormat;
using Offscreen::TheBackend;

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* /*ppfd: every request gets RGBA*/) {
  return hdc != nullptr && TheBackend().pixelFormatAvailable ? kOnlyPixelFormat : 0;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  Offscreen::DeviceContextRecord* dc = RecordOf<Offscreen::DeviceContextRecord>(hdc);
  if (dc == nullptr || iPixelFormat != kOnlyPixelFormat || Offscreen::Fails("SetPixelFormat"))
    return FALSE;
  dc->pixelFormat = iPixelFormat;
  return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
  Offscreen::DeviceContextRecord* dc = RecordOf<Offscreen::DeviceContextRecord>(hdc);
  if (dc == nullptr) return FALSE;
  // A single buffer: a swap only has to finish the frame.
  if (OSMesaGetCurrentContext() != nullptr) glFlush();
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  Offscreen::DeviceContextRecord* dc = RecordOf<Offscreen::DeviceContextRecord>(hdc);
  if (dc == nullptr || dc->pixelFormat == 0 || Offscreen::Fails("wglCreateContext")) return nullptr;
  Offscreen::Backend& b = TheBackend();
  OSMesaContext context = std::exchange(b.spare, nullptr);
  if (context == nullptr) {
    // The buffer is tiny: llvmpipe's rasterizer threads would only add hand-overs.
    setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
    context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context == nullptr) return nullptr;
  }
  ++b.liveContexts;
  return HandleOfContext(context);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  Offscreen::DeviceContextRecord* dc = RecordOf<Offscreen::DeviceContextRecord>(hdc);
  if (hglrc == nullptr) return OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  if (dc == nullptr || Offscreen::Fails("wglMakeCurrent")) return FALSE;
  return OSMesaMakeCurrent(ContextOf<OSMesaContext>(hglrc), dc->rgba.data(), GL_UNSIGNED_BYTE,
                           Offscreen::kBufferSize, Offscreen::kBufferSize);
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) return FALSE;
  OSMesaContext context = ContextOf<OSMesaContext>(hglrc);
  // As on WGL, deleting the current context releases it first.
  if (OSMesaGetCurrentContext() == context) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  Offscreen::Backend& b = TheBackend();
  if (b.spare == nullptr) {
    b.spare = context;
  } else {
    OSMesaDestroyContext(context);
  }
  --b.liveContexts;
  return TRUE;
}
