// SPDX-License-Identifier: MIT
// The table through which the Linux program reaches whichever backend it chose, each in a module
// of its own (X11's linked in where the program has no other), and the modules' entry points that
// fill it: what a backend must provide to sit beside the others in one program. The chooser
// (platform/linux) includes this; so do the backends, which never include the chooser.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Platform.h"

namespace Linux {

// The program's table (TheTable) has every entry filled: before a backend is chosen each does what
// a program without a window gets (nothing, zero, null, an empty title, a message box on stderr),
// and CreateMainWindow first chooses. The Platform:: functions and GDI/WGL calls
// (LinuxPlatform.cpp) forward to it without a test.
struct BackendTable {
  const char* name = nullptr;  // "x11" or "wayland"; null before the choice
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

// Why the session's Wayland could not be reached, on one line without "lumetra: ".
struct WaylandAttempt {
  std::string failure;
  bool unanswered = false;  // a compositor took the connection and never answered
};

// A backend's table from the seam's functions and GDI/WGL calls that its namespace declares, in
// the table's order, each in its module (X11's in the program where it is linked in).
#define LUMETRA_BACKEND_TABLE(ns, label)                                                         \
  ::Linux::BackendTable {                                                                        \
    label, ns::CreateMainWindow, ns::DestroyMainWindow, ns::ClientWidth, ns::ClientHeight,       \
        ns::DeviceContext, ns::ShowMainWindow, ns::PumpEvents, ns::ShowMessageBox, ns::AppTitle, \
        ns::UnloadMainWindow, ns::EndProgram, ns::ChoosePixelFormat, ns::SetPixelFormat,         \
        ns::SwapBuffers, ns::wglCreateContext, ns::wglMakeCurrent, ns::wglDeleteContext          \
  }

constexpr char kWaylandModule[] = "lumetra-wayland.so";

// The module's one entry point, by this name (extern "C"): fills `table` with the Wayland
// backend's functions. With `connectFirst` it connects first, silently, and fills the table only
// when a compositor answers; where none does, `attempt` says why. False, the table untouched, when
// it does not, or when `tableSize` is not its own (a module of another build).
constexpr char kWaylandEntry[] = "LumetraWaylandBackend";
using WaylandEntry = bool(std::size_t tableSize, BackendTable* table, bool connectFirst,
                          WaylandAttempt* attempt);

constexpr char kX11Module[] = "lumetra-x11.so";

// The X11 module's one entry point, by this name (extern "C"): fills `table` with the X11
// backend's functions, which connect when the window is created. `earlier`, when not null, is the
// Wayland attempt that came first, which X11's messages then name (X11::SayEarlierAttempt). False,
// the table untouched, when `tableSize` is not its own (a module of another build).
constexpr char kX11Entry[] = "LumetraX11Backend";
using X11Entry = bool(std::size_t tableSize, BackendTable* table, const WaylandAttempt* earlier);

}  // namespace Linux
