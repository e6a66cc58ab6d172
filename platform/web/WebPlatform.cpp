// SPDX-License-Identifier: MIT
// The platform seam in the browser: the main window's life on the page's canvas, its questions
// and the event pump. See WebBackend.h for what this backend does and does not do.
#include <emscripten.h>

#include <cstdio>

#include "platform/common/HandleCasts.h"
#include "platform/common/Twips.h"
#include "platform/web/WebBackend.h"

namespace Web {

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

}  // namespace Web

using Web::Backend;
using Web::TheBackend;

namespace Platform {

namespace {
// CSS pixels are 1/96 of an inch whatever the screen: the device pixel ratio maps them to pixels.
constexpr double kCssPixelsPerInch = 96.0;
}  // namespace

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  Backend& b = TheBackend();
  const int width = PixelsFromTwips(properties.ClientWidthTwips, kCssPixelsPerInch);
  const int height = PixelsFromTwips(properties.ClientHeightTwips, kCssPixelsPerInch);
  if (lumetra_page_open(properties.Caption.c_str(), width, height) == 0) {
    std::fprintf(stderr, "lumetra: the page has no canvas for the window\n");
    return false;
  }
  b.input.Attach(&events);
  b.properties = properties;
  b.created = true;
  return true;
}

void DestroyMainWindow() {
  Backend& b = TheBackend();
  b.input.Attach(nullptr);
  b.properties = WindowProperties{};
  b.drawable = Web::DeviceContextRecord{};
  b.created = b.paintPending = b.resizePending = false;
}

float ClientWidth() { return static_cast<float>(lumetra_page_width()); }
float ClientHeight() { return static_cast<float>(lumetra_page_height()); }

HDC DeviceContext() { return HandleOf(TheBackend().drawable); }

void ShowMainWindow() {
  Backend& b = TheBackend();
  if (!b.created) return;
  lumetra_page_show();
  b.resizePending = b.paintPending = true;
}

void PumpEvents() {
  // The browser's turn: input, timers and page events come in only while the program waits. A
  // swap's wait for the frame since the last pump was such a turn, and a paint that is due (the
  // window shown, or its size changed) goes first, its swap being the turn: a spinning cube then
  // costs the page one wake-up a frame, not two, and the first frame comes a task sooner.
  Backend& b = TheBackend();
  if (!b.turnGiven && !(b.created && b.paintPending)) lumetra_page_yield();
  b.turnGiven = false;
  if (b.created) DispatchPageEvents(b);
}

void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  lumetra_page_message_box(text.c_str(), title.c_str(), style);
  TheBackend().turnGiven = true;
}

std::string AppTitle() { return TheBackend().properties.Caption; }

void UnloadMainWindow() {
  Backend& b = TheBackend();
  if (!b.created) return;
  if (!b.input.Unloading()) return;
  b.input.Attach(nullptr);
  b.created = false;
  lumetra_page_close();
}

void EndProgram(int exitStatus) {
  lumetra_page_end(exitStatus);
  emscripten_force_exit(exitStatus);
  __builtin_unreachable();
}

}  // namespace Platform

// The page is being left: the window unloads, its GL context released, before the page goes.
extern "C" EMSCRIPTEN_KEEPALIVE void lumetra_page_hidden() { Platform::UnloadMainWindow(); }
