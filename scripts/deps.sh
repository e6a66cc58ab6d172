#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and testing Lumetra need.
set -euo pipefail
packages=(
  # Build
  cmake g++ make pkg-config python3
  libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libosmesa6-dev
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  # Windows cross-build and its tests
  g++-mingw-w64-x86-64 wine wine64
  # Tests: a virtual X server, input, screenshots, a window manager, sanitizers, fuzzing, memcheck
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils libxtst-dev imagemagick openbox wmctrl
  clang libclang-rt-14-dev valgrind
  # Tests under a headless Wayland compositor: sway and its Xwayland, a virtual pointer client
  # (libwayland-dev brings wayland-scanner), wtype for keys, grim for screenshots
  sway xwayland libwayland-dev wtype grim
  # Performance measurement (bench/run-bench): glxinfo names the renderer and its version
  mesa-utils
  # Packaging
  dpkg-dev fakeroot file lintian desktop-file-utils man-db
  # Icons rendered from SVG, the Windows .ico, AppStream metadata, the Windows installer (.msi)
  librsvg2-bin icoutils appstream wixl msitools
)
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if [[ "${LUMETRA_SKIP_APT_UPDATE:-}" != 1 ]]; then "${sudo[@]}" apt-get update -qq; fi
"${sudo[@]}" apt-get install -y -qq "${packages[@]}" >/dev/null
