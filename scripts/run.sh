#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and running the viewer needs and is missing, builds it without the tests
# and starts it. The build tree is build/viewer (the `viewer` preset), apart from build/linux,
# whose tests scripts/test.sh builds. A second run finds the packages installed and the tree
# built: it needs neither root nor the network, and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Configured once; after that the build itself configures again when a CMake file changed.
if [[ ! -f build/viewer/CMakeCache.txt ]]; then
  cmake --preset viewer >/dev/null
fi
# The default target: the viewer and what `cmake --install build/viewer` installs beside it.
cmake --build build/viewer
exec build/viewer/lumetra
