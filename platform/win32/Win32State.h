// The Win32 backend's state: one record, created with the process, reached through Backend().
#pragma once

#include "platform/Platform.h"

namespace Win32Backend {

struct State {
  HINSTANCE Instance = nullptr;
  ATOM WindowClass = 0;
  HWND Window = nullptr;
  Platform::WindowEvents* Events = nullptr;
  // Messages reach the form only between the end of CreateMainWindow and WM_DESTROY, so the
  // WM_SIZE that CreateWindowEx sends before load never runs a handler.
  bool Dispatching = false;
  // Whether a WM_SIZE has reached the form; the first show must deliver one.
  bool ResizeDelivered = false;
};

State& Backend();

}  // namespace Win32Backend
