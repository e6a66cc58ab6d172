// SPDX-License-Identifier: MIT
// ReferenceWindow: the least window the benchmark's reference programs need, made the way the
// viewer makes its own: 300 x 300, a configuration for RGBA, double-buffered, at least 16 colour
// and 16 depth bits, a context made current on it, shown. No window manager hints, no icon, no
// input handling. On X11 (ReferenceWindow.cpp) a GLX window with the visual of the first
// configuration that glXChooseFBConfig returns; on Wayland (WaylandReferenceWindow.cpp) an
// xdg-shell toplevel drawn through EGL with desktop OpenGL, into the buffer the viewer's rules
// pick there (8-bit colours, 24 depth bits), whose swaps EGL paces by the compositor's frame
// callbacks (swap interval 1, EGL's default).
#pragma once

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

  struct System;  // the window system's handles, as each implementation keeps them

 private:
  System* system_;
};

}  // namespace BenchReference
