// SPDX-License-Identifier: MIT
#include <cstring>

#include "platform/linux/LinuxBackends.h"

namespace Linux {

Choice ChooseBackends(const char* lumetraPlatform, const char* waylandDisplay, bool& unknown) {
  unknown = false;
  if (lumetraPlatform != nullptr && *lumetraPlatform != '\0') {
    if (std::strcmp(lumetraPlatform, "x11") == 0) return Choice::kX11;
    if (std::strcmp(lumetraPlatform, "wayland") == 0) return Choice::kWayland;
    unknown = true;
  }
  if (waylandDisplay != nullptr && *waylandDisplay != '\0') return Choice::kWaylandThenX11;
  return Choice::kX11;
}

}  // namespace Linux
