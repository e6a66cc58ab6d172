// SPDX-License-Identifier: MIT
// The platform seam on Win32: the program's start and end, the main window's life and the
// questions the form asks about it, the event pump and the message box. See Win32Backend.h for
// what this backend does and does not do.
#include <cstdio>

#include "platform/Platform.h"
#include "platform/common/Twips.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Dpi.h"

namespace Win32 {

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

}  // namespace Win32

namespace {

// The seam speaks UTF-8; the W entry points of Windows take UTF-16.
std::wstring Utf16FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

}  // namespace

namespace Platform {

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  Win32::Backend& b = Win32::TheBackend();
  if (!Win32::RegisterMainWindowClass()) {
    std::fprintf(stderr, "lumetra: cannot register the window class (error %lu)\n", GetLastError());
    return false;
  }
  const UINT dpi = Win32::DisplayDpi();
  const SIZE outer =
      Win32::WindowSizeForClient(Platform::PixelsFromTwips(properties.ClientWidthTwips, dpi),
                                 Platform::PixelsFromTwips(properties.ClientHeightTwips, dpi),
                                 Win32::kMainWindowStyle, Win32::kMainWindowExStyle, dpi);

  b.input.Attach(&events);
  b.properties = properties;
  b.dispatching = false;
  // Created hidden (no WS_VISIBLE); the form shows it at the end of its load.
  b.window = CreateWindowExW(Win32::kMainWindowExStyle, Win32::kMainWindowClassName,
                             Utf16FromUtf8(properties.Caption).c_str(), Win32::kMainWindowStyle,
                             CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                             b.instance, nullptr);
  if (b.window == nullptr) {
    std::fprintf(stderr, "lumetra: cannot create the main window (error %lu)\n", GetLastError());
    b.input.Attach(nullptr);
    return false;
  }
  b.dispatching = true;
  return true;
}

void DestroyMainWindow() {
  Win32::Backend& b = Win32::TheBackend();
  b.dispatching = false;
  if (b.window != nullptr) DestroyWindow(b.window);
  b.window = nullptr;
  b.input.Attach(nullptr);
}

float ClientWidth() {
  const Win32::Backend& b = Win32::TheBackend();
  RECT client{};
  if (b.window != nullptr) GetClientRect(b.window, &client);
  return static_cast<float>(client.right - client.left);
}

float ClientHeight() {
  const Win32::Backend& b = Win32::TheBackend();
  RECT client{};
  if (b.window != nullptr) GetClientRect(b.window, &client);
  return static_cast<float>(client.bottom - client.top);
}

HDC DeviceContext() {
  // With CS_OWNDC this is the window's own DC every time; it needs no ReleaseDC.
  const Win32::Backend& b = Win32::TheBackend();
  return b.window != nullptr ? GetDC(b.window) : nullptr;
}

void ShowMainWindow() {
  // A window created hidden gets its first WM_SIZE from the first show, sent before ShowWindow
  // returns; WM_PAINT follows through the pump.
  ShowWindow(Win32::TheBackend().window, SW_SHOWNORMAL);
}

void PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  Win32::TheBackend().input.Drained();
}

void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  // No owner: every path that shows one does so before the main window has ever been shown.
  MessageBoxW(nullptr, Utf16FromUtf8(text).c_str(), Utf16FromUtf8(title).c_str(), style);
}

std::string AppTitle() { return Win32::TheBackend().properties.Caption; }

void UnloadMainWindow() {
  // The same road as a close by the user: Form_Unload, then the window is destroyed.
  const Win32::Backend& b = Win32::TheBackend();
  if (b.window != nullptr) SendMessageW(b.window, WM_CLOSE, 0, 0);
}

void EndProgram(int exitStatus) { ExitProcess(static_cast<UINT>(exitStatus)); }

}  // namespace Platform
