// SPDX-License-Identifier: MIT
// The main window's life and the questions the form asks about it.
#include <cstdio>

#include "platform/Platform.h"
#include "platform/win32/Win32Dpi.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32State.h"
#include "platform/win32/Win32Text.h"

using Win32Backend::Backend;

namespace Platform {

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  Win32Backend::State& state = Backend();
  if (!Win32Backend::RegisterMainWindowClass()) {
    std::fprintf(stderr, "lumetra: cannot register the window class (error %lu)\n", GetLastError());
    return false;
  }
  const UINT dpi = Win32Backend::DisplayDpi();
  const SIZE outer = Win32Backend::WindowSizeForClient(
      Win32Backend::PixelsFromTwips(properties.ClientWidthTwips, dpi),
      Win32Backend::PixelsFromTwips(properties.ClientHeightTwips, dpi),
      Win32Backend::kMainWindowStyle, Win32Backend::kMainWindowExStyle, dpi);

  state.Events = &events;
  state.Dispatching = false;
  // Created hidden (no WS_VISIBLE); the form shows it at the end of its load.
  state.Window = CreateWindowExW(
      Win32Backend::kMainWindowExStyle, Win32Backend::kMainWindowClassName,
      Win32Backend::Utf16FromUtf8(properties.Caption).c_str(), Win32Backend::kMainWindowStyle,
      CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr, state.Instance, nullptr);
  if (state.Window == nullptr) {
    std::fprintf(stderr, "lumetra: cannot create the main window (error %lu)\n", GetLastError());
    state.Events = nullptr;
    return false;
  }
  state.Dispatching = true;
  return true;
}

void DestroyMainWindow() {
  Win32Backend::State& state = Backend();
  state.Dispatching = false;
  if (state.Window != nullptr) DestroyWindow(state.Window);
  state.Window = nullptr;
  state.Events = nullptr;
}

float ClientWidth() {
  RECT client{};
  if (Backend().Window != nullptr) GetClientRect(Backend().Window, &client);
  return static_cast<float>(client.right - client.left);
}

float ClientHeight() {
  RECT client{};
  if (Backend().Window != nullptr) GetClientRect(Backend().Window, &client);
  return static_cast<float>(client.bottom - client.top);
}

HDC DeviceContext() {
  // With CS_OWNDC this is the window's own DC every time; it needs no ReleaseDC.
  return Backend().Window != nullptr ? GetDC(Backend().Window) : nullptr;
}

void ShowMainWindow() {
  // A window created hidden gets its first WM_SIZE from the first show, sent before ShowWindow
  // returns; WM_PAINT follows through the pump.
  ShowWindow(Backend().Window, SW_SHOWNORMAL);
}

void UnloadMainWindow() {
  // The same road as a close by the user: Form_Unload, then the window is destroyed.
  if (Backend().Window != nullptr) SendMessageW(Backend().Window, WM_CLOSE, 0, 0);
}

}  // namespace Platform
