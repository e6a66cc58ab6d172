// SPDX-License-Identifier: MIT
// Win32 backend of the platform seam: the program's start and end, the event pump and the message
// box. Window management is in Win32Window.cpp, message handling in Win32Messages.cpp.
#include "platform/Platform.h"
#include "platform/win32/Win32State.h"
#include "platform/win32/Win32Text.h"

namespace Platform {

int Run(const WindowProperties& properties, WindowEvents& events) {
  if (!CreateMainWindow(properties, events)) return 1;
  // Returns once the form's main loop has ended, the window unloaded.
  events.Form_Load();
  DestroyMainWindow();
  return 0;
}

void PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  // No owner: on the only path that shows one, the main window has never been shown.
  MessageBoxW(nullptr, Win32Backend::Utf16FromUtf8(text).c_str(),
              Win32Backend::Utf16FromUtf8(title).c_str(), style);
}

std::string AppTitle() { return "Lumetra"; }

void EndProgram(int exitStatus) { ExitProcess(static_cast<UINT>(exitStatus)); }

}  // namespace Platform
