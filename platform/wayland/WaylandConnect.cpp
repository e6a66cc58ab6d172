// SPDX-License-Identifier: MIT
// The Wayland backend's entry in the Linux program's table of backends.
#include "platform/linux/LinuxBackends.h"
#include "platform/wayland/WaylandBackend.h"

namespace Linux {

// Points the program's table at the Wayland functions once a compositor connection is there. A
// connection the backend already holds is reused; otherwise one is made first. When that fails,
// the function returns false before its first assignment, so the table keeps its earlier entries
// and the caller can still fill it for another backend.
bool ConnectWayland(BackendTable& table) {
  Wayland::Backend& b = Wayland::TheBackend();
  if (b.display == nullptr && !Wayland::Connect(b)) return false;
  table.name = "wayland";
  table.CreateMainWindow = Wayland::CreateMainWindow;
  table.DestroyMainWindow = Wayland::DestroyMainWindow;
  table.ClientWidth = Wayland::ClientWidth;
  table.ClientHeight = Wayland::ClientHeight;
  table.DeviceContext = Wayland::DeviceContext;
  table.ShowMainWindow = Wayland::ShowMainWindow;
  table.PumpEvents = Wayland::PumpEvents;
  table.ShowMessageBox = Wayland::ShowMessageBox;
  table.AppTitle = Wayland::AppTitle;
  table.UnloadMainWindow = Wayland::UnloadMainWindow;
  table.EndProgram = Wayland::EndProgram;
  table.ChoosePixelFormat = Wayland::ChoosePixelFormat;
  table.SetPixelFormat = Wayland::SetPixelFormat;
  table.SwapBuffers = Wayland::SwapBuffers;
  table.wglCreateContext = Wayland::wglCreateContext;
  table.wglMakeCurrent = Wayland::wglMakeCurrent;
  table.wglDeleteContext = Wayland::wglDeleteContext;
  return true;
}

}  // namespace Linux
