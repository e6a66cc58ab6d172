// SPDX-License-Identifier: MIT
// Everything the main window remembers between events.
#pragma once

#include <cstdint>

#include "platform/GdiWgl.h"
#include "trackball/Module1.h"

// Every field starts at zero; Form_Load sets the start values.
struct WindowState {
  HGLRC RenderContext = nullptr;  // the window's GL rendering context
  std::int32_t ListBuilt = 0;     // 1 once display list 1 holds the scene
  bool Rotating = false;          // the left button is held for a drag (scaling drags too)
  std::int16_t DragX = 0;         // pointer at the start of the drag or at its last step, pixels
  std::int16_t DragY = 0;
  std::int16_t ViewWidth = 0;  // client size in pixels, as last read
  std::int16_t ViewHeight = 0;
  Module1::Vec4 CurrentRotation{};  // accumulated rotation of the cube
  Module1::Vec4 LastRotation{};     // increment of the last drag step, reapplied by each spin step
  bool ModelDirty = false;          // the model-view matrix must be rebuilt before drawing
  bool Scaling = false;             // the drag started with Shift alone held: moves scale
  float ScaleFactor = 0.0f;         // uniform scale of the cube, kept in [kMinScale, kMaxScale]
  bool Spinning = false;            // the main loop applies LastRotation once per iteration
  bool QuitRequested = false;       // the main loop must end
};
