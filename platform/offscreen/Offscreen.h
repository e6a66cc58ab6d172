// SPDX-License-Identifier: MIT
// The offscreen backend: the platform seam on OSMesa (Mesa's software GL, no display), for
// harnesses that drive the main window's handlers themselves, such as the event fuzzer.
//
// What it does: one main window with no pixels on any screen; a client size that the harness
// sets to anything (0 x 0 and sizes beyond 16 bits included); a real Mesa GL context on a small
// fixed colour buffer (kBufferSize square, whatever the client size, since only the handlers'
// state is looked at); message boxes that are recorded and return at once.
// What it does not do: deliver events by itself. The harness calls the handlers, or installs a
// pump hook that does; with no hook installed, the first pump closes the window, so that Run on
// this backend ends instead of polling forever.
// EndProgram throws ProgramEnded. Only harnesses run this backend; they catch it where they started
// the window, and Run catches it and returns its status.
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
