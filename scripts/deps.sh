#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and testing Lumetra need.
set -euo pipefail
packages=(
  # Build
  cmake g++ make pkg-config python3
  libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libosmesa6-dev
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
  # The Wayland backend: the client library and wayland-scanner, the protocols' XML, EGL,
  # xkbcommon, cairo and pango for its message box, libdecor (and its plugin) for a title bar where
  # the compositor draws none; headless sway, wtype and grim for its tests, weston for a compositor
  # without xdg-decoration
  libwayland-dev wayland-protocols libegl-dev libxkbcommon-dev libcairo2-dev libpango1.0-dev
  libdecor-0-dev libdecor-0-plugin-1-cairo sway xwayland wtype grim weston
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
