#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Lumetra needs, builds every configuration and runs every test: first the checks
# of the sources themselves (formatting, licence lines), then the Windows build, the Linux build,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the window event
# fuzzer (its corpus and a minute of fuzzing). Each test starts the X servers it needs itself.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# The package test installs the .deb and removes it again (it leaves an installed lumetra alone).
export LUMETRA_PACKAGE_TESTS=1

# A misformatted file or a missing licence line fails before anything is built.
echo "== lint"
scripts/check-format.sh
python3 tests/lint/licence_lines.py .

# The Windows viewer first: the Linux configurations' end-to-end tests run it under Wine.
echo "== windows: build"
cmake --preset windows >/dev/null
cmake --build --preset windows

for preset in linux sanitize fuzz; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset"
done
echo "== all tests passed"
