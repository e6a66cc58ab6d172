#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs only what building and running the viewer needs, builds it without the tests and starts
# it. The build tree is build/viewer, apart from build/linux, whose tests scripts/test.sh builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset linux -B build/viewer -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCHMARKS=OFF \
  >/dev/null
cmake --build build/viewer --target lumetra
exec build/viewer/lumetra
