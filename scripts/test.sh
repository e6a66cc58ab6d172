#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Lumetra needs, builds every configuration and runs every test: first the checks
# of the sources themselves (formatting, licence lines), then the Windows build, the page for the
# browser (its tests run in the Linux suite, in headless Chromium), the Linux build, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the window event fuzzer (its
# corpus and a minute of fuzzing). Each test starts the X servers it needs itself.
# A failing configuration does not stop the others: each prints its own summary, and the script
# fails at the end, naming every one that failed.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the jobs (default: every processor).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
# The package test installs the .deb and removes it again (it leaves an installed lumetra alone).
export LUMETRA_PACKAGE_TESTS=1

failed=()
results=()
# step NAME COMMAND...: runs the command under a heading; a failure is remembered, not fatal.
step() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    failed+=("$name")
    results+=("FAILED  $name")
    return 1
  fi
  results+=("ok      $name")
}

step "lint: format" scripts/check-format.sh
step "lint: licence lines" python3 tests/lint/licence_lines.py .
step "lint: include rules" python3 tests/lint/include_rules.py .
step "lint: line length" scripts/check-line-length.sh

# The Windows viewer and the page first: the Linux configurations' end-to-end tests run the one
# under Wine and the other in headless Chromium (they still run, and say so, if either could not
# be built). Each configuration is a workflow preset (CMakePresets.json): configure, build and,
# where it has tests, test.
step "windows: build" cmake --workflow --preset windows
step "web: build" cmake --workflow --preset web

# unit_tests: the `unit` label as a distribution's check step runs it, with no display and (where
# a network namespace can be made) no network.
unit_tests() {
  local isolate=()
  if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
  env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY "${isolate[@]}" ctest --preset linux -L unit
}

for preset in linux sanitize fuzz; do
  step "$preset: build and test" cmake --workflow --preset "$preset"
  if [[ $preset == linux ]]; then step "linux: unit tests, no display, no network" unit_tests; fi
done

echo "== summary"
printf '   %s\n' "${results[@]}"
if ((${#failed[@]} > 0)); then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== all tests passed"
