// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Dpi.h"

namespace Win32 {

namespace {

using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looked up at run time: linking it would keep the program from starting on Windows before 10
// and on Wine builds without it.
AdjustWindowRectExForDpiFunction FindAdjustWindowRectExForDpi() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  FARPROC function = GetProcAddress(user32, "AdjustWindowRectExForDpi");
  return reinterpret_cast<AdjustWindowRectExForDpiFunction>(reinterpret_cast<void*>(function));
}

}  // namespace

UINT DisplayDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
  RECT rect{0, 0, clientWidth, clientHeight};
  static const AdjustWindowRectExForDpiFunction adjustForDpi = FindAdjustWindowRectExForDpi();
  if (adjustForDpi != nullptr) {
    adjustForDpi(&rect, style, FALSE, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace Win32
