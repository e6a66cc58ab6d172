// SPDX-License-Identifier: MIT
// The tests that drive X11 run it whatever the environment names (WAYLAND_DISPLAY,
// LUMETRA_PLATFORM): the Linux program's table holds X11's functions before the first window.
#include "platform/linux/LinuxBackends.h"

namespace {

const bool kOnX11 = (Linux::UseX11(Linux::TheTable()), true);

}  // namespace
