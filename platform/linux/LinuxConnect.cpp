// SPDX-License-Identifier: MIT
// Each backend's entry in the Linux program's table: X11's seam's functions and GDI/WGL calls from
// its module (LUMETRA_X11_MODULE) or, in a program built with X11 alone, linked in; Wayland's from
// its module (LinuxModule.h), with the silent first connection that lets the session choose
// Wayland.
#include <cstdio>

#include "platform/linux/LinuxBackends.h"
#include "platform/linux/LinuxModule.h"
#if !LUMETRA_X11_MODULE
#include "platform/x11/X11Backend.h"
#endif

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

#if LUMETRA_X11_MODULE
// Why X11 has no backend: its module, or a library it needs, is missing.
std::string& X11LoadError() {
  static std::string error;
  return error;
}

bool ReportX11Unloadable(const Platform::WindowProperties&, Platform::WindowEvents&) {
  std::fprintf(stderr, "lumetra: cannot load the X11 backend: %s\n", X11LoadError().c_str());
  return false;
}
#endif

// X11's functions in the table, with the Wayland attempt that came before it (or null).
void UseX11With(BackendTable& table, const WaylandAttempt* earlier) {
#if LUMETRA_X11_MODULE
  if (LoadX11(table, earlier, X11LoadError())) return;
  // The rest of the table stays as it was before the choice: a program without a window.
  table.name = "x11";
  table.CreateMainWindow = ReportX11Unloadable;
#else
  table = LUMETRA_BACKEND_TABLE(X11, "x11");
  if (earlier != nullptr) X11::SayEarlierAttempt(earlier->failure, earlier->unanswered);
#endif
}

}  // namespace

void UseX11(BackendTable& table) { UseX11With(table, nullptr); }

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
  UseX11With(table, &attempt);
}

}  // namespace Linux
