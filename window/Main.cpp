// SPDX-License-Identifier: MIT
#include "platform/Platform.h"
#include "window/frmMain.h"

#ifndef _WIN32
#include <cstdio>

#include "window/CommandLine.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifndef _WIN32
  // The Windows exe is a GUI program without a console to answer on: it ignores its command line.
  if (const auto status = CommandLine::Answer(argc, argv, stdout, stderr)) return *status;
#endif
  frmMain form;
  if (!Platform::CreateMainWindow(frmMain::Properties(), form)) return Platform::kExitFatal;
  // Returns once the main loop has ended and the window is unloaded.
  form.Form_Load();
  Platform::DestroyMainWindow();
  return Platform::kExitSuccess;
}
