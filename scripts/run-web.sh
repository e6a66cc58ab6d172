#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the page (the `web` preset, build/web) and serves it on 127.0.0.1 until interrupted,
# printing its address. LUMETRA_WEB_PORT chooses the port (default 8080). Installs what building
# it needs first, where missing. Only the page's own files are served, from a folder of their
# own (build/web/site), not the build tree, whose CMakeCache.txt and compile_commands.json name
# the paths of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [[ ! -f build/web/CMakeCache.txt ]]; then
  cmake --preset web >/dev/null
fi
cmake --build --preset web
# The page is lumetra.html, the script it loads and the WebAssembly that script loads.
site=build/web/site
rm -rf "$site"
mkdir "$site"
cp build/web/lumetra.html build/web/lumetra.js build/web/lumetra.wasm "$site"
port=${LUMETRA_WEB_PORT:-8080}
echo "Lumetra: http://127.0.0.1:$port/lumetra.html"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
