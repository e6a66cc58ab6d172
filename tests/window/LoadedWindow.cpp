// SPDX-License-Identifier: MIT
#include "window/LoadedWindow.h"

#include <chrono>

#include "platform/GL.h"
#include "platform/Platform.h"
#include "support/TestTimeouts.h"
#include "support/X11WindowControl.h"

// Wraps each test in a live window and lets it run the main loop and read back what was drawn.
// SetUp creates the window, loads it, then iterates until the display list is built, so a test
// body starts after a first paint. TearDown runs even when an assertion in SetUp failed.
void LoadedWindow::SetUp() {
  ASSERT_TRUE(Platform::CreateMainWindow(frmMain::Properties(), form));
  form.LoadSequence();
  ASSERT_TRUE(IterateUntil([&] { return state.ListBuilt == 1; }))
      << "the first frame was never painted";
}

void LoadedWindow::TearDown() {
  if (!state.QuitRequested) Platform::UnloadMainWindow();
  Platform::DestroyMainWindow();
}

bool LoadedWindow::IterateUntil(const std::function<bool()>& done) {
  const auto deadline = TestTimeouts::DeadlineAfter(std::chrono::seconds(10));
  // The condition is tested before the clock, so one that already holds runs no iteration, and one
  // met by a late last iteration still counts as success.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    form.MainLoopIteration();
  }
  return true;
}

void LoadedWindow::Iterate(int n) {
  for (int i = 0; i < n; ++i) form.MainLoopIteration();
}

std::vector<Rgb> LoadedWindow::ReadFrontBuffer(int& width, int& height) {
  // Whatever was last swapped to the screen, read back from the X server.
  glFinish();
  X11WindowControl control;
  std::vector<Rgb> pixels;
  // With no window found the result is empty and width and height keep the caller's values.
  if (!control.found()) return pixels;
  // Shifts bind tighter than the mask: 0xFF8000 gives 255, 128, 0.
  for (unsigned p : control.Capture(width, height))
    pixels.push_back({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)});
  return pixels;
}

std::array<float, 16> LoadedWindow::ModelViewMatrix() {
  std::array<float, 16> m{};
  // GL fills the array column by column, so the translation is in elements 12 to 14.
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

std::array<float, 16> LoadedWindow::ProjectionMatrix() {
  std::array<float, 16> m{};
  glGetFloatv(GL_PROJECTION_MATRIX, m.data());
  return m;
}
