// SPDX-License-Identifier: MIT
// take-capture.exe: another program takes the mouse capture away from the window "Lumetra" in
// the middle of its drag, as a dialog or a menu of the same input would, and gives it up again.
// It shares the viewer's input state (AttachThreadInput), sets the capture to a window of its
// own, which makes Windows send the viewer WM_CAPTURECHANGED, then releases it, detaches and
// ends. Prints "took the capture from Lumetra" when the viewer held it; exits 1 when there is
// no such window or the capture could not be taken from it.
#include <windows.h>

#include <cstdio>

namespace {

HWND FindViewer() {
  for (int i = 0; i < 200; ++i) {
    if (HWND window = FindWindowW(nullptr, L"Lumetra")) return window;
    Sleep(50);
  }
  return nullptr;
}

}  // namespace

int main() {
  HWND viewer = FindViewer();
  if (viewer == nullptr) {
    std::fprintf(stderr, "take-capture: no window \"Lumetra\"\n");
    return 1;
  }
  const DWORD viewerThread = GetWindowThreadProcessId(viewer, nullptr);
  const DWORD ownThread = GetCurrentThreadId();
  HWND own = CreateWindowExW(0, L"STATIC", L"take-capture", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (own == nullptr || !AttachThreadInput(ownThread, viewerThread, TRUE)) {
    std::fprintf(stderr, "take-capture: cannot share the viewer's input (%lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  const HWND previous = SetCapture(own);
  const bool taken = GetCapture() == own;
  ReleaseCapture();
  AttachThreadInput(ownThread, viewerThread, FALSE);
  DestroyWindow(own);
  if (!taken || previous != viewer) {
    std::fprintf(stderr, "take-capture: the capture was %s\n",
                 !taken ? "not taken" : "not the viewer's");
    return 1;
  }
  std::printf("took the capture from Lumetra\n");
  std::fflush(stdout);
  return 0;
}
