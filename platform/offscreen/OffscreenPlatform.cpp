// SPDX-License-Identifier: MIT
// The platform seam and the GDI/WGL stand-in on OSMesa; see Offscreen.h for what this backend
// does and does not do.
#include <GL/osmesa.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/GL.h"
#include "platform/offscreen/Offscreen.h"

// The window's colour buffer. Its size is fixed: the viewport follows the client size, and GL
// clips whatever falls outside the buffer.
struct DeviceContextRecord {
  std::vector<GLubyte> rgba =
      std::vector<GLubyte>(Offscreen::kBufferSize * Offscreen::kBufferSize * 4);
  int pixelFormat = 0;
};

namespace {

constexpr int kOnlyPixelFormat = 1;
constexpr float kDesignDotsPerInch = 96.0f;
constexpr float kTwipsPerInch = 1440.0f;

struct Backend {
  Platform::WindowEvents* events = nullptr;
  bool windowExists = false;
  float clientWidth = 0.0f;
  float clientHeight = 0.0f;
  bool pixelFormatAvailable = true;
  std::function<void()> pumpHook;
  std::vector<Offscreen::MessageBoxRecord> boxes;
  DeviceContextRecord dc;
  int liveContexts = 0;
  // Creating an OSMesa context costs milliseconds (llvmpipe compiles its shaders afresh for each),
  // far more than a whole fuzz input, so one deleted context is kept and handed to the next
  // wglCreateContext. GL state then carries over from one window's life to the next; the window
  // logic sets all the state it uses at load.
  OSMesaContext spare = nullptr;
};

Backend backend;

OSMesaContext ToOSMesa(HGLRC context) { return reinterpret_cast<OSMesaContext>(context); }
HGLRC ToHGLRC(OSMesaContext context) { return reinterpret_cast<HGLRC>(context); }

float PixelsFromTwips(int twips) {
  return static_cast<float>(twips) * kDesignDotsPerInch / kTwipsPerInch;
}

}  // namespace

namespace Offscreen {

void SetClientSize(float width, float height) {
  backend.clientWidth = width;
  backend.clientHeight = height;
}

void SetPixelFormatAvailable(bool available) { backend.pixelFormatAvailable = available; }

void SetPumpHook(std::function<void()> hook) { backend.pumpHook = std::move(hook); }

const std::vector<MessageBoxRecord>& MessageBoxes() { return backend.boxes; }

void ClearMessageBoxes() { backend.boxes.clear(); }

int LiveContexts() { return backend.liveContexts; }

bool ContextCurrent() { return OSMesaGetCurrentContext() != nullptr; }

bool WindowExists() { return backend.windowExists; }

}  // namespace Offscreen

namespace Platform {

int Run(const WindowProperties& properties, WindowEvents& events) {
  if (!CreateMainWindow(properties, events)) return EXIT_FAILURE;
  int status = EXIT_SUCCESS;
  try {
    events.Form_Load();
  } catch (const Offscreen::ProgramEnded& ended) {
    status = ended.exitStatus;
  }
  DestroyMainWindow();
  return status;
}

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  backend.events = &events;
  backend.windowExists = true;
  backend.clientWidth = PixelsFromTwips(properties.ClientWidthTwips);
  backend.clientHeight = PixelsFromTwips(properties.ClientHeightTwips);
  backend.dc.pixelFormat = 0;
  return true;
}

void DestroyMainWindow() {
  backend.windowExists = false;
  backend.events = nullptr;
}

float ClientWidth() { return backend.clientWidth; }
float ClientHeight() { return backend.clientHeight; }

HDC DeviceContext() { return backend.windowExists ? &backend.dc : nullptr; }

void ShowMainWindow() {
  // A real window system reports the first size and asks for the first frame; here both happen
  // during the show.
  backend.events->Form_Resize();
  backend.events->Form_Paint();
}

void PumpEvents() {
  if (backend.pumpHook) {
    backend.pumpHook();
  } else {
    UnloadMainWindow();
  }
}

void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  backend.boxes.push_back({text, title, style});
}

std::string AppTitle() { return "Lumetra"; }

void UnloadMainWindow() {
  if (!backend.windowExists) return;
  std::int16_t cancel = 0;
  backend.events->Form_Unload(cancel);
  backend.windowExists = false;
}

void EndProgram(int exitStatus) { throw Offscreen::ProgramEnded{exitStatus}; }

}  // namespace Platform

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* /*ppfd: every request gets RGBA*/) {
  return hdc != nullptr && backend.pixelFormatAvailable ? kOnlyPixelFormat : 0;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  if (hdc == nullptr || iPixelFormat != kOnlyPixelFormat) return 0;
  hdc->pixelFormat = iPixelFormat;
  return 1;
}

BOOL SwapBuffers(HDC hdc) {
  if (hdc == nullptr) return 0;
  // A single buffer: a swap only has to finish the frame.
  if (OSMesaGetCurrentContext() != nullptr) glFlush();
  return 1;
}

HGLRC wglCreateContext(HDC hdc) {
  if (hdc == nullptr || hdc->pixelFormat == 0) return nullptr;
  OSMesaContext context = std::exchange(backend.spare, nullptr);
  if (context == nullptr) {
    // The buffer is tiny: llvmpipe's rasterizer threads would only add hand-overs.
    setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
    context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (context == nullptr) return nullptr;
  }
  ++backend.liveContexts;
  return ToHGLRC(context);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hglrc == nullptr) return OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  if (hdc == nullptr) return 0;
  return OSMesaMakeCurrent(ToOSMesa(hglrc), hdc->rgba.data(), GL_UNSIGNED_BYTE,
                           Offscreen::kBufferSize, Offscreen::kBufferSize);
}

BOOL wglDeleteContext(HGLRC hglrc) {
  if (hglrc == nullptr) return 0;
  OSMesaContext context = ToOSMesa(hglrc);
  // As on WGL, deleting the current context releases it first.
  if (OSMesaGetCurrentContext() == context) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  if (backend.spare == nullptr) {
    backend.spare = context;
  } else {
    OSMesaDestroyContext(context);
  }
  --backend.liveContexts;
  return 1;
}
