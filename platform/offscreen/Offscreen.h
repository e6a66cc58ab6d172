// SPDX-License-Identifier: MIT
// The offscreen backend's controls, for the harnesses that run it: the client size, the pixel
// format's presence, the pump hook, and what the backend recorded. See OffscreenBackend.h for what
// this backend does and does not do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Offscreen {

constexpr int kBufferSize = 64;

// Thrown by Platform::EndProgram.
struct ProgramEnded {
  int exitStatus;
};

struct MessageBoxRecord {
  std::string text;
  std::string title;
  unsigned style;
};

// The client size the window reports from now on. CreateMainWindow sets it to the design size at
// 96 dots per inch; no resize event is raised by this call.
void SetClientSize(float width, float height);

// Whether ChoosePixelFormat finds a format (default true); false takes the fatal path.
void SetPixelFormatAvailable(bool available);

// The GDI/WGL call of the load sequence that is to fail from now on: "SetPixelFormat",
// "wglCreateContext" or "wglMakeCurrent" (making a context current; releasing still works), or
// null for none (the default).
void SetFailingCall(const char* call);

// Run by every PumpEvents; an empty function restores the default (close the window).
void SetPumpHook(std::function<void()> hook);

// Every box shown since the process started or since ClearMessageBoxes.
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// Rendering contexts created and not yet deleted, and whether one is current.
int LiveContexts();
bool ContextCurrent();

// Whether the main window exists (created and not yet unloaded or destroyed).
bool WindowExists();

}  // namespace Offscreen
