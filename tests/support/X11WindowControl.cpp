// SPDX-License-Identifier: MIT
#include "support/X11WindowControl.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XClient.h"

namespace {
// Handles the window named "Lumetra" through an X connection of its own, found once in the
// constructor, so the window must exist by then. The other methods use the connection and window
// as they are and need both to have been obtained. Each change ends in XSync, which waits until
// the server has processed the request, not until the window's owner has reacted.
Display* Dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

X11WindowControl::X11WindowControl() {
  display_ = XOpenDisplay(nullptr);
  if (display_ != nullptr) window_ = XClient::FindTopLevelNamed(Dpy(display_), "Lumetra");
}

X11WindowControl::~X11WindowControl() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
}

void X11WindowControl::Unmap() {
  XUnmapWindow(Dpy(display_), window_);
  XSync(Dpy(display_), False);
}

void X11WindowControl::Map() {
  XMapWindow(Dpy(display_), window_);
  XSync(Dpy(display_), False);
}

void X11WindowControl::Resize(int width, int height) {
  XResizeWindow(Dpy(display_), window_, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(Dpy(display_), False);
}

std::vector<unsigned> X11WindowControl::Capture(int& width, int& height) {
  Display* display = Dpy(display_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window_, &attributes);
  width = attributes.width;
  height = attributes.height;
  std::vector<unsigned> pixels;
  // The window must be viewable here, or the server answers with a BadMatch error.
  XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  // Rows run from the top, and the mask keeps the low 24 bits: 0xFF102030 becomes 0x102030.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}
