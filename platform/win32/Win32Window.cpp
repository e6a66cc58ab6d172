// SPDX-License-Identifier: MIT
// The main window's class: its window procedure, its own device context, its cursor and icon.
#include "platform/win32/ResourceIds.h"
#include "platform/win32/Win32Backend.h"

namespace Win32 {

const wchar_t kMainWindowClassName[] = L"LumetraMainWindow";

namespace {

HICON LoadWindowIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  // LR_SHARED: the system owns the icon and frees it with the process.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(LUMETRA_ICON_RESOURCE),
                                       IMAGE_ICON, GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

bool RegisterMainWindowClass() {
  Backend& b = TheBackend();
  if (b.windowClass != 0) return true;
  b.instance = GetModuleHandleW(nullptr);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The GL context is made current on one device context for the window's whole life, so the
  // window keeps a DC of its own.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = b.instance;
  windowClass.hIcon = LoadWindowIcon(b.instance, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = LoadWindowIcon(b.instance, SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // No background brush: the GL paints every pixel of the client area.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kMainWindowClassName;
  b.windowClass = RegisterClassExW(&windowClass);
  return b.windowClass != 0;
}

}  // namespace Win32
