// SPDX-License-Identifier: MIT
#include "ReferenceWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace BenchReference {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reference: %s\n", what);
  std::exit(1);
}

GLXFBConfig ChooseConfig(Display* display) {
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
  XFree(configs);
  return best;
}

}  // namespace

ReferenceWindow::ReferenceWindow(const char* title) {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) Fail("cannot open the X display");
  const GLXFBConfig config = ChooseConfig(display_);
  XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config);
  if (visual == nullptr) Fail("the configuration has no visual");

  const Window root = RootWindow(display_, DefaultScreen(display_));
  colormap_ = XCreateColormap(display_, root, visual->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | StructureNotifyMask;
  window_ = XCreateWindow(display_, root, 0, 0, kClientSize, kClientSize, 0, visual->depth,
                          InputOutput, visual->visual,
                          CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  XFree(visual);
  XStoreName(display_, window_, title);

  context_ = glXCreateNewContext(display_, config, GLX_RGBA_TYPE, nullptr, True);
  if (context_ == nullptr) Fail("cannot create a GLX context");
  glXMakeContextCurrent(display_, window_, window_, context_);
  XMapWindow(display_, window_);
  XFlush(display_);
}

ReferenceWindow::~ReferenceWindow() {
  glXMakeContextCurrent(display_, None, None, nullptr);
  glXDestroyContext(display_, context_);
  XDestroyWindow(display_, window_);
  XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

void ReferenceWindow::PumpEvents() {
  XEvent event;
  while (XPending(display_) > 0) XNextEvent(display_, &event);
}

void ReferenceWindow::SwapBuffers() { glXSwapBuffers(display_, window_); }

}  // namespace BenchReference
