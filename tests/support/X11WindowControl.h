// SPDX-License-Identifier: MIT
// Drives the viewer's top-level window from a second X connection, as a window manager or the
// user would: minimise (unmap), restore (map) and resize.
#pragma once

#include <vector>

class X11WindowControl {
 public:
  X11WindowControl();
  ~X11WindowControl();
  X11WindowControl(const X11WindowControl&) = delete;
  X11WindowControl& operator=(const X11WindowControl&) = delete;

  bool found() const { return window_ != 0; }
  void Unmap();
  void Map();
  void Resize(int width, int height);
  // The window's pixels as the X server holds them, 0xRRGGBB per pixel, row 0 at the top.
  std::vector<unsigned> Capture(int& width, int& height);

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};
