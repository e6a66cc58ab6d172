// SPDX-License-Identifier: MIT
// The Xlib/GLX backend: the platform seam on one display connection, and the GDI/WGL stand-in on
// GLX.
//
// What it does: one main window on the default screen, with its caption, icon, class and fixed
// size; a client size that follows Xft.dpi (X11Dpi.cpp); its events turned into the window's
// handlers through the input layer, which passes on only the latest of a queued run of motions
// (X11Events.cpp); the six GDI/WGL calls on
// GLX (X11GdiWgl.cpp); a message box in plain Xlib that needs no GLX (X11MessageBox.cpp).
// What it does not do: deliver keyboard input to the window, or need a window manager (the window
// takes the focus itself). A lost display ends the program at once (X11Display.cpp); X errors of
// the window's, colormap's and context's creation are answered as failed calls (X11ErrorTrap.cpp).
//
// The state below is internal to platform/x11 (and to the backend's own tests): one record,
// reached through TheBackend().
#pragma once

// Platform.h first, so that Xlib's macros never rename anything it declares.
#include "platform/Platform.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "platform/input/Input.h"

namespace X11 {

// What HDC stands for. It outlives the X windows it names: SetPixelFormat replaces the window and
// the handle stays valid.
struct DeviceContextRecord {
  Display* display = nullptr;
  int screen = 0;
  Window window = 0;
  GLXFBConfig config = nullptr;  // set by SetPixelFormat
};

struct Atoms {
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom wmState;
  Atom netWmName;
  Atom netWmIcon;
  Atom netWmPid;
  Atom netWmWindowType;
  Atom netWmWindowTypeDialog;
  Atom utf8String;
  Atom messageText;
};

struct Backend {
  Display* display = nullptr;
  Atoms atoms{};
  XErrorHandler defaultErrorHandler = nullptr;

  Input::Seat input;  // every event of the window's goes to its handlers through it
  Platform::WindowProperties properties;
  DeviceContextRecord drawable;
  Colormap colormap = 0;  // made for the chosen visual; 0 while the window has the default one

  // The client size the X server last reported, whatever the window's state.
  int width = 0;
  int height = 0;
  bool shown = false;     // mapped at least once
  bool mapped = false;    // mapped now
  bool wmIconic = false;  // a window manager has set WM_STATE to IconicState
};

// The one instance, created empty and reset by DestroyMainWindow.
Backend& TheBackend();

// Minimised: after the first show, unmapped or iconic. The client size then reads 0 x 0.
inline bool IsMinimised(const Backend& b) { return b.shown && (!b.mapped || b.wmIconic); }

// X11Display.cpp
// Says on stderr why the display cannot be opened, after `failure` (what was tried before, set
// by SayEarlierAttempt) where there is one; and, once open, that X11 is used after `failure` when
// sayWhenConnected.
bool OpenDisplay(Backend& b);
void SayEarlierAttempt(const std::string& failure, bool sayWhenConnected);
void CloseDisplay(Backend& b);

// X11Window.cpp: an X window for the main window with all its properties, of the given visual
// (CopyFromParent for the screen's default) and colormap (0 for the parent's).
Window CreateMainXWindow(Backend& b, Visual* visual, int depth, Colormap colormap);
// The properties of every top-level window of the program (the main window, the message box): its
// caption, class, a fixed size of width x height (placed at `position`, or where the window
// manager likes when null), the close protocol, and the process and machine that own it
// (_NET_WM_PID, WM_CLIENT_MACHINE, so that a window manager can offer to end a viewer that no
// longer answers).
void SetToplevelProperties(const Backend& b, Window window, const std::string& caption, int width,
                           int height, const XPoint* position);
// Forgets the window and its colormap, destroying both.
void DestroyMainXWindow(Backend& b);
// Gives the main window the input focus (a refusal while it is not viewable is ignored).
void TakeFocus(const Backend& b);

// X11Events.cpp: an event of the main window to its handler. Every event but a motion first
// delivers a motion still waiting in the input layer: a run of queued motions thus reaches the
// window as its last, and a mouse reporting at 125 to 1000 Hz never lets the queue, or the
// picture's lag, grow while the window draws 60 frames a second. PumpEvents delivers the last
// motion once the queue is empty.
void DispatchEvent(Backend& b, const XEvent& event);

// The seam's functions (Platform.h) and the GDI/WGL calls on this backend, which the Linux
// program's table of backends holds (platform/linux/LinuxConnect.cpp).
bool CreateMainWindow(const Platform::WindowProperties& properties, Platform::WindowEvents& events);
void DestroyMainWindow();
float ClientWidth();
float ClientHeight();
HDC DeviceContext();
void ShowMainWindow();
void PumpEvents();
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style);
std::string AppTitle();
void UnloadMainWindow();
[[noreturn]] void EndProgram(int exitStatus);
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd);
BOOL SwapBuffers(HDC hdc);
HGLRC wglCreateContext(HDC hdc);
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
BOOL wglDeleteContext(HGLRC hglrc);

}  // namespace X11
