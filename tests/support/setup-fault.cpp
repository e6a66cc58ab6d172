// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that makes one call of the viewer's window and GL set-up fail, for the
// tests of its failure paths. $LUMETRA_SETUP_FAULT names the call, optionally with the number of
// the call to fail (1 by default): "XCreateWindow:2" fails the second XCreateWindow. The others
// pass straight through.
//   XCreateWindow, XCreateColormap  made with no parent or root: the server answers BadWindow,
//                                   a real X error
//   glXGetVisualFromFBConfig        returns null
//   glXCreateNewContext             returns null
//   glXMakeContextCurrent           returns False (a release, with no context, is not counted)
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kXlib[] = "libX11.so.6";
constexpr char kGlx[] = "libGLX.so.0";

// True when this is the call of `name` that must fail.
bool FailsNow(const char* name) {
  static const char* const fault = std::getenv("LUMETRA_SETUP_FAULT");
  if (fault == nullptr) return false;
  const std::string wanted = fault;
  const std::string::size_type colon = wanted.find(':');
  if (wanted.compare(0, colon, name) != 0) return false;
  const long which =
      colon == std::string::npos ? 1 : std::strtol(wanted.c_str() + colon + 1, nullptr, 10);
  static long calls = 0;
  return ++calls == which;
}

// The real call, after this library: in the global scope, or in `library` where the viewer opened
// it with its X11 module, outside that scope.
template <typename Function>
Function Next(const char* name, const char* library) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    if (void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) symbol = dlsym(loaded, name);
  }
  if (symbol == nullptr) {
    std::fprintf(stderr, "setup-fault: no %s to forward to\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

extern "C" {

Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned width, unsigned height,
                     unsigned border, int depth, unsigned windowClass, Visual* visual,
                     unsigned long mask, XSetWindowAttributes* attributes) {
  static const auto next = Next<decltype(&XCreateWindow)>("XCreateWindow", kXlib);
  if (FailsNow("XCreateWindow")) parent = None;
  return next(display, parent, x, y, width, height, border, depth, windowClass, visual, mask,
              attributes);
}

Colormap XCreateColormap(Display* display, Window window, Visual* visual, int alloc) {
  static const auto next = Next<decltype(&XCreateColormap)>("XCreateColormap", kXlib);
  if (FailsNow("XCreateColormap")) window = None;
  return next(display, window, visual, alloc);
}

XVisualInfo* glXGetVisualFromFBConfig(Display* display, GLXFBConfig config) {
  static const auto next =
      Next<decltype(&glXGetVisualFromFBConfig)>("glXGetVisualFromFBConfig", kGlx);
  if (FailsNow("glXGetVisualFromFBConfig")) return nullptr;
  return next(display, config);
}

GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int renderType,
                               GLXContext shareList, Bool direct) {
  static const auto next = Next<decltype(&glXCreateNewContext)>("glXCreateNewContext", kGlx);
  if (FailsNow("glXCreateNewContext")) return nullptr;
  return next(display, config, renderType, shareList, direct);
}

Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                           GLXContext context) {
  static const auto next = Next<decltype(&glXMakeContextCurrent)>("glXMakeContextCurrent", kGlx);
  if (context != nullptr && FailsNow("glXMakeContextCurrent")) return False;
  return next(display, draw, read, context);
}

}  // extern "C"
