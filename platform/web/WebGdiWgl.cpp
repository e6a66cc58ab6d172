// SPDX-License-Identifier: MIT
// The six GDI/WGL calls on WebGL. The page offers one format, WebGL's default framebuffer (RGBA,
// double-buffered, with a depth buffer), or none when the browser gives no WebGL; a rendering
// context is a WebGL context of the canvas; SwapBuffers waits for the next animation frame, when
// the browser shows what was drawn. A context the browser lost and gave back holds nothing: the GL
// 1.1 layer starts afresh on it, and the window sets GL up again (Form_GLContextRestored).
#include "gl11/Gl11Context.h"
#include "platform/common/HandleCasts.h"
#include "platform/web/WebBackend.h"

using Web::DeviceContextRecord;
using Web::RenderContextRecord;

namespace {
constexpr int kTheFormat = 1;
// The context the layer's program and buffers were made on: they live in the context.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE prepared = 0;
// The canvas's context made when the format was asked for, until wglCreateContext takes it.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE offered = 0;
DeviceContextRecord* Canvas(HDC hdc) { return RecordOf<DeviceContextRecord>(hdc); }
RenderContextRecord* Context(HGLRC hglrc) { return reinterpret_cast<RenderContextRecord*>(hglrc); }

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CreateCanvasContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;  // an opaque canvas, as a window is
  attributes.depth = true;
  attributes.stencil = false;  // the format asks for none
  attributes.antialias = false;
  attributes.preserveDrawingBuffer = false;
  attributes.majorVersion = 1;
  // The layer uses WebGL 1 alone: turning on every extension the browser has costs a good part of
  // the start (a round trip to the GPU process for each).
  attributes.enableExtensionsByDefault = false;
  return emscripten_webgl_create_context("#lumetra", &attributes);
}
}  // namespace

// The browser says whether it gives WebGL only by making a context, and a canvas has one context
// for its life: the format is there when the canvas's own context can be made, and that context
// is the one the window's wglCreateContext then gets (a second, probing context would cost the
// start as much again).
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (hdc == nullptr || ppfd == nullptr) return 0;
  if (offered <= 0) offered = CreateCanvasContext();
  return offered > 0 ? kTheFormat : 0;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  // A window's format is set once, as on Windows.
  if (hdc == nullptr || iPixelFormat != kTheFormat || Canvas(hdc)->formatSet) return 0;
  Canvas(hdc)->formatSet = true;
  return 1;
}

BOOL SwapBuffers(HDC hdc) {
  if (hdc == nullptr || !Canvas(hdc)->formatSet) return 0;
  lumetra_page_wait_frame();
  Web::TheBackend().turnGiven = true;
  return 1;
}

HGLRC wglCreateContext(HDC hdc) {
  if (hdc == nullptr || !Canvas(hdc)->formatSet) return nullptr;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = offered > 0 ? offered : CreateCanvasContext();
  offered = 0;
  if (handle <= 0) return nullptr;
  return reinterpret_cast<HGLRC>(new RenderContextRecord{handle});
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hdc == nullptr && hglrc == nullptr) {
    emscripten_webgl_make_context_current(0);
    return 1;
  }
  if (hdc == nullptr || hglrc == nullptr) return 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = Context(hglrc)->handle;
  if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) return 0;
  if (prepared != handle) {
    if (!Gl11::BeginContext()) return 0;
    prepared = handle;
  }
  return 1;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) return 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = Context(hglrc)->handle;
  if (emscripten_webgl_get_current_context() == handle) emscripten_webgl_make_context_current(0);
  if (prepared == handle) {
    Gl11::EndContext();
    prepared = 0;
  }
  // Released at once, not when the page's garbage is collected.
  lumetra_page_release_context(handle);
  emscripten_webgl_destroy_context(handle);
  delete Context(hglrc);
  return 1;
}

namespace Web {

bool RestoreContext() {
  if (prepared == 0) return false;
  if (emscripten_webgl_make_context_current(prepared) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  return Gl11::BeginContext();
}

}  // namespace Web
