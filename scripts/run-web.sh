#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the page (the `web` preset, build/web) and serves it on 127.0.0.1 until interrupted,
# printing its address. LUMETRA_WEB_PORT chooses the port (default 8080). Installs what building
# it needs first, where missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh web
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [[ ! -f build/web/CMakeCache.txt ]]; then
  cmake --preset web >/dev/null
fi
cmake --build --preset web
port=${LUMETRA_WEB_PORT:-8080}
echo "Lumetra: http://127.0.0.1:$port/lumetra.html"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
