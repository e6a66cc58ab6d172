// SPDX-License-Identifier: MIT
// The six GDI and WGL calls of the GL set-up, on EGL with desktop OpenGL. A pixel format number
// is an EGL_CONFIG_ID; a device context is the backend's DeviceContextRecord; a rendering context
// is an EGLContext.
//
// Every frame drawn is presented, and a swap waits first for the callback of the frame before,
// as a swap with vertical sync waits for the display: the compositor sends it when it wants the
// next frame, so the loop draws at the output's rate and each spin step is shown. The wait is
// bounded by kFrameWait after that frame, since a compositor sends no callbacks to a hidden
// window: hidden, the loop goes on at 1 / kFrameWait and still reads a close that soon. Only the
// frame callbacks are dispatched meanwhile (they have a queue of their own); the window's events
// wait for the next pump, where a run of motions still becomes one. EGL's own swap interval is 0:
// at 1 it would wait for the callback without a bound.
//
// The configuration chosen has no alpha where the driver offers one so (Mesa does: its buffers
// are XRGB8888), and such a frame goes out as it is drawn. Only where the configuration has
// alpha (NeedsOpaquePass) is the frame's alpha set to 1 before it goes out, leaving every piece
// of GL state as it found it.
#include <EGL/egl.h>

#include <vector>

#include "platform/GL.h"
#include "platform/common/HandleCasts.h"
#include "platform/wayland/WaylandBackend.h"

namespace Wayland {

namespace {

constexpr std::int64_t kFrameWaitNs = 50'000'000;

EglConfigTraits TraitsOf(EGLDisplay display, EGLConfig config) {
  auto get = [display, config](EGLint attribute) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return static_cast<int>(value);
  };
  EglConfigTraits traits;
  traits.id = get(EGL_CONFIG_ID);
  traits.drawsToWindow = (get(EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) != 0;
  traits.rendersOpenGl = (get(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
  traits.conformant = (get(EGL_CONFORMANT) & EGL_OPENGL_BIT) != 0;
  traits.rgb = get(EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
  traits.slow = get(EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG;
  traits.bits = {get(EGL_RED_SIZE),   get(EGL_GREEN_SIZE), get(EGL_BLUE_SIZE),
                 get(EGL_ALPHA_SIZE), get(EGL_DEPTH_SIZE), get(EGL_STENCIL_SIZE)};
  traits.samples = get(EGL_SAMPLES);
  return traits;
}

// The display's configurations that can be windows of desktop OpenGL, as EGL lists them.
std::vector<EGLConfig> WindowConfigs(EGLDisplay display) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,        EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,   EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
                           EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return {};
  std::vector<EGLConfig> configs(static_cast<size_t>(count));
  if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return {};
  configs.resize(static_cast<size_t>(count < 0 ? 0 : count));
  return configs;
}

EGLConfig ConfigWithId(EGLDisplay display, int id) {
  const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1) return nullptr;
  return config;
}

void OnFrameCallback(void*, wl_callback* callback, uint32_t) {
  Backend& b = TheBackend();
  if (callback == b.frameCallback) b.frameCallback = nullptr;
  wl_callback_destroy(callback);
}

bool FrameCallbackCame(const Backend& b) { return b.frameCallback == nullptr; }

const wl_callback_listener kFrameListener = {OnFrameCallback};

void MakeBackBufferOpaque() {
  GLboolean mask[4] = {};
  GLfloat clear[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

// The back buffer goes to the compositor, with a request for a callback when it wants the next.
// A callback that did not come in time is given up (libwayland drops it if it comes later).
void Present(Backend& b) {
  if (b.frameCallback != nullptr) wl_callback_destroy(b.frameCallback);
  b.frameCallback = wl_surface_frame(b.frameSurface);
  wl_callback_add_listener(b.frameCallback, &kFrameListener, nullptr);
  b.frameRequestedAtNs = MonotonicNs();
  eglSwapBuffers(b.drawable.display, b.drawable.surface);
}

}  // namespace

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  DeviceContextRecord* drawable = RecordOf<DeviceContextRecord>(hdc);
  if (drawable == nullptr || drawable->display == EGL_NO_DISPLAY || ppfd == nullptr) return 0;
  std::vector<EglConfigTraits> traits;
  for (EGLConfig config : WindowConfigs(drawable->display))
    traits.push_back(TraitsOf(drawable->display, config));
  const int best = BestConfig(traits, *ppfd);
  return best < 0 ? 0 : traits[static_cast<size_t>(best)].id;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  Backend& b = TheBackend();
  DeviceContextRecord* drawable = RecordOf<DeviceContextRecord>(hdc);
  // As on Windows, a window gets its format once, and here only while it is still hidden.
  if (drawable != &b.drawable || drawable->display == EGL_NO_DISPLAY || b.surface == nullptr ||
      drawable->config != nullptr || b.shown)
    return FALSE;
  EGLConfig config = ConfigWithId(drawable->display, iPixelFormat);
  if (config == nullptr) return FALSE;
  wl_egl_window* window = wl_egl_window_create(b.surface, BufferWidth(b), BufferHeight(b));
  if (window == nullptr) return FALSE;
  EGLSurface surface = eglCreateWindowSurface(
      drawable->display, config, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
  if (surface == EGL_NO_SURFACE) {
    wl_egl_window_destroy(window);
    return FALSE;
  }
  drawable->config = config;
  drawable->opaquePass = NeedsOpaquePass(TraitsOf(drawable->display, config));
  drawable->window = window;
  drawable->surface = surface;
  return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
  Backend& b = TheBackend();
  DeviceContextRecord* drawable = RecordOf<DeviceContextRecord>(hdc);
  if (drawable != &b.drawable || drawable->surface == EGL_NO_SURFACE) return FALSE;
  // Before the first configure a buffer may not be attached; the configure's paint comes later.
  if (!b.configured) return TRUE;
  if (drawable->opaquePass && eglGetCurrentSurface(EGL_DRAW) == drawable->surface)
    MakeBackBufferOpaque();
  if (b.frameCallback != nullptr)
    DispatchQueueUntil(b, b.frameQueue, b.frameRequestedAtNs + kFrameWaitNs, FrameCallbackCame);
  Present(b);
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  DeviceContextRecord* drawable = RecordOf<DeviceContextRecord>(hdc);
  if (drawable == nullptr || drawable->config == nullptr) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
  EGLContext context =
      eglCreateContext(drawable->display, drawable->config, EGL_NO_CONTEXT, nullptr);
  return context == EGL_NO_CONTEXT ? nullptr : HandleOfContext(context);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  Backend& b = TheBackend();
  const EGLDisplay display = b.drawable.display;
  if (display == EGL_NO_DISPLAY) return FALSE;
  if (hglrc == nullptr)
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) ? TRUE : FALSE;
  DeviceContextRecord* drawable = RecordOf<DeviceContextRecord>(hdc);
  if (drawable == nullptr || drawable->surface == EGL_NO_SURFACE) return FALSE;
  if (!eglMakeCurrent(display, drawable->surface, drawable->surface, ContextOf<EGLContext>(hglrc)))
    return FALSE;
  // The swap above waits for the frame callback, within a bound; EGL's would wait without one.
  eglSwapInterval(display, 0);
  return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  const EGLDisplay display = TheBackend().drawable.display;
  if (display == EGL_NO_DISPLAY || hglrc == nullptr) return FALSE;
  return eglDestroyContext(display, ContextOf<EGLContext>(hglrc)) ? TRUE : FALSE;
}

}  // namespace Wayland
