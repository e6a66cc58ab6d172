// SPDX-License-Identifier: MIT
// The seam's functions and the GDI/WGL calls of a program whose only backend is X11 (the X11
// backend's own tests and the window's): each is the X11 backend's. The Linux viewer holds two
// backends and reaches them through a table instead (platform/linux).
#include "platform/x11/X11Backend.h"

namespace Platform {

int Run(const WindowProperties& properties, WindowEvents& events) {
  return X11::Run(properties, events);
}
bool CreateMainWindow(const WindowProperties& properties, WindowEvents& events) {
  return X11::CreateMainWindow(properties, events);
}
void DestroyMainWindow() { X11::DestroyMainWindow(); }
float ClientWidth() { return X11::ClientWidth(); }
float ClientHeight() { return X11::ClientHeight(); }
HDC DeviceContext() { return X11::DeviceContext(); }
void ShowMainWindow() { X11::ShowMainWindow(); }
void PumpEvents() { X11::PumpEvents(); }
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style) {
  X11::ShowMessageBox(text, title, style);
}
std::string AppTitle() { return X11::AppTitle(); }
void UnloadMainWindow() { X11::UnloadMainWindow(); }
void EndProgram(int exitStatus) { X11::EndProgram(exitStatus); }

}  // namespace Platform

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  return X11::ChoosePixelFormat(hdc, ppfd);
}
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd) {
  return X11::SetPixelFormat(hdc, iPixelFormat, ppfd);
}
BOOL SwapBuffers(HDC hdc) { return X11::SwapBuffers(hdc); }
HGLRC wglCreateContext(HDC hdc) { return X11::wglCreateContext(hdc); }
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) { return X11::wglMakeCurrent(hdc, hglrc); }
BOOL wglDeleteContext(HGLRC hglrc) { return X11::wglDeleteContext(hglrc); }
