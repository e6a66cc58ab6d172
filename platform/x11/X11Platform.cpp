// SPDX-License-Identifier: MIT
// The platform seam on Xlib and GLX: the main window's life from creation to the end of the
// program, its questions and the event pump. See X11Backend.h for what this backend does and does
// not do.
#include "platform/common/BackendTable.h"
#include "platform/common/HandleCasts.h"
#include "platform/x11/X11Backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/x11/X11Dpi.h"
#include "platform/x11/X11ErrorTrap.h"

namespace X11 {

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

// The seam's functions on this backend, which the Linux program's table holds.
using Platform::WindowEvents;
using Platform::WindowProperties;

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  Backend& b = TheBackend();
  if (!OpenDisplay(b)) return false;
  b.input.Attach(&events);
  b.properties = properties;
  const double dpi = DisplayDpi(b.display);
  b.width = Platform::PixelsFromTwips(properties.ClientWidthTwips, dpi);
  b.height = Platform::PixelsFromTwips(properties.ClientHeightTwips, dpi);
  b.drawable.display = b.display;
  b.drawable.screen = DefaultScreen(b.display);
  bool created = false;
  {
    ErrorTrap trap(b.display);
    b.drawable.window = CreateMainXWindow(b, CopyFromParent, CopyFromParent, 0);
    created = !trap.Failed();
    if (!created) {
      std::fprintf(stderr, "lumetra: could not create the window: %s\n",
                   trap.FirstErrorText().c_str());
      // Inside the trap: the window the server refused cannot be destroyed either.
      DestroyMainXWindow(b);
    }
  }
  if (!created) DestroyMainWindow();
  return created;
}

void DestroyMainWindow() {
  Backend& b = TheBackend();
  if (b.display == nullptr) return;
  DestroyMainXWindow(b);
  CloseDisplay(b);
  b = Backend{};
}

float ClientWidth() {
  const Backend& b = TheBackend();
  return IsMinimised(b) ? 0.0f : static_cast<float>(b.width);
}

float ClientHeight() {
  const Backend& b = TheBackend();
  return IsMinimised(b) ? 0.0f : static_cast<float>(b.height);
}

HDC DeviceContext() { return HandleOf(TheBackend().drawable); }

void ShowMainWindow() {
  Backend& b = TheBackend();
  if (b.drawable.window == 0) return;
  XMapWindow(b.display, b.drawable.window);
  // Without a window manager the window is viewable at once and can take the focus now, before
  // any input arrives; under one, the focus follows on MapNotify.
  TakeFocus(b);
  XFlush(b.display);
}

void PumpEvents() {
  Backend& b = TheBackend();
  if (b.display == nullptr) return;
  XEvent event;
  // XPending reads what the socket holds as it goes, so a burst still arriving is taken as far as
  // it has come.
  while (XPending(b.display) > 0) {
    XNextEvent(b.display, &event);
    DispatchEvent(b, event);
  }
  b.input.Drained();
}

std::string AppTitle() { return TheBackend().properties.Caption; }

void UnloadMainWindow() {
  Backend& b = TheBackend();
  if (!b.input.Attached() || b.drawable.window == 0) return;
  if (!b.input.Unloading()) return;
  DestroyMainXWindow(b);
  b.shown = b.mapped = b.wmIconic = false;
  XFlush(b.display);
}

void EndProgram(int exitStatus) {
  CloseDisplay(TheBackend());
  std::exit(exitStatus);
}

}  // namespace X11

// The entry of the X11 backend's module (lumetra-x11.so), which the Linux program opens when it
// chooses X11 (platform/linux/LinuxModule.h), so that a viewer on Wayland maps neither Xlib nor
// GLX. A viewer built without its Wayland side links the backend in and calls none.
extern "C" bool LumetraX11Backend(std::size_t tableSize, Linux::BackendTable* table,
                                  const Linux::WaylandAttempt* earlier) {
  if (tableSize != sizeof(Linux::BackendTable)) return false;
  if (earlier != nullptr) X11::SayEarlierAttempt(earlier->failure, earlier->unanswered);
  *table = LUMETRA_BACKEND_TABLE(X11, "x11");
  return true;
}
