// SPDX-License-Identifier: MIT
// The end of a program whose display connection broke (the X server or the Wayland compositor went
// away): one line on stderr, then out with kExitLostDisplay, running no exit handlers that might
// touch the dead connection again. Called from inside the windowing library's error path, so
// only write and _exit.
#pragma once

#include <unistd.h>

#include <cstddef>

#include "platform/Platform.h"

namespace Platform {

template <std::size_t N>
[[noreturn]] void EndOnLostDisplay(const char (&message)[N]) {
  const ssize_t written = write(STDERR_FILENO, message, N - 1);
  (void)written;
  _exit(kExitLostDisplay);
}

}  // namespace Platform
