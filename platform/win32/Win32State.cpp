// SPDX-License-Identifier: MIT
#include "platform/win32/Win32State.h"

namespace Win32Backend {

State& Backend() {
  static State state;
  return state;
}

}  // namespace Win32Backend
