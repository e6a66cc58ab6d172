// SPDX-License-Identifier: MIT
// The main window's X window: created hidden with its caption, class, fixed size, close protocol
// and icon (_NET_WM_ICON with the 16, 32 and 48 pixel pictures rendered from the icon's SVG sources
// at build time), and made again with another visual when the pixel format is set.
#include "platform/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <iterator>

#include "LumetraIcon.h"

namespace X11 {

namespace {

constexpr long kMainWindowEvents = ExposureMask | StructureNotifyMask | ButtonPressMask |
                                   ButtonReleaseMask | PointerMotionMask | PropertyChangeMask;

void SetOwningProcess(const Backend& b, Window window) {
  // A pid means something only on its own machine, so the two go together.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return;
  XTextProperty machine{};
  char* list[] = {host};
  if (XStringListToTextProperty(list, 1, &machine) == 0) return;
  XSetWMClientMachine(b.display, window, &machine);
  XFree(machine.value);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(b.display, window, b.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void SetWindowIcon(const Backend& b, Window window) {
  // Format-32 data travels as C longs on the client side, which is how the header stores it.
  XChangeProperty(b.display, window, b.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kLumetraNetWmIcon),
                  static_cast<int>(std::size(kLumetraNetWmIcon)));
}

}  // namespace

void SetToplevelProperties(const Backend& b, Window window, const std::string& caption, int width,
                           int height, const XPoint* position) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(caption.data());
  const int length = static_cast<int>(caption.size());
  // WM_NAME is what older tools (xdotool search --name among them) read; as a STRING it is
  // Latin-1, which holds an ASCII caption unchanged. Window managers prefer the UTF-8 one.
  XChangeProperty(b.display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
  XChangeProperty(b.display, window, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
  XChangeProperty(b.display, window, b.atoms.netWmName, b.atoms.utf8String, 8, PropModeReplace,
                  bytes, length);

  XClassHint classHint;
  classHint.res_name = const_cast<char*>("lumetra");
  classHint.res_class = const_cast<char*>("Lumetra");
  XSetClassHint(b.display, window, &classHint);

  // A fixed border: the smallest and the largest size are the size.
  XSizeHints sizeHints{};
  sizeHints.flags = PMinSize | PMaxSize;
  sizeHints.min_width = sizeHints.max_width = width;
  sizeHints.min_height = sizeHints.max_height = height;
  if (position != nullptr) {
    sizeHints.flags |= PPosition;
    sizeHints.x = position->x;
    sizeHints.y = position->y;
  }
  XSetWMNormalHints(b.display, window, &sizeHints);

  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(b.display, window, &wmHints);

  Atom protocols[] = {b.atoms.wmDeleteWindow};
  XSetWMProtocols(b.display, window, protocols, 1);
  SetOwningProcess(b, window);
}

Window CreateMainXWindow(Backend& b, Visual* visual, int depth, Colormap colormap) {
  Display* display = b.display;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  unsigned long mask = CWEventMask | CWBackPixel | CWBorderPixel;
  attributes.event_mask = kMainWindowEvents;
  // Black until the first frame, like the frame's own clear colour. The border pixel is set
  // because a window of a visual other than its parent's cannot inherit the parent's border.
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  if (colormap != 0) {
    attributes.colormap = colormap;
    mask |= CWColormap;
  }
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(b.width),
      static_cast<unsigned>(b.height), 0, depth, InputOutput, visual, mask, &attributes);
  SetToplevelProperties(b, window, b.properties.Caption, b.width, b.height, nullptr);
  SetWindowIcon(b, window);
  return window;
}

void TakeFocus(const Backend& b) {
  // Pointer events carry the modifier state, which is only right while the keyboard's events
  // come here. Without a window manager nobody else gives the window the focus.
  XSetInputFocus(b.display, b.drawable.window, RevertToParent, CurrentTime);
}

void DestroyMainXWindow(Backend& b) {
  if (b.drawable.window != 0) XDestroyWindow(b.display, b.drawable.window);
  if (b.colormap != 0) XFreeColormap(b.display, b.colormap);
  b.drawable.window = 0;
  b.drawable.config = nullptr;
  b.colormap = 0;
}

}  // namespace X11
