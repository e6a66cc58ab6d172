// SPDX-License-Identifier: MIT
// What becomes of a message box that has no display to be shown on (the backends that draw their
// own box, and the Linux program before a backend is chosen): its title and text go to stderr, so
// that the message still reaches someone.
#pragma once

#include <cstdio>
#include <string>

namespace Platform {

inline void PrintMessageInstead(const std::string& text, const std::string& title) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace Platform
