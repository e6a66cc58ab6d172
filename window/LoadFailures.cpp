// SPDX-License-Identifier: MIT
#include "window/LoadFailures.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/Platform.h"

namespace LoadFailures {

// Puts a failed load step into words and ends the program: the stderr line goes out before any box
// can hold things up, and the window is unloaded before the process ends.
const char* Describe(Step step) {
  switch (step) {
    case Step::kSetPixelFormat:
      return "could not set the pixel format of the window";
    case Step::kCreateContext:
      return "could not create the OpenGL rendering context";
    case Step::kMakeCurrent:
      return "could not make the OpenGL rendering context current";
  }
  // Reached only by a value outside the enumeration.
  return "could not set up OpenGL";
}

void Report(Step step) {
  const std::string what = Describe(step);
  std::fprintf(stderr, "lumetra: %s\n", what.c_str());
  std::fflush(stderr);
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  std::string sentence = what + ".";
  // The cast matters because toupper is undefined for negative char values.
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  Platform::ShowMessageBox(sentence, Platform::AppTitle(), MB_ICONERROR);
#endif
  Platform::UnloadMainWindow();
  Platform::EndProgram(Platform::kExitFatal);
}

}  // namespace LoadFailures
