#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# viewer_tree.sh SOURCE_DIR SEND_WM_DELETE VERSION RELEASE_DATE: the viewer's build tree as the
# README's user makes it, in a copy of the sources. scripts/run.sh builds and starts the viewer on
# $DISPLAY; run again, it finds every package installed (it must not call apt-get or sudo, which
# are replaced by ones that fail) and the tree built (it compiles nothing), and starts the viewer
# without the network. `cmake --install build/viewer` then installs a complete tree, with --prefix
# and with DESTDIR, without building anything more, and `--target package` makes the .deb there.
set -euo pipefail
source "$(dirname "$0")/../support/timeouts.sh"
source_dir=$(cd "$1" && pwd)
send_wm_delete=$2
version=$3
release_date=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
viewer=
cleanup() {
  if [[ -n $viewer ]]; then kill -KILL "$viewer" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# copy_sources DESTINATION: the sources without their build trees and version control.
copy_sources() {
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
    tar -C "$1" -xf -
}
copy_sources "$work/src"
# apt-get and sudo that fail loudly: run.sh needs them only for packages that are missing.
mkdir "$work/no-apt"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$work/apt-calls" >"$work/no-apt/$tool"
  chmod +x "$work/no-apt/$tool"
done

# run_viewer LOG [COMMAND PREFIX...]: scripts/run.sh until its viewer's window shows; closes the
# window and checks status 0. Sets `started_in`, the seconds from the start until run.sh has
# become the viewer (it ends in exec), and `shown_in`, those until the window showed.
run_viewer() {
  local log=$1
  shift
  local started window= binary=$work/src/build/viewer/lumetra
  started=$(date +%s.%N)
  (cd "$work/src" && PATH="$work/no-apt:$PATH" CMAKE_BUILD_PARALLEL_LEVEL=4 LP_NUM_THREADS=0 \
    exec "$@" scripts/run.sh) >"$log" 2>&1 &
  viewer=$!
  started_in=
  for _ in $(seq 1 "$(polls 600)"); do
    kill -0 "$viewer" 2>/dev/null ||
      { cat "$log"; fail "scripts/run.sh ended before the window showed"; }
    if [[ -z $started_in && $(readlink "/proc/$viewer/exe" 2>/dev/null) == "$binary" ]]; then
      started_in=$(since "$started")
    fi
    window=$(xdotool search --onlyvisible --name '^Lumetra$' 2>/dev/null || true)
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || { cat "$log"; fail "no window 'Lumetra' within $(scaled 600) s"; }
  shown_in=$(since "$started")
  [[ -n $started_in ]] || fail "the window is not build/viewer/lumetra's"
  "$send_wm_delete" "$window"
  local status=0
  wait "$viewer" || status=$?
  viewer=
  [[ $status == 0 ]] || { cat "$log"; fail "scripts/run.sh ended with status $status"; }
}

# since START: the seconds since START (date +%s.%N).
since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f\n", b - a }'; }

run_viewer "$work/run-1.log"
echo "first scripts/run.sh: the viewer after $started_in s, its window after $shown_in s" \
  "(configure and build included)"
[[ ! -e $work/apt-calls ]] || fail "run.sh called: $(cat "$work/apt-calls")"

# Without the network where this machine lets a test take it away.
offline=()
if unshare -n true 2>/dev/null; then offline=(unshare -n); fi
run_viewer "$work/run-2.log" "${offline[@]}"
echo "second scripts/run.sh${offline:+ (offline)}: the viewer after $started_in s," \
  "its window after $shown_in s"
[[ ! -e $work/apt-calls ]] || fail "the second run.sh called: $(cat "$work/apt-calls")"
if grep -E 'Building|Linking|Generating|Configuring' "$work/run-2.log"; then
  fail "the second run.sh built again:"$'\n'"$(cat "$work/run-2.log")"
fi
# What run.sh adds before the viewer starts: the dpkg query and a build that finds nothing to
# do, about a second on a loaded machine. The viewer's own start (GL set-up and the first
# frame) is the e2e tests' business.
awk -v t="$started_in" -v limit="$(scaled 3)" 'BEGIN { exit !(t < limit) }' ||
  fail "the second run.sh took $started_in s to start the viewer"

# --- Installed from the viewer tree, nothing built on the way ------------------------------------
tree=$work/src/build/viewer
# check_installed ROOT: the files an installed Lumetra consists of, under ROOT (the prefix).
check_installed() {
  local root=$1
  local files=(
    bin/lumetra
    "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/lumetra/lumetra-wayland.so"
    "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/lumetra/lumetra-wayland-messagebox.so"
    "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/lumetra/lumetra-x11.so"
    share/applications/lumetra.desktop
    share/doc/lumetra/changelog.gz
    share/doc/lumetra/copyright
    share/icons/hicolor/scalable/apps/lumetra.svg
    share/man/man1/lumetra.1.gz
    share/metainfo/lumetra.metainfo.xml
  )
  for size in 16 24 32 48 64 128 256; do
    files+=("share/icons/hicolor/${size}x${size}/apps/lumetra.png")
  done
  local expected actual
  expected=$(printf '%s\n' "${files[@]}" | sort)
  actual=$(cd "$root" && find . -type f -printf '%P\n' | sort)
  [[ $actual == "$expected" ]] ||
    fail "installed files under $root differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
  [[ -x $root/bin/lumetra ]] || fail "$root/bin/lumetra is not executable"
  [[ $("$root/bin/lumetra" --version) == "lumetra $version" ]] || fail "$root/bin/lumetra --version"
  cmp -s "$root/share/doc/lumetra/copyright" "$tree/packaging/copyright" ||
    fail "the copyright file is not the one the build made"
  grep -q 'License: MIT' "$root/share/doc/lumetra/copyright" ||
    fail "the copyright file names no MIT licence"
  # The version and the release date reach every file that names them.
  local man
  man=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/share/man/man1/lumetra.1.gz" 2>&1)
  grep -Eq "^Lumetra $version +$release_date +LUMETRA\(1\)$" <<<"$man" ||
    fail "the man page's footer does not carry the version and the date:"$'\n'"$(tail -3 <<<"$man")"
  grep -q '^SEE ALSO$' <<<"$man" || fail "the man page has no SEE ALSO"
  grep -q "lumetra $version" <<<"$man" || fail "the man page does not say what --version prints"
  grep -q "<release version=\"$version\" date=\"$release_date\"" \
    "$root/share/metainfo/lumetra.metainfo.xml" ||
    fail "the metainfo's release is not $version, $release_date"
  local newest
  newest=$(zcat "$root/share/doc/lumetra/changelog.gz" | head -1)
  [[ $newest == "lumetra ($version) unstable; urgency=medium" ]] ||
    fail "the changelog's newest entry is not $version: $newest"
  grep -q "^Exec=lumetra$" "$root/share/applications/lumetra.desktop" || fail "the desktop entry"
}

cmake --install "$tree" --prefix "$work/opt/lumetra" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install build/viewer --prefix ..."; }
check_installed "$work/opt/lumetra"
DESTDIR=$work/stage cmake --install "$tree" --prefix /usr >"$work/install-destdir.log" 2>&1 ||
  { cat "$work/install-destdir.log"; fail "DESTDIR=... cmake --install build/viewer"; }
[[ $(cd "$work/stage" && ls) == usr ]] || fail "DESTDIR holds more than usr: $(ls "$work/stage")"
check_installed "$work/stage/usr"
echo "installed with --prefix and with DESTDIR"

# --- The .deb from the same tree -----------------------------------------------------------------
started=$(date +%s.%N)
cmake --build "$tree" --target package >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; fail "--target package"; }
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", b - a }')
grep -E 'Building|Linking' "$work/package.log" && fail "--target package built again"
deb=$tree/lumetra_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb") in build/viewer: $(ls "$tree")"
echo "cmake --build build/viewer --target package: $took s"
# Sources that are no git checkout give every file the release date's midnight (UTC).
times=$(TZ=UTC dpkg-deb -c "$deb" | awk '{ print $4, $5 }' | sort -u)
[[ $times == "$release_date 00:00" ]] || fail "file times in the .deb: $times"
