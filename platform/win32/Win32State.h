// SPDX-License-Identifier: MIT
// The Win32 backend's state: one record, created with the process, reached through Backend().
#pragma once

#include "platform/Platform.h"

namespace Win32Backend {

struct State {
  HINSTANCE Instance = nullptr;
  ATOM WindowClass = 0;
  HWND Window = nullptr;
  Platform::WindowEvents* Events = nullptr;
  // Messages reach the form only between the end of CreateMainWindow and WM_DESTROY: what
  // creating the window sends goes to the default handling, and nothing reaches a form that
  // has unloaded.
  bool Dispatching = false;
  // The left button went down here and its release has not come yet.
  bool LeftHeld = false;
};

State& Backend();

}  // namespace Win32Backend
