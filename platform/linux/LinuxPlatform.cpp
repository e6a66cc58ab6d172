// SPDX-License-Identifier: MIT
// The seam's functions and GDI/WGL calls of the Linux program, each through the program's table
// (LinuxBackends.h): the chosen backend's, or before the choice the table's own defaults, whose
// CreateMainWindow makes the choice.
#include <cstdlib>

#include "platform/common/MessageBoxFallback.h"
#include "platform/linux/LinuxBackends.h"

namespace Linux {

namespace {

// Fills the program's table by the rules of LinuxBackends.h, then creates the window on the
// backend chosen.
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
    case Choice::kWaylandThenX11: {
      WaylandAttempt attempt;
      if (!ConnectWayland(table, attempt)) UseX11After(table, attempt);
      break;
    }
  }
  return table.CreateMainWindow(properties, events);
}

// The table before the choice: what a program without a window gets, and the choice at the first
// CreateMainWindow.
BackendTable NoBackendYet() {
  BackendTable t;
  t.CreateMainWindow = ChooseAndCreateMainWindow;
  t.DestroyMainWindow = [] {};
  t.ClientWidth = [] { return 0.0f; };
  t.ClientHeight = [] { return 0.0f; };
  t.DeviceContext = []() -> HDC { return nullptr; };
  t.ShowMainWindow = [] {};
  t.PumpEvents = [] {};
  t.ShowMessageBox = [](const std::string& text, const std::string& title, unsigned) {
    Platform::PrintMessageInstead(text, title);
  };
  t.AppTitle = [] { return std::string(); };
  t.UnloadMainWindow = [] {};
  t.EndProgram = [](int exitStatus) { std::exit(exitStatus); };
  t.ChoosePixelFormat = [](HDC, const PIXELFORMATDESCRIPTOR*) { return 0; };
  t.SetPixelFormat = [](HDC, int, const PIXELFORMATDESCRIPTOR*) -> BOOL { return FALSE; };
  t.SwapBuffers = [](HDC) -> BOOL { return FALSE; };
  t.wglCreateContext = [](HDC) -> HGLRC { return nullptr; };
  t.wglMakeCurrent = [](HDC, HGLRC) -> BOOL { return FALSE; };
  t.wglDeleteContext = [](HGLRC) -> BOOL { return FALSE; };
  return t;
}

}  // namespace

BackendTable& TheTable() {
  static BackendTable table = NoBackendYet();
  return table;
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
