// SPDX-License-Identifier: MIT
#include "window/X11WindowControl.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {
// The first child of the root whose WM_NAME is "Lumetra".
Window FindViewer(Display* display) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Asks for the root's direct children only; a window nested deeper is not found. A failed query
  // gives 0, as does a search without a match.
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    // Xlib allocates each name, so it is freed whether or not it matches.
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, "Lumetra") == 0) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}
Display* Dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

X11WindowControl::X11WindowControl() {
  display_ = XOpenDisplay(nullptr);
  // Without a connection there is nothing to search, and the lookup is skipped.
  if (display_ != nullptr) window_ = FindViewer(Dpy(display_));
}

X11WindowControl::~X11WindowControl() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
}

void X11WindowControl::Unmap() {
  XUnmapWindow(Dpy(display_), window_);
  // XSync returns once the server has handled the request. The viewer still has to pump its own
  // connection to notice the change.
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

// Returns the pixels row by row from the top, so (x, y) is at y * width + x. If no image comes
// back the vector is empty, although width and height are already set.
std::vector<unsigned> X11WindowControl::Capture(int& width, int& height) {
  Display* display = Dpy(display_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window_, &attributes);
  width = attributes.width;
  height = attributes.height;
  std::vector<unsigned> pixels;
  XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  // The cast makes the product a size_t rather than an int.
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}
