// SPDX-License-Identifier: MIT
// The Linux viewer's backends, X11 and Wayland, side by side in one program, one of them chosen at
// the first CreateMainWindow (as GLFW 3.4 does). The chosen backend fills one table of the seam's
// functions and GDI/WGL calls; every Platform:: function and GDI/WGL call of the program goes
// through it (LinuxPlatform.cpp). Before the choice there is no window, and the calls do nothing.
//
// The choice (ChooseBackends, LinuxChoice.cpp), from the environment:
// - LUMETRA_PLATFORM=x11 or =wayland forces that backend, with no fallback: when it cannot
//   connect, its CreateMainWindow says so on stderr and fails.
// - LUMETRA_PLATFORM unset or empty lets the session decide: a set, non-empty WAYLAND_DISPLAY
//   tries Wayland first and falls back to X11: silently where no compositor can be reached, with
//   one line where one took the connection and did not answer within 2 s; otherwise X11. Where
//   X11 cannot connect either, its one line names both attempts.
// - Any other LUMETRA_PLATFORM value is ignored, with one line on stderr, and the session decides.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/common/BackendTable.h"

namespace Linux {

// Each backend's entry (LinuxConnect.cpp). UseX11 and UseWayland fill `table` with the backend's
// functions, which connect when the window is created. ConnectWayland connects first, silently,
// and fills the table only when a compositor answers (the backend keeps the connection for the
// window); false otherwise, the table untouched.
void UseX11(BackendTable& table);
void UseWayland(BackendTable& table);
bool ConnectWayland(BackendTable& table, WaylandAttempt& attempt);
// X11 after a Wayland that could not be reached: where X11 cannot connect either, its message
// names both attempts; where the compositor never answered, one line says so and that X11 is used.
void UseX11After(BackendTable& table, const WaylandAttempt& attempt);

enum class Choice { kX11, kWayland, kWaylandThenX11 };

// Which backends to try, in order, by the rules above from the values of LUMETRA_PLATFORM and
// WAYLAND_DISPLAY (null when unset). `unknown` is set when LUMETRA_PLATFORM has a value that is
// ignored.
Choice ChooseBackends(const char* lumetraPlatform, const char* waylandDisplay, bool& unknown);

// The choice for this process's environment; says on stderr when LUMETRA_PLATFORM is ignored.
Choice ChoiceFromEnvironment();

// The program's table, which every Platform:: function and GDI/WGL call goes through. A program
// that is to run one backend whatever the environment (the tests that drive X11) fills it before
// the first CreateMainWindow: Linux::UseX11(Linux::TheTable()).
BackendTable& TheTable();

}  // namespace Linux
