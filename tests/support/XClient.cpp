// SPDX-License-Identifier: MIT
#include "support/XClient.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace XClient {

namespace {
// Lists the root's direct children in the server's stacking order, bottom first; a failed query
// gives an empty list.
std::vector<Window> TopLevelWindows(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> windows;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    windows.assign(children, children + count);
  // Xlib allocated the array, so it is released here once the ids are copied; it stays null when
  // there are no children.
  if (children != nullptr) XFree(children);
  return windows;
}
}  // namespace

bool IsTopLevel(Display* display, Window window) {
  const std::vector<Window> windows = TopLevelWindows(display);
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// When several windows share the name, the lowest in the stacking order wins.
Window FindTopLevelNamed(Display* display, const std::string& name) {
  for (Window window : TopLevelWindows(display))
    if (TextProperty(display, window, XA_WM_NAME) == name) return window;
  return 0;
}

std::string TextProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes and a longer value is cut
  // there. Format 8 is required because only then does count equal bytes.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &remaining, &data) == Success &&
      data != nullptr && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  // Outside the branch above, since a property of another format also returns data to free.
  if (data != nullptr) XFree(data);
  return text;
}

void SendDeleteWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected.
  XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace XClient
