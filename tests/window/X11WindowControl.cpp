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
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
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
  if (display_ != nullptr) window_ = FindViewer(Dpy(display_));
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
