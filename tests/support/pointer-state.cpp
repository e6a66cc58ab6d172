// SPDX-License-Identifier: MIT
// pointer-state: prints where the X server has the pointer and which modifiers and buttons it
// holds, as "X Y MASK" (root coordinates; MASK the core event state, ShiftMask = 1). Lets a test
// wait until input injected elsewhere (a Wayland compositor in front of Xwayland) has reached the
// X server before it sends the next step.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "pointer-state: cannot open the display\n");
    return 1;
  }
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned int mask = 0;
  const bool same_screen = XQueryPointer(display, DefaultRootWindow(display), &root, &child,
                                         &root_x, &root_y, &window_x, &window_y, &mask);
  XCloseDisplay(display);
  if (!same_screen) {
    std::fprintf(stderr, "pointer-state: the pointer is on another screen\n");
    return 1;
  }
  std::printf("%d %d %u\n", root_x, root_y, mask);
  return 0;
}
