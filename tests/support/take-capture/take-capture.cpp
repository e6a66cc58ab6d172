// SPDX-License-Identifier: MIT
// take-capture.exe: another program takes the mouse capture away from the window "Lumetra" in
// the middle of its drag, as a dialog or a menu of the same input would, and gives it up again.
// It shares the viewer's input state (AttachThreadInput), waits until the viewer holds the
// capture (the press that starts the drag may still be on its way through the X server and
// Wine), sets the capture to a window of its own, which makes Windows send the viewer
// WM_CAPTURECHANGED, then releases it, detaches and ends. Prints "took the capture from Lumetra"
// when the viewer held it; exits 1, saying why on stderr, when there is no such window or the
// capture could not be taken from it.
#include <windows.h>

#include <cstdio>

namespace {

constexpr int kTries = 200;  // 50 ms apart: 10 s
constexpr DWORD kPause = 50;

HWND FindViewer() {
  for (int i = 0; i < kTries; ++i) {
    if (HWND window = FindWindowW(nullptr, L"Lumetra")) return window;
    Sleep(kPause);
  }
  return nullptr;
}

// The capture of the input state shared with the viewer, once it is the viewer's, or whatever
// it was at the deadline.
HWND WaitForTheViewersCapture(HWND viewer) {
  HWND capture = GetCapture();
  for (int i = 0; capture != viewer && i < kTries; ++i) {
    Sleep(kPause);
    capture = GetCapture();
  }
  return capture;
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
  if (WaitForTheViewersCapture(viewer) != viewer) {
    std::fprintf(stderr, "take-capture: the viewer never held the capture\n");
    AttachThreadInput(ownThread, viewerThread, FALSE);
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
