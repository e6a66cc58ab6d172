// SPDX-License-Identifier: MIT
// The offscreen backend's state: one record, reached through TheBackend(), and the device context
// record that HDC points at. Internal to platform/offscreen; see Offscreen.h for what this backend
// does and does not do.
#pragma once

#include <GL/osmesa.h>

#include <functional>
#include <vector>

#include "platform/GL.h"
#include "platform/offscreen/Offscreen.h"

// The window's colour buffer. Its size is fixed: the viewport follows the client size, and GL
// clips whatever falls outside the buffer.
struct DeviceContextRecord {
  std::vector<GLubyte> rgba =
      std::vector<GLubyte>(Offscreen::kBufferSize * Offscreen::kBufferSize * 4);
  int pixelFormat = 0;
};

namespace Offscreen {

// The one pixel format there is.
constexpr int kOnlyPixelFormat = 1;

struct Backend {
  Platform::WindowEvents* events = nullptr;
  Platform::WindowProperties properties;
  bool windowExists = false;
  float clientWidth = 0.0f;
  float clientHeight = 0.0f;
  bool pixelFormatAvailable = true;
  std::function<void()> pumpHook;
  std::vector<MessageBoxRecord> boxes;
  DeviceContextRecord dc;
  int liveContexts = 0;
  // Creating an OSMesa context costs milliseconds (llvmpipe compiles its shaders afresh for each),
  // far more than a whole fuzz input, so one deleted context is kept and handed to the next
  // wglCreateContext. GL state then carries over from one window's life to the next; the window
  // logic sets all the state it uses at load.
  OSMesaContext spare = nullptr;
};

// The one instance, created with the process.
Backend& TheBackend();

}  // namespace Offscreen
