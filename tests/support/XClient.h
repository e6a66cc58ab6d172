// SPDX-License-Identifier: MIT
// What the tests ask of an X server from a connection of their own, as a window manager or the
// user would: which top-level windows there are, their text properties, and the close request a
// window manager's close button sends.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace XClient {

// Whether `window` is a child of the root window (a top-level window that still exists).
bool IsTopLevel(Display* display, Window window);

// The first top-level window whose WM_NAME is `name`, or 0.
Window FindTopLevelNamed(Display* display, const std::string& name);

// An 8-bit property (STRING, UTF8_STRING, WM_CLASS...) as bytes; empty when the window has none.
std::string TextProperty(Display* display, Window window, Atom property);

// Asks the window to close: the WM_PROTOCOLS / WM_DELETE_WINDOW client message. Not flushed.
void SendDeleteWindow(Display* display, Window window);

}  // namespace XClient
