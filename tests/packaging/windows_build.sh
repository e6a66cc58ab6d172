#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# windows_build.sh SOURCE_DIR WORK_DIR: cross-builds the Windows viewer (preset `windows`) and its
# installer (target msi) in WORK_DIR/build, for the tests of the Windows packages.
set -euo pipefail
source=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
build=$work/build

cmake --preset windows -S "$source" -B "$build" -DLUMETRA_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: configuring the Windows build" >&2; exit 1; }
cmake --build "$build" -j4 >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; echo "FAIL: Windows build" >&2; exit 1; }
cmake --build "$build" --target msi >"$work/msi.log" 2>&1 ||
  { cat "$work/msi.log"; echo "FAIL: the installer (target msi)" >&2; exit 1; }
echo "built $build/lumetra.exe and $(cd "$build" && ls lumetra-*-x64.msi)"
