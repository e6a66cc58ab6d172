// SPDX-License-Identifier: MIT
// The Wayland backend is a module of its own, lumetra-wayland.so, that the Linux program opens
// only when it tries Wayland, as SDL does: the program itself links no Wayland, EGL, xkbcommon or
// libdecor library, and a viewer on X11 maps none of them. The module lies beside the program in
// its build tree, and in the program's private library directory once installed; it is found from
// where the program is (/proc/self/exe), never from the environment.
#pragma once

#include <cstddef>
#include <string>

#include "platform/linux/LinuxBackends.h"

namespace Linux {

// A backend's table from the seam's functions and GDI/WGL calls that its namespace declares, in
// the table's order: X11's in the program, Wayland's in its module.
#define LUMETRA_BACKEND_TABLE(ns, label)                                                         \
  ::Linux::BackendTable {                                                                        \
    label, ns::CreateMainWindow, ns::DestroyMainWindow, ns::ClientWidth, ns::ClientHeight,       \
        ns::DeviceContext, ns::ShowMainWindow, ns::PumpEvents, ns::ShowMessageBox, ns::AppTitle, \
        ns::UnloadMainWindow, ns::EndProgram, ns::ChoosePixelFormat, ns::SetPixelFormat,         \
        ns::SwapBuffers, ns::wglCreateContext, ns::wglMakeCurrent, ns::wglDeleteContext          \
  }

constexpr char kWaylandModule[] = "lumetra-wayland.so";

// The module's one entry point, by this name (extern "C"): fills `table` with the Wayland
// backend's functions. With `connectFirst` it connects first, silently, and fills the table only
// when a compositor answers; where none does, `attempt` says why. False, the table untouched, when
// it does not, or when `tableSize` is not its own (a module of another build).
constexpr char kWaylandEntry[] = "LumetraWaylandBackend";
using WaylandEntry = bool(std::size_t tableSize, BackendTable* table, bool connectFirst,
                          WaylandAttempt* attempt);

// Opens the module and calls its entry. False when the module, or a library it needs, cannot be
// loaded: `error` then says which, on one line (dlerror's), and nothing of it stays mapped; false
// with `error` empty, and `attempt` saying why, when `connectFirst` found no compositor.
bool LoadWayland(BackendTable& table, bool connectFirst, std::string& error,
                 WaylandAttempt& attempt);

}  // namespace Linux
