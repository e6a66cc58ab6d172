// SPDX-License-Identifier: MIT
// ReferenceWindow: the least GLX window the benchmark's reference programs need, made the way
// the viewer makes its own: 300 x 300, created with the visual of the first configuration that
// glXChooseFBConfig returns for RGBA, double-buffered, at least 16 colour and 16 depth bits, a
// context made current on it, shown. No window manager hints, no icon, no input handling.
#pragma once

#include <GL/glx.h>

namespace BenchReference {

constexpr int kClientSize = 300;

class ReferenceWindow {
 public:
  // Ends the program with a message on stderr when there is no display or no configuration.
  explicit ReferenceWindow(const char* title);
  ~ReferenceWindow();
  ReferenceWindow(const ReferenceWindow&) = delete;
  ReferenceWindow& operator=(const ReferenceWindow&) = delete;

  // Dispatches (here: drops) every pending event and returns when none is left; never waits.
  void PumpEvents();
  void SwapBuffers();

 private:
  Display* display_ = nullptr;
  Colormap colormap_ = 0;
  Window window_ = 0;
  GLXContext context_ = nullptr;
};

}  // namespace BenchReference
