// SPDX-License-Identifier: MIT
#include "window/CommandLine.h"

#include <cstring>

#ifndef LUMETRA_VERSION
#error "LUMETRA_VERSION (the project version) must be defined by the build"
#endif

namespace CommandLine {

namespace {

// At most 79 columns a line, so that an 80-column terminal never wraps it.
constexpr char kUsage[] =
    "Usage: lumetra [-h | --help | -V | --version]\n"
    "\n"
    "Lumetra opens one window and shows a grey cube under a pale green light, in\n"
    "perspective, which you turn with the mouse like a trackball. It takes no other\n"
    "command line: any other argument is ignored and the viewer starts. It reads and\n"
    "writes no files.\n"
    "\n"
    "  Left-drag           turn the cube; it keeps turning by the last step of the\n"
    "                      drag while the button is held and the pointer rests, and\n"
    "                      after the release\n"
    "  Left press          stop the spin\n"
    "  Shift+left-drag     scale the cube: up enlarges it, down shrinks it\n"
    "  Right, middle       nothing\n"
    "  Close the window    end the program\n"
    "\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "\n"
    "Exit status: 0 once the window is closed (and after --help or --version); 1\n"
    "when the display offers no OpenGL pixel format (after a message box saying so),\n"
    "when the window cannot be set up or the connection to the display is lost. A\n"
    "line on standard error says which.\n";

// LUMETRA_VERSION must expand to a string literal, because the three pieces are joined by the
// compiler.
constexpr char kVersion[] = "lumetra " LUMETRA_VERSION "\n";

// Output is buffered, so a write error may show up only at the flush; success therefore needs both
// calls, and the flush is skipped once fputs has failed. The return value serves directly as the
// exit status.
int Print(const char* text, std::FILE* out, std::FILE* err) {
  const bool written = std::fputs(text, out) >= 0 && std::fflush(out) == 0;
  if (written) return 0;
  std::fputs("lumetra: cannot write to standard output\n", err);
  return 1;
}

}  // namespace

// The optional keeps an exit status of 0 apart from no answer: main returns the value if there is
// one and opens the window otherwise.
std::optional<int> Answer(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  // Must come before the comparisons, since strcmp may not be given a null pointer.
  if (argc < 2 || argv[1] == nullptr) return std::nullopt;
  // Compares the whole argument, case included: --HELP or -hV matches neither form, so the viewer
  // starts.
  const auto is = [&](const char* shortForm, const char* longForm) {
    return std::strcmp(argv[1], shortForm) == 0 || std::strcmp(argv[1], longForm) == 0;
  };
  if (is("-h", "--help")) return Print(kUsage, out, err);
  if (is("-V", "--version")) return Print(kVersion, out, err);
  return std::nullopt;
}

}  // namespace CommandLine
