// SPDX-License-Identifier: MIT
// The Linux program's backends, chosen at start: one table of the seam's functions, which the
// backend that connects fills in. Platform:: and the GDI/WGL calls go through it.
#pragma once

#include "platform/Platform.h"

namespace Linux {

struct BackendTable {
  const char* name = nullptr;  // "x11" or "wayland"
  bool (*CreateMainWindow)(const Platform::WindowProperties&, Platform::WindowEvents&) = nullptr;
  void (*DestroyMainWindow)() = nullptr;
  float (*ClientWidth)() = nullptr;
  float (*ClientHeight)() = nullptr;
  HDC (*DeviceContext)() = nullptr;
  void (*ShowMainWindow)() = nullptr;
  void (*PumpEvents)() = nullptr;
  void (*ShowMessageBox)(const std::string&, const std::string&, unsigned) = nullptr;
  std::string (*AppTitle)() = nullptr;
  void (*UnloadMainWindow)() = nullptr;
  void (*EndProgram)(int) = nullptr;  // does not return
  int (*ChoosePixelFormat)(HDC, const PIXELFORMATDESCRIPTOR*) = nullptr;
  BOOL (*SetPixelFormat)(HDC, int, const PIXELFORMATDESCRIPTOR*) = nullptr;
  BOOL (*SwapBuffers)(HDC) = nullptr;
  HGLRC (*wglCreateContext)(HDC) = nullptr;
  BOOL (*wglMakeCurrent)(HDC, HGLRC) = nullptr;
  BOOL (*wglDeleteContext)(HGLRC) = nullptr;
};

// Each backend's entry. ConnectWayland fills `table` and returns true when a compositor answers
// (the backend keeps the connection for the window), and returns false saying nothing otherwise.
// ConnectX11 always fills it: the X11 backend's CreateMainWindow says when there is no display.
bool ConnectX11(BackendTable& table);
bool ConnectWayland(BackendTable& table);

enum class Choice { kX11, kWayland, kWaylandThenX11 };

// Which backends to try, in order, from LUMETRA_PLATFORM ("x11" or "wayland" forces one; unset or
// empty lets the session decide) and WAYLAND_DISPLAY (a set, non-empty name tries Wayland first).
// Another LUMETRA_PLATFORM value is not taken; `unknown` is then set and the session decides.
Choice ChooseBackends(const char* lumetraPlatform, const char* waylandDisplay, bool& unknown);

// The backend in use: the first that connected, or null before the window is created.
const BackendTable* CurrentBackend();

}  // namespace Linux
