#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# prefix_on_wayland.sh BUILD_DIR MODULE_DIR: the build tree installed with --prefix into a
# folder of its own, as README shows for ~/opt/lumetra, and that installed viewer started on a
# headless sway: it must find its Wayland module in PREFIX/MODULE_DIR (the build tree finds it
# beside the program, which proves nothing of the installed one) and open a native window.
set -euo pipefail
build=$(cd "$1" && pwd)
module_dir=$2
tests=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/opt/lumetra
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install --prefix $prefix"; }
[[ -f $prefix/$module_dir/lumetra-wayland.so ]] ||
  fail "no lumetra-wayland.so in $module_dir under the prefix: $(cd "$prefix" && find . -name '*.so')"
python3 "$tests/installed_on_wayland.py" "$prefix/bin/lumetra" "$prefix/$module_dir/lumetra-wayland.so"
