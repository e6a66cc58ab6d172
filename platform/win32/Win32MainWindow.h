// SPDX-License-Identifier: MIT
// The main window's class and its message handling.
#pragma once

#include "platform/GdiWgl.h"

namespace Win32Backend {

// No sizing border: the user cannot drag the window to another size, but can still minimise,
// maximise and restore it.
constexpr DWORD kMainWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kMainWindowExStyle = 0;
extern const wchar_t kMainWindowClassName[];

// Registers the main window's class once per process; true once it is registered.
bool RegisterMainWindowClass();

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Win32Backend
