// SPDX-License-Identifier: MIT
// Each backend's entry in the Linux program's table: X11's seam's functions and GDI/WGL calls, in
// the table's order; Wayland's from its module (LinuxModule.h), with the silent first connection
// that lets the session choose Wayland.
#include <cstdio>

#include "platform/linux/LinuxBackends.h"
#include "platform/linux/LinuxModule.h"
#include "platform/x11/X11Backend.h"

namespace Linux {

namespace {

// Why a forced Wayland has no backend: the module, or a library it needs, is missing.
std::string& LoadError() {
  static std::string error;
  return error;
}

bool ReportUnloadable(const Platform::WindowProperties&, Platform::WindowEvents&) {
  std::fprintf(stderr, "lumetra: cannot load the Wayland backend: %s\n", LoadError().c_str());
  return false;
}

}  // namespace

void UseX11(BackendTable& table) { table = LUMETRA_BACKEND_TABLE(X11, "x11"); }

void UseWayland(BackendTable& table) {
  WaylandAttempt attempt;
  if (LoadWayland(table, false, LoadError(), attempt)) return;
  // The rest of the table stays as it was before the choice: a program without a window.
  table.name = "wayland";
  table.CreateMainWindow = ReportUnloadable;
}

// Where the module cannot be loaded, the session falls back to X11 as silently as where no
// compositor can be reached.
bool ConnectWayland(BackendTable& table, WaylandAttempt& attempt) {
  std::string error;
  return LoadWayland(table, true, error, attempt);
}

void UseX11After(BackendTable& table, const WaylandAttempt& attempt) {
  UseX11(table);
  X11::SayEarlierAttempt(attempt.failure, attempt.unanswered);
}

}  // namespace Linux
