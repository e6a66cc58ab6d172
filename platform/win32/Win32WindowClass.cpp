// SPDX-License-Identifier: MIT
#include "platform/win32/ResourceIds.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32State.h"

namespace Win32Backend {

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
  State& state = Backend();
  if (state.WindowClass != 0) return true;
  state.Instance = GetModuleHandleW(nullptr);

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The GL context is made current on one device context for the window's whole life, so the
  // window keeps a DC of its own.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = state.Instance;
  windowClass.hIcon = LoadWindowIcon(state.Instance, SM_CXICON, SM_CYICON);
  windowClass.hIconSm = LoadWindowIcon(state.Instance, SM_CXSMICON, SM_CYSMICON);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // No background brush: the GL paints every pixel of the client area.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kMainWindowClassName;
  state.WindowClass = RegisterClassExW(&windowClass);
  return state.WindowClass != 0;
}

}  // namespace Win32Backend
