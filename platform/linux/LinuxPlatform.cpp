// SPDX-License-Identifier: MIT
// The seam's functions and GDI/WGL calls of the Linux program, each through the program's table
// (LinuxBackends.h): the chosen backend's, or before the choice the table's own defaults, whose
// CreateMainWindow makes the choice.
#include <cstdlib>

#include "platform/linux/LinuxBackends.h"

namespace Linux {

BackendTable& TheTable() {
  static BackendTable table;
  return table;
}

bool ChooseAndCreateMainWindow(const Platform::WindowProperties& properties,
                               Platform::WindowEvents& events) {
  BackendTable& table = TheTable();
  switch (ChoiceFromEnvironment()) {
    case Choice::kX11:
      UseX11(table);
      break;
    case Choice::kWayland:
      UseWayland(table);
      break;
    case Choice::kWaylandThenX11:
      if (!ConnectWayland(table)) UseX11(table);
      break;
  }
  return table.CreateMainWindow(properties, events);
}

const BackendTable* CurrentBackend() {
  const BackendTable& table = TheTable();
  return table.name != nullptr ? &table : nullptr;
}

}  // namespace Linux

using Linux::TheTable;

namespace Platform {

bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  return TheTable().CreateMainWindow(properties, events);
}
void DestroyMainWindow() { TheTable().DestroyMainWindow(); }
float ClientWidth() { return TheTable().ClientWidth(); }
float ClientHeight() { return TheTable().ClientHeight(); }
HDC DeviceContext() { return TheTable().DeviceContext(); }
void ShowMainWindow() { TheTable().ShowMainWindow(); }
void PumpEvents() { TheTable().PumpEvents(); }
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  TheTable().ShowMessageBox(text, title, style);
}
std::string AppTitle() { return TheTable().AppTitle(); }
void UnloadMainWindow() { TheTable().UnloadMainWindow(); }
void EndProgram(int exitStatus) {
  TheTable().EndProgram(exitStatus);
  std::exit(exitStatus);  // not reached: the table's EndProgram ends the program
}

}  // namespace Platform

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  return TheTable().ChoosePixelFormat(hdc, ppfd);
}
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd) {
  return TheTable().SetPixelFormat(hdc, iPixelFormat, ppfd);
}
BOOL SwapBuffers(HDC hdc) { return TheTable().SwapBuffers(hdc); }
HGLRC wglCreateContext(HDC hdc) { return TheTable().wglCreateContext(hdc); }
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) { return TheTable().wglMakeCurrent(hdc, hglrc); }
BOOL wglDeleteContext(HGLRC hglrc) { return TheTable().wglDeleteContext(hglrc); }
