#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Lumetra needs, builds the Linux viewer and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target lumetra -j"$(nproc)"
exec build/linux/lumetra
