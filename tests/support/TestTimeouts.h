// SPDX-License-Identifier: MIT
// Deadlines of the C++ tests, stretched like every deadline of the tests by the build
// configuration's factor and the machine's (see cmake/TestTimeouts.cmake).
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace TestTimeouts {

// A factor from the environment; 1 when unset. A value that is not a positive number ends the
// test run at once rather than turning every deadline into nonsense.
inline double Factor(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end != '\0' || !(value > 0.0)) {
    std::fprintf(stderr, "%s must be a positive number, not \"%s\"\n", name, text);
    std::exit(2);
  }
  return value;
}

inline double Scale() {
  return Factor("LUMETRA_CONFIGURATION_TIMEOUT_SCALE") * Factor("LUMETRA_TEST_TIMEOUT_SCALE");
}

// A deadline written for an idle machine and the plain build, stretched for this run.
inline std::chrono::steady_clock::duration Scaled(std::chrono::milliseconds idle) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double, std::milli>(static_cast<double>(idle.count()) * Scale()));
}

// The point in time by which something that takes `idle` on an idle machine must have happened.
inline std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::milliseconds idle) {
  return std::chrono::steady_clock::now() + Scaled(idle);
}

}  // namespace TestTimeouts
