// SPDX-License-Identifier: MIT
// Each backend of the Linux program is a module of its own, that the program opens only when it
// tries that backend, as SDL does: lumetra-wayland.so, and lumetra-x11.so where the program was
// built with both. The program itself links only the GL (libOpenGL, GLVND's window-system-free
// library) and GLU: a viewer on X11 maps no Wayland, EGL, xkbcommon or libdecor library, one on
// Wayland neither Xlib nor GLX. The modules lie beside the program in its build tree, and in the
// program's private library directory once installed; they are found from where the program is
// (/proc/self/exe), never from the environment. A program that links a module itself (the tests
// that drive X11) gets the one it has.
#pragma once

#include <string>

#include "platform/common/BackendTable.h"

namespace Linux {

// Opens the Wayland module and calls its entry. False when the module, or a library it needs,
// cannot be loaded: `error` then says which, on one line (dlerror's), and nothing of it stays
// mapped; false with `error` empty, and `attempt` saying why, when `connectFirst` found no
// compositor.
bool LoadWayland(BackendTable& table, bool connectFirst, std::string& error,
                 WaylandAttempt& attempt);

// Opens the X11 module and calls its entry with `earlier` (null when X11 came first). False when
// the module, or a library it needs, cannot be loaded, `error` then saying which on one line.
bool LoadX11(BackendTable& table, const WaylandAttempt* earlier, std::string& error);

}  // namespace Linux
