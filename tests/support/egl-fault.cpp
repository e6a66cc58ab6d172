// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that makes one EGL call fail, named by $LUMETRA_EGL_FAULT; the others go
// to the real EGL:
//   eglChooseConfig         succeeds and finds no configuration, as on a display without the
//                           OpenGL the viewer asks for
//   eglCreateWindowSurface  EGL_NO_SURFACE
//   eglCreateContext        EGL_NO_CONTEXT
//   eglMakeCurrent          EGL_FALSE when a context is to be made current (releasing still works)
// or, for LUMETRA_EGL_FAULT=alpha-only, makes eglChooseConfig find only the configurations with
// alpha, as a driver that offers no opaque one.
#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Faulty(const char* call) {
  const char* fault = std::getenv("LUMETRA_EGL_FAULT");
  return fault != nullptr && std::strcmp(fault, call) == 0;
}

// The real call is libEGL's own. RTLD_NEXT does not find it: the viewer opens libEGL with its
// Wayland module, outside the program's global scope, and the handle of the library does.
template <typename Function>
Function Real(const char* name) {
  static void* const egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  return reinterpret_cast<Function>(dlsym(egl, name));
}

}  // namespace

extern "C" EGLBoolean eglChooseConfig(EGLDisplay display, const EGLint* attributes,
                                      EGLConfig* configs, EGLint size, EGLint* count) {
  if (Faulty("eglChooseConfig")) {
    if (count != nullptr) *count = 0;
    return EGL_TRUE;
  }
  using Call = EGLBoolean (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*);
  const Call real = Real<Call>("eglChooseConfig");
  using GetAttribute = EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*);
  const GetAttribute attribute = Real<GetAttribute>("eglGetConfigAttrib");
  if (!Faulty("alpha-only") || count == nullptr)
    return real(display, attributes, configs, size, count);
  EGLint all = 0;
  if (!real(display, attributes, nullptr, 0, &all)) return EGL_FALSE;
  std::vector<EGLConfig> found(static_cast<size_t>(all > 0 ? all : 0));
  if (!real(display, attributes, found.data(), all, &all)) return EGL_FALSE;
  *count = 0;
  for (EGLint i = 0; i < all; ++i) {
    EGLint alpha = 0;
    attribute(display, found[static_cast<size_t>(i)], EGL_ALPHA_SIZE, &alpha);
    if (alpha == 0) continue;
    if (configs != nullptr) {
      if (*count >= size) break;
      configs[*count] = found[static_cast<size_t>(i)];
    }
    ++*count;
  }
  return EGL_TRUE;
}

extern "C" EGLSurface eglCreateWindowSurface(EGLDisplay display, EGLConfig config,
                                             EGLNativeWindowType window, const EGLint* attributes) {
  if (Faulty("eglCreateWindowSurface")) return EGL_NO_SURFACE;
  using Call = EGLSurface (*)(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*);
  return Real<Call>("eglCreateWindowSurface")(display, config, window, attributes);
}

extern "C" EGLContext eglCreateContext(EGLDisplay display, EGLConfig config, EGLContext share,
                                       const EGLint* attributes) {
  if (Faulty("eglCreateContext")) return EGL_NO_CONTEXT;
  using Call = EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*);
  return Real<Call>("eglCreateContext")(display, config, share, attributes);
}

extern "C" EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read,
                                     EGLContext context) {
  if (Faulty("eglMakeCurrent") && context != EGL_NO_CONTEXT) return EGL_FALSE;
  using Call = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext);
  return Real<Call>("eglMakeCurrent")(display, draw, read, context);
}
