// SPDX-License-Identifier: MIT
// The steps of the load sequence that can fail after a pixel format has been found, and how such
// a failure ends the program: one line on stderr naming the step (and, where the user has no
// console, on Windows and in a browser's page, a stop box as well), the window unloaded, exit
// status 1. Without these
// checks a failed step left a black window whose loop ran on.
#pragma once

namespace LoadFailures {

enum class Step { kSetPixelFormat, kCreateContext, kMakeCurrent };

// What failed, as the line on stderr says it after "lumetra: " (lower case, no full stop).
const char* Describe(Step step);

// Reports the failed step, unloads the main window (Form_Unload releases a context already made)
// and ends the program with status 1.
[[noreturn]] void Report(Step step);

}  // namespace LoadFailures
