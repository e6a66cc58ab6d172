// SPDX-License-Identifier: MIT
// Each backend's entry in the Linux program's table: its seam's functions and GDI/WGL calls, in
// the table's order, and the silent first connection that lets the session choose Wayland.
#include "platform/linux/LinuxBackends.h"
#include "platform/wayland/WaylandBackend.h"
#include "platform/x11/X11Backend.h"

namespace Linux {

namespace {

// The X11 and Wayland backends declare the same functions, each in its own namespace.
#define LUMETRA_BACKEND_TABLE(ns, label)                                                         \
  BackendTable {                                                                                 \
    label, ns::CreateMainWindow, ns::DestroyMainWindow, ns::ClientWidth, ns::ClientHeight,       \
        ns::DeviceContext, ns::ShowMainWindow, ns::PumpEvents, ns::ShowMessageBox, ns::AppTitle, \
        ns::UnloadMainWindow, ns::EndProgram, ns::ChoosePixelFormat, ns::SetPixelFormat,         \
        ns::SwapBuffers, ns::wglCreateContext, ns::wglMakeCurrent, ns::wglDeleteContext          \
  }

}  // namespace

void UseX11(BackendTable& table) { table = LUMETRA_BACKEND_TABLE(X11, "x11"); }

void UseWayland(BackendTable& table) { table = LUMETRA_BACKEND_TABLE(Wayland, "wayland"); }

bool ConnectWayland(BackendTable& table) {
  Wayland::Backend& b = Wayland::TheBackend();
  if (b.display == nullptr && !Wayland::Connect(b)) return false;
  UseWayland(table);
  return true;
}

#undef LUMETRA_BACKEND_TABLE

}  // namespace Linux
