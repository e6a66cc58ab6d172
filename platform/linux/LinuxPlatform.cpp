// SPDX-License-Identifier: MIT
// The seam's functions and GDI/WGL calls of the Linux program: the choice of a backend at the
// first CreateMainWindow, and every call through the chosen backend's table (LinuxBackends.h).
#include <cstdlib>

#include "platform/linux/LinuxBackends.h"

namespace Linux {

namespace {

BackendTable& Table() {
  static BackendTable table;
  return table;
}

// Fills the table by the rules of LinuxBackends.h.
void ChooseBackend() {
  BackendTable& table = Table();
  switch (ChoiceFromEnvironment()) {
    case Choice::kX11:
      UseX11(table);
      return;
    case Choice::kWayland:
      UseWayland(table);
      return;
    case Choice::kWaylandThenX11:
      if (!ConnectWayland(table)) UseX11(table);
      return;
  }
}

const BackendTable& Current() { return Table(); }

}  // namespace

const BackendTable* CurrentBackend() {
  const BackendTable& table = Table();
  return table.name != nullptr ? &table : nullptr;
}

}  // namespace Linux

namespace Platform {

int Run(const WindowProperties& properties, WindowEvents& events) {
  if (!CreateMainWindow(properties, events)) return kExitFatal;
  events.Form_Load();
  DestroyMainWindow();
  return kExitSuccess;
}

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  if (Linux::CurrentBackend() == nullptr) Linux::ChooseBackend();
  return Linux::Current().CreateMainWindow(properties, events);
}

// Before a backend is chosen there is no window: the calls do nothing.
void DestroyMainWindow() {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().DestroyMainWindow();
}
float ClientWidth() { return Linux::CurrentBackend() ? Linux::Current().ClientWidth() : 0.0f; }
float ClientHeight() { return Linux::CurrentBackend() ? Linux::Current().ClientHeight() : 0.0f; }
HDC DeviceContext() { return Linux::CurrentBackend() ? Linux::Current().DeviceContext() : nullptr; }
void ShowMainWindow() {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().ShowMainWindow();
}
void PumpEvents() {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().PumpEvents();
}
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().ShowMessageBox(text, title, style);
}
std::string AppTitle() { return Linux::CurrentBackend() ? Linux::Current().AppTitle() : ""; }
void UnloadMainWindow() {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().UnloadMainWindow();
}
void EndProgram(int exitStatus) {
  if (Linux::CurrentBackend() != nullptr) Linux::Current().EndProgram(exitStatus);
  std::exit(exitStatus);
}

}  // namespace Platform

// The GDI/WGL calls of the GL set-up, on the chosen backend's GL binding.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  return Linux::CurrentBackend() ? Linux::Current().ChoosePixelFormat(hdc, ppfd) : 0;
}
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd) {
  return Linux::CurrentBackend() ? Linux::Current().SetPixelFormat(hdc, iPixelFormat, ppfd) : 0;
}
BOOL SwapBuffers(HDC hdc) {
  return Linux::CurrentBackend() ? Linux::Current().SwapBuffers(hdc) : 0;
}
HGLRC wglCreateContext(HDC hdc) {
  return Linux::CurrentBackend() ? Linux::Current().wglCreateContext(hdc) : nullptr;
}
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  return Linux::CurrentBackend() ? Linux::Current().wglMakeCurrent(hdc, hglrc) : 0;
}
BOOL wglDeleteContext(HGLRC hglrc) {
  return Linux::CurrentBackend() ? Linux::Current().wglDeleteContext(hglrc) : 0;
}
