// SPDX-License-Identifier: MIT
// The platform seam on OSMesa, and the harness's controls (Offscreen.h); see OffscreenBackend.h
// for what this backend does and does not do.
#include <cstdint>
#include <utility>

#include "platform/common/HandleCasts.h"
#include "platform/common/Twips.h"
#include "platform/offscreen/OffscreenBackend.h"

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel: 9600 twips give 640.
float DesignPixelsFromTwips(int twips) {
  return static_cast<float>(Platform::PixelsFromTwips(twips, Platform::kDefaultDotsPerInch));
}

}  // namespace

namespace Offscreen {

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

// Call it after CreateMainWindow, which writes the design size over whatever was set before.
void SetClientSize(float width, float height) {
  Backend& b = TheBackend();
  b.clientWidth = width;
  b.clientHeight = height;
}

void SetPixelFormatAvailable(bool available) { TheBackend().pixelFormatAvailable = available; }

// Null is stored as the empty string, which equals none of the names the GDI/WGL calls pass to
// Fails.
void SetFailingCall(const char* call) { TheBackend().failingCall = call != nullptr ? call : ""; }

void SetPumpHook(std::function<void()> hook) { TheBackend().pumpHook = std::move(hook); }

// The reference is to the live list, so later boxes show up in it and ClearMessageBoxes empties
// it.
const std::vector<MessageBoxRecord>& MessageBoxes() { return TheBackend().boxes; }

void ClearMessageBoxes() { TheBackend().boxes.clear(); }

int LiveContexts() { return TheBackend().liveContexts; }

bool ContextCurrent() { return OSMesaGetCurrentContext() != nullptr; }

bool WindowExists() { return TheBackend().windowExists; }

}  // namespace Offscreen

namespace Platform {

// The pump hook, failing call, recorded boxes and spare context carry over from an earlier window.
bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  Offscreen::Backend& b = Offscreen::TheBackend();
  b.input.Attach(&events);
  b.properties = properties;
  b.windowExists = true;
  b.clientWidth = DesignPixelsFromTwips(properties.ClientWidthTwips);
  b.clientHeight = DesignPixelsFromTwips(properties.ClientHeightTwips);
  // Each window must go through SetPixelFormat again: wglCreateContext refuses a format of 0.
  b.drawable.pixelFormat = 0;
  return true;
}

// Raises no unload event, unlike UnloadMainWindow.
void DestroyMainWindow() {
  Offscreen::Backend& b = Offscreen::TheBackend();
  b.windowExists = false;
  b.input.Attach(nullptr);
}

float ClientWidth() { return Offscreen::TheBackend().clientWidth; }
float ClientHeight() { return Offscreen::TheBackend().clientHeight; }

// Once the window is gone the null makes ChoosePixelFormat return 0 and SetPixelFormat fail.
HDC DeviceContext() {
  Offscreen::Backend& b = Offscreen::TheBackend();
  return b.windowExists ? HandleOf(b.drawable) : nullptr;
}

void ShowMainWindow() {
  Offscreen::Backend& b = Offscreen::TheBackend();
  // A real window system reports the first size and asks for the first frame; here both happen
  // during the show.
  b.input.Resized();
  b.input.Exposed();
}

void PumpEvents() {
  Offscreen::Backend& b = Offscreen::TheBackend();
  if (b.pumpHook) {
    b.pumpHook();
  } else {
    UnloadMainWindow();
  }
}

void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  Offscreen::TheBackend().boxes.push_back({text, title, style});
}

std::string AppTitle() { return Offscreen::TheBackend().properties.Caption; }

void UnloadMainWindow() {
  Offscreen::Backend& b = Offscreen::TheBackend();
  // A second unload, or one after DestroyMainWindow, raises no event.
  if (!b.windowExists) return;
  // The window still exists while the handlers run, so DeviceContext gives them a usable handle
  // for releasing their GL context.
  b.input.Unloading();
  b.windowExists = false;
}

// The throw leaves the record untouched, so an open window still counts as existing until it is
// unloaded or destroyed.
void EndProgram(int exitStatus) { throw Offscreen::ProgramEnded{exitStatus}; }

}  // namespace Platform
