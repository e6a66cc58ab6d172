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
DeviceContextRecord* Canvas(HDC hdc) { return RecordOf<DeviceContextRecord>(hdc); }
RenderContextRecord* Context(HGLRC hglrc) { return reinterpret_cast<RenderContextRecord*>(hglrc); }
}  // namespace

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (hdc == nullptr || ppfd == nullptr) return 0;
  return lumetra_page_webgl_available() != 0 ? kTheFormat : 0;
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
  return 1;
}

HGLRC wglCreateContext(HDC hdc) {
  if (hdc == nullptr || !Canvas(hdc)->formatSet) return nullptr;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;  // an opaque canvas, as a window is
  attributes.depth = true;
  attributes.stencil = false;  // the format asks for none
  attributes.antialias = false;
  attributes.preserveDrawingBuffer = false;
  attributes.majorVersion = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
      emscripten_webgl_create_context("#lumetra", &attributes);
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
