#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# test-under-load.sh [--runs N] [--jobs N] [--cores LIST] [--presets "linux sanitize"]
#
# Runs the test suite on a busy machine, the way it fails for real: a clean clone of the
# committed HEAD is built, then each preset's suite runs N times in a row, confined to a few
# cores (taskset) that a busy loop per core keeps fully loaded all along. Every test must pass
# every time, with no timeout scale set: a test that fails only because the machine is busy is
# a bug in the test. The package tests are left out (they install the .deb system-wide).
# Prints the wall time of each run; exits non-zero at the first failing run.
set -euo pipefail
runs=3
jobs=4
cores=0,1
presets="linux"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --presets) presets=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--jobs N] [--cores LIST] [--presets \"linux sanitize\"]" >&2
       exit 2 ;;
  esac
done
command -v taskset >/dev/null || { echo "taskset (util-linux) is needed" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lumetra-load-XXXXXX")
busy=()
cleanup() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The machine's factor must not hide a deadline that does not hold.
unset LUMETRA_TEST_TIMEOUT_SCALE

git clone -q "$top" "$work/lumetra"
cd "$work/lumetra"
echo "== clean clone of $(git rev-parse --short HEAD) in $work/lumetra"
build_jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
# The Linux suite runs the Windows viewer under Wine too.
echo "== windows: build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$build_jobs" >"$work/build-windows.log" 2>&1 ||
  { tail -n 40 "$work/build-windows.log"; exit 1; }
for preset in $presets; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$build_jobs" >"$work/build-$preset.log" 2>&1 ||
    { tail -n 40 "$work/build-$preset.log"; exit 1; }
done

# One busy loop per core, each pinned to its core, for as long as the runs last.
IFS=, read -r -a core_list <<<"$cores"
for core in "${core_list[@]}"; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  busy+=("$!")
done
echo "== ${#busy[@]} busy loops on cores $cores; tests on the same cores, ctest -j$jobs"

status=0
for preset in $presets; do
  for run in $(seq 1 "$runs"); do
    log="$work/$preset-$run.log"
    start=$(date +%s.%N)
    if taskset -c "$cores" ctest --preset "$preset" -j"$jobs" -E packaging --output-on-failure >"$log" 2>&1; then
      result=passed
    else
      result=FAILED
      status=1
    fi
    seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
    summary=$(grep -E 'tests passed' "$log" || echo "no summary")
    echo "$preset run $run: $result in ${seconds} s ($summary)"
    if [[ $result == FAILED ]]; then
      sed -n '/The following tests FAILED/,$p' "$log"
      cp "$log" "${TMPDIR:-/tmp}/lumetra-load-$preset-$run.log"
      echo "full log: ${TMPDIR:-/tmp}/lumetra-load-$preset-$run.log"
      exit 1
    fi
  done
done
exit "$status"
