// SPDX-License-Identifier: MIT
// The choice of the Linux program's backend, by the rules of LinuxBackends.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/LinuxBackends.h"

namespace Linux {

Choice ChooseBackends(const char* lumetraPlatform, const char* waylandDisplay, bool& unknown) {
  unknown = false;
  if (lumetraPlatform != nullptr && *lumetraPlatform != '\0') {
    // The match is exact and case-sensitive: "X11" counts as unknown and falls through to the
    // WAYLAND_DISPLAY test, which still yields a usable choice.
    if (std::strcmp(lumetraPlatform, "x11") == 0) return Choice::kX11;
    if (std::strcmp(lumetraPlatform, "wayland") == 0) return Choice::kWayland;
    unknown = true;
  }
  if (waylandDisplay != nullptr && *waylandDisplay != '\0') return Choice::kWaylandThenX11;
  return Choice::kX11;
}

Choice ChoiceFromEnvironment() {
  const char* lumetraPlatform = std::getenv("LUMETRA_PLATFORM");
  bool unknown = false;
  const Choice choice = ChooseBackends(lumetraPlatform, std::getenv("WAYLAND_DISPLAY"), unknown);
  // unknown is set only for a non-null, non-empty value, so %s has a string to print. The message
  // changes nothing in the choice already made.
  if (unknown)
    std::fprintf(stderr, "lumetra: LUMETRA_PLATFORM=%s is neither x11 nor wayland; ignored\n",
                 lumetraPlatform);
  return choice;
}

}  // namespace Linux
