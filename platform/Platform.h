// SPDX-License-Identifier: MIT
// The platform seam: everything the main window asks of its windowing system, and the events the
// windowing system raises on the main window. The core libraries name no backend; each program
// links the backend it runs on, which provides all of the functions below and the GDI/WGL calls
// of GdiWgl.h:
// - platform/win32: the Windows viewer, on the system's own GDI and WGL;
// - platform/linux: the Linux viewer, holding platform/x11 and platform/wayland side by side. At
//   the first CreateMainWindow it chooses one (LinuxChoice.cpp), fills a table of that backend's
//   functions (LinuxBackends.h) and forwards every call below through it (the tests that drive
//   X11 fill it with X11's before the first window);
// - platform/web: the page in a browser, on a canvas, WebGL under the GL 1.1 layer;
// - platform/offscreen: OSMesa without a display, for the harnesses that drive the window's
//   handlers themselves.
// What the backends share, and the core never sees, is in platform/common.
#pragma once

#include <cstdint>
#include <string>

#include "platform/GdiWgl.h"

namespace Platform {

// The exit statuses, and what ends the program:
// - a display without any pixel format: the fatal box (GLinicializace::ReportFatalError), which
//   unloads the window and ends the program with kExitFatal;
// - any other failure to set up (no display to open, no window class or window): one line on
//   stderr, CreateMainWindow returns false, and the program ends with kExitFatal;
// - a pixel format not set, a rendering context not created or not made current during the load
//   sequence (LoadFailures::Report): one line on stderr naming the step (and a stop box on
//   Windows and in the page), the window unloaded, and the program ends with kExitFatal;
// - the display lost while the program runs: one line on stderr, and the program ends at once
//   with kExitLostDisplay, running no exit handlers that could touch the dead connection;
// - the window closed: once Form_Load has returned, the program ends with kExitSuccess.
enum ExitStatus : int { kExitSuccess = 0, kExitFatal = 1, kExitLostDisplay = 1 };

// The fixed properties of the main window.
struct WindowProperties {
  std::string Caption;
  int ClientWidthTwips = 0;  // 1440 twips to the inch
  int ClientHeightTwips = 0;
};

// Mouse event arguments, in the same shape from every backend.
enum MouseButton : int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftKeys : int16_t { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

// The main window's event handlers. The backend calls them on the thread that runs the main
// loop, only from inside PumpEvents or ShowMainWindow. Form_Load is the program's to call
// (window/Main.cpp): create the window, Form_Load, destroy the window.
class WindowEvents {
 public:
  virtual void Form_Load() = 0;
  virtual void Form_Paint() = 0;
  virtual void Form_Resize() = 0;
  // Cancel could refuse the close; the window destroys itself once the handler returns.
  virtual void Form_Unload(int16_t& Cancel) = 0;
  // Button: the button that changed (down, up) or the buttons held (move), as MouseButton bits.
  // Shift: the modifier keys held, as ShiftKeys bits. X, Y: client pixels, origin top-left, y down;
  // while a button is held they continue past the edges of the client area.
  virtual void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) = 0;
  virtual void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y) = 0;
  virtual void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) = 0;
  // The GL context lost everything it held (its state, its display lists) and is current again,
  // empty: the window sets GL up on it again and draws. Raised only by a backend whose contexts
  // can be lost and given back (the browser's WebGL); the default does nothing.
  virtual void Form_GLContextRestored() {}

 protected:
  ~WindowEvents() = default;
};

// Creates the main window, hidden, for these handlers. Returns false (after saying why on stderr)
// when there is no display to create the window on.
bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events);
void DestroyMainWindow();

// Client size in pixels; 0 x 0 while the window is minimised.
float ClientWidth();
float ClientHeight();

// The window's device context. Cheap: ask for it afresh before each use.
HDC DeviceContext();

// Makes the window visible and returns; resize and paint events follow.
void ShowMainWindow();

// Dispatches every pending event to its handler and returns as soon as none is left. Never waits.
void PumpEvents();

// A modal message box; returns once the user has dismissed it. Style as Win32's MB_ values.
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style);

// The application title: the main window's caption ("Lumetra"), as given to CreateMainWindow.
std::string AppTitle();

// Raises the window's unload event, then destroys the window.
void UnloadMainWindow();

// Ends the program at once with the given exit status (an ExitStatus); nothing after the call runs.
[[noreturn]] void EndProgram(int exitStatus);

}  // namespace Platform
