// SPDX-License-Identifier: MIT
// The reference window on Wayland: the least xdg-shell toplevel with an EGL window surface and a
// desktop OpenGL context. Its swaps are EGL's own (swap interval 1): each waits for the frame
// callback of the one before, which is how a plain EGL client keeps to the compositor's pace.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <poll.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ReferenceWindow.h"
#include "xdg-shell-client-protocol.h"

namespace BenchReference {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reference: %s\n", what);
  std::exit(1);
}

}  // namespace

struct ReferenceWindow::System {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  bool configured = false;
  wl_egl_window* eglWindow = nullptr;
  EGLDisplay egl = EGL_NO_DISPLAY;
  EGLSurface eglSurface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

using System = ReferenceWindow::System;

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto* s = static_cast<System*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    s->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    s->wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* wmBase, uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<System*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// The size stays the reference's own; closing is by signal.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr,
                                                 nullptr};

// The colour and depth of the viewer's buffer (platform/wayland/WaylandPixelFormat.cpp): 8 bits
// for each colour, 24 depth bits, no stencil. EGL's own order would put a 16-bit colour buffer
// with 16 depth bits first, which is cheaper to draw into and no reference for the viewer. Like
// the viewer's, the buffer has no alpha (Mesa gives it XRGB8888), so the compositor shows it
// opaque with no work before the swap.
EGLConfig ChooseConfig(EGLDisplay egl) {
  const EGLint request[] = {EGL_SURFACE_TYPE,
                            EGL_WINDOW_BIT,
                            EGL_RENDERABLE_TYPE,
                            EGL_OPENGL_BIT,
                            EGL_RED_SIZE,
                            8,
                            EGL_GREEN_SIZE,
                            8,
                            EGL_BLUE_SIZE,
                            8,
                            EGL_DEPTH_SIZE,
                            24,
                            EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(egl, request, configs, 64, &count) || count < 1)
    Fail("no EGL configuration meets the request");
  for (EGLint i = 0; i < count; ++i) {
    EGLint alpha = -1;
    EGLint depth = -1;
    EGLint stencil = -1;
    eglGetConfigAttrib(egl, configs[i], EGL_ALPHA_SIZE, &alpha);
    eglGetConfigAttrib(egl, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(egl, configs[i], EGL_STENCIL_SIZE, &stencil);
    if (alpha == 0 && depth == 24 && stencil == 0) return configs[i];
  }
  Fail("no EGL configuration with 8-bit colours, no alpha, 24 depth bits and no stencil");
}

}  // namespace

ReferenceWindow::ReferenceWindow(const char* title) : system_(new System) {
  System& s = *system_;
  s.display = wl_display_connect(nullptr);
  if (s.display == nullptr) Fail("cannot connect to the Wayland compositor");
  wl_registry* registry = wl_display_get_registry(s.display);
  wl_registry_add_listener(registry, &kRegistryListener, &s);
  wl_display_roundtrip(s.display);
  if (s.compositor == nullptr || s.wmBase == nullptr) Fail("the compositor has no xdg-shell");
  xdg_wm_base_add_listener(s.wmBase, &kWmBaseListener, nullptr);

  s.surface = wl_compositor_create_surface(s.compositor);
  s.xdgSurface = xdg_wm_base_get_xdg_surface(s.wmBase, s.surface);
  xdg_surface_add_listener(s.xdgSurface, &kSurfaceListener, &s);
  s.toplevel = xdg_surface_get_toplevel(s.xdgSurface);
  xdg_toplevel_add_listener(s.toplevel, &kToplevelListener, &s);
  xdg_toplevel_set_title(s.toplevel, title);
  xdg_toplevel_set_min_size(s.toplevel, kClientSize, kClientSize);
  xdg_toplevel_set_max_size(s.toplevel, kClientSize, kClientSize);
  wl_surface_commit(s.surface);
  while (!s.configured && wl_display_dispatch(s.display) >= 0) {
  }

  s.egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, s.display, nullptr);
  if (s.egl == EGL_NO_DISPLAY || !eglInitialize(s.egl, nullptr, nullptr))
    Fail("cannot initialise EGL on the compositor");
  if (!eglBindAPI(EGL_OPENGL_API)) Fail("EGL has no desktop OpenGL");
  const EGLConfig config = ChooseConfig(s.egl);
  s.eglWindow = wl_egl_window_create(s.surface, kClientSize, kClientSize);
  s.eglSurface = eglCreateWindowSurface(
      s.egl, config, reinterpret_cast<EGLNativeWindowType>(s.eglWindow), nullptr);
  if (s.eglSurface == EGL_NO_SURFACE) Fail("cannot create an EGL window surface");
  s.context = eglCreateContext(s.egl, config, EGL_NO_CONTEXT, nullptr);
  if (s.context == EGL_NO_CONTEXT) Fail("cannot create an EGL context");
  if (!eglMakeCurrent(s.egl, s.eglSurface, s.eglSurface, s.context))
    Fail("cannot make the EGL context current");
}

ReferenceWindow::~ReferenceWindow() {
  System& s = *system_;
  eglMakeCurrent(s.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(s.egl, s.context);
  eglDestroySurface(s.egl, s.eglSurface);
  wl_egl_window_destroy(s.eglWindow);
  eglTerminate(s.egl);
  xdg_toplevel_destroy(s.toplevel);
  xdg_surface_destroy(s.xdgSurface);
  wl_surface_destroy(s.surface);
  wl_display_disconnect(s.display);
  delete system_;
}

// Reads what the socket holds without waiting, and dispatches it (the compositor's pings).
void ReferenceWindow::PumpEvents() {
  wl_display* display = system_->display;
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  wl_display_flush(display);
  pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
  if (poll(&fd, 1, 0) > 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) Fail("lost the compositor");
}

void ReferenceWindow::SwapBuffers() { eglSwapBuffers(system_->egl, system_->eglSurface); }

}  // namespace BenchReference
