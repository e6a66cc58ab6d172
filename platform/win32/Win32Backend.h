// SPDX-License-Identifier: MIT
// The Win32 backend: the platform seam on user32 (window, messages, event pump, message box), with
// GDI and WGL the system's own (gdi32, opengl32).
//
// What it does: one main window with its caption, icon and a fixed border (minimise and maximise
// still work), sized for the system dpi (Win32Dpi.cpp); its messages turned into the window's
// handlers through the input layer, with the mouse captured during a drag and a change of dpi
// followed (Win32Events.cpp); the system's message box.
// What it does not do: deliver keyboard input to the window, or implement GDI/WGL itself.
//
// The state below is internal to platform/win32: one record, reached through TheBackend().
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/input/Input.h"

namespace Win32 {

struct Backend {
  HINSTANCE instance = nullptr;
  ATOM windowClass = 0;
  HWND window = nullptr;
  Input::Seat input;  // every message of the window's goes to its handlers through it
  Platform::WindowProperties properties;
  // Messages reach the form only between the end of CreateMainWindow and WM_DESTROY: what
  // creating the window sends goes to the default handling, and nothing reaches a form that
  // has unloaded.
  bool dispatching = false;
};

// The one instance, created with the process.
Backend& TheBackend();

// Win32Window.cpp: the main window's class.
// No sizing border: the user cannot drag the window to another size, but can still minimise,
// maximise and restore it.
constexpr DWORD kMainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kMainWindowExStyle = 0;
extern const wchar_t kMainWindowClassName[];

// Registers the main window's class once per process; true once it is registered.
bool RegisterMainWindowClass();

// Win32Events.cpp: the main window's messages to its handlers.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Win32
