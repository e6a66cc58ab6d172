// SPDX-License-Identifier: MIT
#include "ReferenceWindow.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace BenchReference {

namespace {

// std::exit does not unwind the stack, so a half-built ReferenceWindow is not torn down; the X
// server reclaims its resources when the connection drops.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reference: %s\n", what);
  std::exit(1);
}

GLXFBConfig ChooseConfig(Display* display) {
  // Attribute and value pairs, closed by None. The two sizes are minimums, so a deeper
  // configuration also qualifies.
  const int request[] = {GLX_X_RENDERABLE,
                         True,
                         GLX_DRAWABLE_TYPE,
                         GLX_WINDOW_BIT,
                         GLX_RENDER_TYPE,
                         GLX_RGBA_BIT,
                         GLX_DOUBLEBUFFER,
                         True,
                         GLX_BUFFER_SIZE,
                         16,
                         GLX_DEPTH_SIZE,
                         16,
                         None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), request, &count);
  if (configs == nullptr || count == 0) Fail("no GLX configuration meets the request");
  const GLXFBConfig best = configs[0];
  // Frees only the array; the handle copied out of it stays valid for the life of the display
  // connection.
  XFree(configs);
  return best;
}

}  // namespace

struct ReferenceWindow::System {
  Display* display = nullptr;
  Colormap colormap = 0;
  Window window = 0;
  GLXContext context = nullptr;
};

ReferenceWindow::ReferenceWindow(const char* title) : system_(new System) {
  System& s = *system_;
  s.display = XOpenDisplay(nullptr);
  if (s.display == nullptr) Fail("cannot open the X display");
  const GLXFBConfig config = ChooseConfig(s.display);
  XVisualInfo* visual = glXGetVisualFromFBConfig(s.display, config);
  if (visual == nullptr) Fail("the configuration has no visual");

  const Window root = RootWindow(s.display, DefaultScreen(s.display));
  // A window whose visual differs from the root's cannot inherit the root's colormap, so one is
  // made for this visual.
  s.colormap = XCreateColormap(s.display, root, visual->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = s.colormap;
  attributes.background_pixel = 0;
  // Set explicitly because the default border is copied from the parent, which fails with BadMatch
  // when the depths differ.
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  s.window = XCreateWindow(s.display, root, 0, 0, kClientSize, kClientSize, 0, visual->depth,
                           InputOutput, visual->visual,
                           CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  // Freed only now, as the window creation above still reads its depth and visual.
  XFree(visual);
  XStoreName(s.display, s.window, title);

  s.context = glXCreateNewContext(s.display, config, GLX_RGBA_TYPE, nullptr, True);
  if (s.context == nullptr) Fail("cannot create a GLX context");
  glXMakeContextCurrent(s.display, s.window, s.window, s.context);
  XMapWindow(s.display, s.window);
  XFlush(s.display);
}

ReferenceWindow::~ReferenceWindow() {
  System& s = *system_;
  // Released first, since GLX puts off destroying a context while it is current. The display
  // closes last because every call before it needs the connection.
  glXMakeContextCurrent(s.display, None, None, nullptr);
  glXDestroyContext(s.display, s.context);
  XDestroyWindow(s.display, s.window);
  XFreeColormap(s.display, s.colormap);
  XCloseDisplay(s.display);
  delete system_;
}

// XNextEvent blocks on an empty queue, so XPending is asked before each read; it also flushes
// buffered requests.
void ReferenceWindow::PumpEvents() {
  XEvent event;
  while (XPending(system_->display) > 0) XNextEvent(system_->display, &event);
}

void ReferenceWindow::SwapBuffers() { glXSwapBuffers(system_->display, system_->window); }

}  // namespace BenchReference
