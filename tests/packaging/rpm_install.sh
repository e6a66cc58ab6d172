#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rpm_install.sh SOURCE_DIR SEND_WM_DELETE: the RPM as a distribution that puts libraries in lib64
# builds it: a tree of its own configured with -DCMAKE_INSTALL_PREFIX=/usr
# -DCMAKE_INSTALL_LIBDIR=lib64, `cpack -G RPM` (rpmbuild), the modules in /usr/lib64/lumetra and
# the requirements worked out from the binary and the modules. Installed with rpm into a
# throw-away root, the viewer there opens its window "Lumetra" on X11 ($DISPLAY) and ends with
# status 0 when it is closed (WM_DELETE_WINDOW, sent by SEND_WM_DELETE), and does the same on
# Wayland (headless sway, installed_on_wayland.py), where it opens the module of that root;
# rpm -V finds nothing changed and rpm -e takes every file away. Skipped (77) without rpmbuild.
set -euo pipefail
source "$(dirname "$0")/../support/timeouts.sh"
source_dir=$(cd "$1" && pwd)
send_wm_delete=$2
tests=$(cd "$(dirname "$0")" && pwd)

if ! command -v rpmbuild >/dev/null || ! command -v rpm >/dev/null; then
  echo "SKIP: rpmbuild and rpm (Debian package rpm) are missing"
  exit 77
fi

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

build=$work/build
{
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETRA_BUILD_TESTS=OFF \
    -DLUMETRA_BUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib64 &&
    cmake --build "$build" -j4 && (cd "$build" && cpack -G RPM -B "$work/out")
} >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building the RPM"; }
rpms=("$work"/out/lumetra-*.rpm)
[[ ${#rpms[@]} == 1 && -f ${rpms[0]} ]] || fail "expected one lumetra-*.rpm, got: ${rpms[*]}"
package=${rpms[0]}
echo "package: $(basename "$package")"

files=$(rpm -qlp "$package" 2>/dev/null | grep -v '^/usr/lib/\.build-id')
for file in /usr/bin/lumetra /usr/lib64/lumetra/lumetra-wayland.so \
  /usr/lib64/lumetra/lumetra-wayland-messagebox.so /usr/lib64/lumetra/lumetra-x11.so /usr/share/applications/lumetra.desktop \
  /usr/share/metainfo/lumetra.metainfo.xml /usr/share/doc/lumetra/copyright; do
  grep -Fxq "$file" <<<"$files" || fail "the RPM lacks $file:"$'\n'"$files"
done
elsewhere=$(grep -E '^/usr/lib/' <<<"$files" || true)
[[ -z $elsewhere ]] || fail "files outside the chosen library directory lib64:"$'\n'"$elsewhere"
# Folders of the system are not the package's own.
owned=$(grep -Ex '/usr(/lib64|/share(/applications|/metainfo|/icons(/hicolor)?|/man(/man1)?|/doc)?)?' <<<"$files" || true)
[[ -z $owned ]] || fail "the RPM owns the system's folders:"$'\n'"$owned"
requires=$(rpm -qp --requires "$package" 2>/dev/null)
for library in libX11.so.6 libGLU.so.1 libwayland-client.so.0 libdecor-0.so.0 libc.so.6; do
  grep -q "^$library()(64bit)" <<<"$requires" || fail "the RPM does not require $library:"$'\n'"$requires"
done

# --- Installed into a throw-away root ----------------------------------------------------------
root=$work/root
mkdir "$root"
rpm=(rpm --root "$root" --dbpath /var/lib/rpm)
"${rpm[@]}" --initdb
# Nothing of what it needs is in that root: the libraries come from this machine.
"${rpm[@]}" -i --nodeps "$package" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "rpm -i $(basename "$package")"; }
"${rpm[@]}" -q lumetra >/dev/null || fail "rpm does not know lumetra in the root"
changed=$("${rpm[@]}" -V --nodeps lumetra || true)
[[ -z $changed ]] || fail "rpm -V lumetra:"$'\n'"$changed"

program=$root/usr/bin/lumetra
(cd / && exec env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LP_NUM_THREADS=0 "$program") \
  >"$work/viewer.log" 2>&1 &
viewer=$!
window=
for _ in $(seq 1 "$(polls 10)"); do
  kill -0 "$viewer" 2>/dev/null || { cat "$work/viewer.log"; fail "lumetra ended before its window showed"; }
  window=$(xdotool search --onlyvisible --name '^Lumetra$' 2>/dev/null || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window && $(wc -w <<<"$window") == 1 ]] || fail "no single visible window 'Lumetra': '$window'"
"$send_wm_delete" "$window"
for _ in $(seq 1 "$(polls 10)"); do
  kill -0 "$viewer" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$viewer" 2>/dev/null && fail "lumetra still runs $(scaled 10) s after WM_DELETE_WINDOW"
status=0
wait "$viewer" || status=$?
viewer=
[[ $status == 0 ]] || { cat "$work/viewer.log"; fail "on X11 lumetra ended with status $status"; }
echo "on X11: the window shown, closed with status 0"

python3 "$tests/installed_on_wayland.py" "$program" "$root/usr/lib64/lumetra/lumetra-wayland.so" ||
  fail "the viewer of the rpm root on Wayland"

# --- Removed -----------------------------------------------------------------------------------
"${rpm[@]}" -e --nodeps lumetra >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "rpm -e"; }
left=$(cd "$root" && find usr -type f 2>/dev/null || true)
[[ -z $left ]] || fail "files left after rpm -e:"$'\n'"$left"
echo "installed into an rpm root, started, closed and removed $(basename "$package")"
