// SPDX-License-Identifier: MIT
// Runs files through the fuzz target without the fuzzing engine, so that any build replays the
// corpus: corpus-replay [--describe] PATH..., each PATH a file or a folder of files. --describe
// prints the decoded events of each input first. A broken invariant aborts inside the target.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/WindowEventScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  bool describe = false;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--describe") {
      describe = true;
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(arg)) {
      files.emplace_back(arg);
    } else {
      std::fprintf(stderr, "corpus-replay: no such file or folder: %s\n", arg.c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "usage: corpus-replay [--describe] FILE-OR-FOLDER...\n");
    return 2;
  }
  for (const auto& file : files) {
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    std::printf("%s (%zu bytes)\n", file.filename().c_str(), bytes.size());
    if (describe) {
      for (const WindowEvent& event : DecodeWindowEvents(bytes.data(), bytes.size()))
        std::printf("  %s\n", DescribeWindowEvent(event).c_str());
    }
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed, every invariant held\n", files.size());
  return 0;
}
