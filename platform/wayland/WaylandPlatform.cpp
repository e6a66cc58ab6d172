// SPDX-License-Identifier: MIT
// The platform seam on a Wayland compositor: the main window's life from creation to the end of
// the program, its questions and the event pump. See WaylandBackend.h for what this backend does
// and does not do.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

#include "platform/common/HandleCasts.h"
#include "platform/wayland/WaylandBackend.h"

namespace Wayland {

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

namespace {

EGLDisplay OpenEgl(wl_display* display) {
  EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
  if (egl == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(egl, &major, &minor)) return EGL_NO_DISPLAY;
  return egl;
}

void DestroyEglSurface(Backend& b) {
  DeviceContextRecord& d = b.drawable;
  if (d.surface != EGL_NO_SURFACE) eglDestroySurface(d.display, d.surface);
  if (d.window != nullptr) wl_egl_window_destroy(d.window);
  d.surface = EGL_NO_SURFACE;
  d.window = nullptr;
}

void CloseEgl(Backend& b) {
  DestroyEglSurface(b);
  if (b.drawable.display != EGL_NO_DISPLAY) {
    eglMakeCurrent(b.drawable.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(b.drawable.display);
  }
  b.drawable = DeviceContextRecord{};
}

}  // namespace

bool CreateMainWindow(const Platform::WindowProperties& properties,
                      Platform::WindowEvents& events) {
  Backend& b = TheBackend();
  // Connected already where the session chose Wayland (Linux::ConnectWayland); a forced Wayland
  // connects here.
  ConnectFailure failure;
  if (b.display == nullptr && !Connect(b, failure)) {
    std::fprintf(stderr, "lumetra: %s\n", failure.why.c_str());
    return false;
  }
  b.input.Attach(&events);
  b.properties = properties;
  b.designWidth = LogicalFromTwips(properties.ClientWidthTwips);
  b.designHeight = LogicalFromTwips(properties.ClientHeightTwips);
  CreateMainSurface(b);
  // No EGL on this compositor leaves the display unset, and ChoosePixelFormat then finds none.
  b.drawable.display = OpenEgl(b.display);
  return true;
}

void DestroyMainWindow() {
  Backend& b = TheBackend();
  if (b.display == nullptr) return;
  CloseEgl(b);
  DestroyMainSurface(b);
  Disconnect(b);
  b = Backend{};
}

float ClientWidth() { return static_cast<float>(BufferWidth(TheBackend())); }
float ClientHeight() { return static_cast<float>(BufferHeight(TheBackend())); }

HDC DeviceContext() { return HandleOf(TheBackend().drawable); }

void ShowMainWindow() {
  Backend& b = TheBackend();
  if (b.surface == nullptr || b.shown) return;
  b.shown = true;
  MapMainSurface(b);
  Flush(b);
}

void PumpEvents() {
  Backend& b = TheBackend();
  if (b.display == nullptr) return;
  DispatchWithoutWaiting(b);
  b.input.Drained();
  if (b.clientSideAsked) MoveToClientSideDecoration(b);
  if (b.closeRequested) {
    b.closeRequested = false;
    UnloadMainWindow();
  }
  Flush(b);
}

std::string AppTitle() { return TheBackend().properties.Caption; }

void UnloadMainWindow() {
  Backend& b = TheBackend();
  if (!b.input.Attached() || b.surface == nullptr) return;
  if (!b.input.Unloading()) return;
  DestroyEglSurface(b);
  DestroyMainSurface(b);
  b.shown = false;
  Flush(b);
}

void EndProgram(int exitStatus) {
  Backend& b = TheBackend();
  if (b.display != nullptr) {
    CloseEgl(b);
    wl_display_flush(b.display);
  }
  std::exit(exitStatus);
}

}  // namespace Wayland
