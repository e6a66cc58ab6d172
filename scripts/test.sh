#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Lumetra needs, builds every configuration and runs every test: the Linux build,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the window event fuzzer
# (its corpus and a minute of fuzzing), and the Windows build under Wine. Each test starts the X
# servers it needs itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
# The package test installs the .deb and removes it again (it leaves an installed lumetra alone).
export LUMETRA_PACKAGE_TESTS=1

# The Windows viewer first: the Linux configurations' end-to-end tests run it under Wine.
echo "== windows: build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"

for preset in linux sanitize fuzz; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j"$jobs"
done
echo "== all tests passed"
