// SPDX-License-Identifier: MIT
// The Wayland backend is a module of its own, lumetra-wayland.so, that the Linux program opens
// only when it tries Wayland, as SDL does: the program itself links no Wayland, EGL, xkbcommon or
// libdecor library, and a viewer on X11 maps none of them. The module lies beside the program in
// its build tree, and in the program's private library directory once installed; it is found from
// where the program is (/proc/self/exe), never from the environment.
#pragma once

#include <string>

#include "platform/common/BackendTable.h"

namespace Linux {

// Opens the module and calls its entry. False when the module, or a library it needs, cannot be
// loaded: `error` then says which, on one line (dlerror's), and nothing of it stays mapped; false
// with `error` empty, and `attempt` saying why, when `connectFirst` found no compositor.
bool LoadWayland(BackendTable& table, bool connectFirst, std::string& error,
                 WaylandAttempt& attempt);

}  // namespace Linux
