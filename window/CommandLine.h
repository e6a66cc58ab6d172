// SPDX-License-Identifier: MIT
// The two questions a Linux user asks any program on the command line, `lumetra --help` (`-h`)
// and `lumetra --version` (`-V`). The viewer itself takes no command line: any other first
// argument, and every later one, is ignored and the viewer starts.
#pragma once

#include <cstdio>
#include <optional>

namespace CommandLine {

// Answers -h or --help (the usage), -V or --version ("lumetra" and the version) as the first
// argument on `out` and returns the exit status: 0, or 1 (after a line on `err`) when `out`
// cannot be written. Returns nothing when the viewer is to start; then nothing has been written.
std::optional<int> Answer(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace CommandLine
