// SPDX-License-Identifier: MIT
// The X11 backend's entry in the Linux program's table of backends.
#include "platform/linux/LinuxBackends.h"
#include "platform/x11/X11Backend.h"

namespace Linux {

// Points each entry of the caller's table at its X11 function, so that a call made through the
// table lands in this backend.
bool ConnectX11(BackendTable& table) {
  table.name = "x11";
  table.CreateMainWindow = X11::CreateMainWindow;
  table.DestroyMainWindow = X11::DestroyMainWindow;
  table.ClientWidth = X11::ClientWidth;
  table.ClientHeight = X11::ClientHeight;
  table.DeviceContext = X11::DeviceContext;
  table.ShowMainWindow = X11::ShowMainWindow;
  table.PumpEvents = X11::PumpEvents;
  table.ShowMessageBox = X11::ShowMessageBox;
  table.AppTitle = X11::AppTitle;
  table.UnloadMainWindow = X11::UnloadMainWindow;
  table.EndProgram = X11::EndProgram;
  // The HDC handed to these calls stands for X11's DeviceContextRecord, so they must come from the
  // same backend as DeviceContext.
  table.ChoosePixelFormat = X11::ChoosePixelFormat;
  table.SetPixelFormat = X11::SetPixelFormat;
  table.SwapBuffers = X11::SwapBuffers;
  table.wglCreateContext = X11::wglCreateContext;
  table.wglMakeCurrent = X11::wglMakeCurrent;
  table.wglDeleteContext = X11::wglDeleteContext;
  // No display is opened here, so true says only that the table is filled.
  return true;
}

}  // namespace Linux
