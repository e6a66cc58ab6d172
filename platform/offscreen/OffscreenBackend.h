// SPDX-License-Identifier: MIT
// The offscreen backend: the platform seam on OSMesa (Mesa's software GL, no display), for
// harnesses that drive the main window's handlers themselves, such as the event fuzzer.
//
// What it does: one main window with no pixels on any screen; a client size that the harness
// sets to anything (0 x 0 and sizes beyond 16 bits included); a real Mesa GL context on a small
// fixed colour buffer (kBufferSize square, whatever the client size, since only the handlers'
// state is looked at); message boxes that are recorded and return at once.
// What it does not do: deliver events by itself. The harness calls the handlers, or installs a
// pump hook that does; with no hook installed, the first pump closes the window, so that a main
// loop on this backend ends instead of polling forever.
// EndProgram throws ProgramEnded. Only harnesses run this backend; they catch it where they started
// the window.
//
// The state below is internal to platform/offscreen: one record, reached through TheBackend(), and
// the device context record that HDC stands for; the harnesses use Offscreen.h.
#pragma once

#include <GL/osmesa.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GL.h"
#include "platform/input/Input.h"
#include "platform/offscreen/Offscreen.h"

namespace Offscreen {

// The window's colour buffer. Its size is fixed: the viewport follows the client size, and GL
// clips whatever falls outside the buffer.
struct DeviceContextRecord {
  std::vector<GLubyte> rgba =
      std::vector<GLubyte>(Offscreen::kBufferSize * Offscreen::kBufferSize * 4);
  int pixelFormat = 0;
};

// The one pixel format there is.
constexpr int kOnlyPixelFormat = 1;

struct Backend {
  Input::Seat input;  // the window's handlers are called through it, as on every backend
  Platform::WindowProperties properties;
  bool windowExists = false;
  float clientWidth = 0.0f;
  float clientHeight = 0.0f;
  bool pixelFormatAvailable = true;
  std::string failingCall;  // empty: none
  std::function<void()> pumpHook;
  std::vector<MessageBoxRecord> boxes;
  DeviceContextRecord drawable;  // what HDC points at
  int liveContexts = 0;
  // Creating an OSMesa context costs milliseconds (llvmpipe compiles its shaders afresh for each),
  // far more than a whole fuzz input, so one deleted context is kept and handed to the next
  // wglCreateContext. GL state then carries over from one window's life to the next; the window
  // logic sets all the state it uses at load.
  OSMesaContext spare = nullptr;
};

// The one instance, created with the process.
Backend& TheBackend();

// Whether the harness has made this call fail (SetFailingCall).
inline bool Fails(const char* call) { return TheBackend().failingCall == call; }

}  // namespace Offscreen
