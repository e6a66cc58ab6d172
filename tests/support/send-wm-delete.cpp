// SPDX-License-Identifier: MIT
// send-wm-delete WINDOW: asks a window to close the way a window manager's close button does, by
// sending it the WM_PROTOCOLS / WM_DELETE_WINDOW client message. Works without a window manager.
// WINDOW is a decimal or 0x-prefixed hexadecimal window id.
#include <X11/Xlib.h>

#include "support/XClient.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: send-wm-delete WINDOW\n");
    return 2;
  }
  char* end = nullptr;
  const Window window = std::strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || window == 0) {
    std::fprintf(stderr, "send-wm-delete: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "send-wm-delete: cannot open the display\n");
    return 1;
  }
  XClient::SendDeleteWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
