// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that appends one line per GLX context call to the file named by
// $LUMETRA_GLX_TRACE and then forwards the call:
//   create <context>                       glXCreateNewContext, with the context it returned
//   make-current <draw> <read> <context>   glXMakeContextCurrent (glXMakeCurrent: draw = read)
//   destroy <context>                      glXDestroyContext
//   swap <drawable>                        glXSwapBuffers
// Drawables are X ids in hex, contexts pointers in hex, 0 for none. Each line is written with one
// write(2) so that the trace survives an _exit.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int TraceFile() {
  static const int fd = [] {
    const char* path = std::getenv("LUMETRA_GLX_TRACE");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

void Trace(const char* format, ...) {
  const int fd = TraceFile();
  if (fd < 0) return;
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
  va_end(arguments);
  if (length <= 0) return;
  const int used =
      length < static_cast<int>(sizeof line - 1) ? length : static_cast<int>(sizeof line - 2);
  line[used] = '\n';
  const ssize_t written = write(fd, line, static_cast<size_t>(used) + 1);
  (void)written;
}

// The real call, after this library: in the global scope, or in libGLX where the viewer opened it
// with its X11 module, outside that scope.
template <typename Function>
Function Next(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    if (void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD)) symbol = dlsym(glx, name);
  }
  if (symbol == nullptr) {
    std::fprintf(stderr, "glx-trace: no %s to forward to\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(symbol);
}

unsigned long long Id(const void* pointer) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace

extern "C" {

GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int renderType,
                               GLXContext shareList, Bool direct) {
  static const auto next = Next<decltype(&glXCreateNewContext)>("glXCreateNewContext");
  GLXContext context = next(display, config, renderType, shareList, direct);
  Trace("create 0x%llx", Id(context));
  return context;
}

Bool glXMakeContextCurrent(Display* display, GLXDrawable draw, GLXDrawable read,
                           GLXContext context) {
  static const auto next = Next<decltype(&glXMakeContextCurrent)>("glXMakeContextCurrent");
  Trace("make-current 0x%lx 0x%lx 0x%llx", draw, read, Id(context));
  return next(display, draw, read, context);
}

Bool glXMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context) {
  static const auto next = Next<decltype(&glXMakeCurrent)>("glXMakeCurrent");
  Trace("make-current 0x%lx 0x%lx 0x%llx", drawable, drawable, Id(context));
  return next(display, drawable, context);
}

void glXDestroyContext(Display* display, GLXContext context) {
  static const auto next = Next<decltype(&glXDestroyContext)>("glXDestroyContext");
  Trace("destroy 0x%llx", Id(context));
  next(display, context);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static const auto next = Next<decltype(&glXSwapBuffers)>("glXSwapBuffers");
  Trace("swap 0x%lx", drawable);
  next(display, drawable);
}

}  // extern "C"
