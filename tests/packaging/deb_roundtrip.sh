#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deb_roundtrip.sh BUILD_DIR SEND_WM_DELETE: makes the .deb of a Linux build tree with cpack and
# takes it where a user takes it: lintian finds no error in it, apt-get installs it, the installed
# lumetra opens its window "Lumetra" on $DISPLAY and ends with status 0 when the window is closed
# (WM_DELETE_WINDOW, sent by SEND_WM_DELETE), mapping none of the Wayland side's libraries; it
# does the same as a native client of a headless sway (installed_on_wayland.py), and apt-get
# removes every file again. It changes
# the machine's packages, so it runs only when asked to (LUMETRA_PACKAGE_TESTS=1, as scripts/test.sh
# and CI do), with root or sudo without a password, and never over a lumetra already installed;
# otherwise it is skipped (status 77).
set -euo pipefail
source "$(dirname "$0")/../support/timeouts.sh"
build=$(cd "$1" && pwd)
send_wm_delete=$2

if [[ "${LUMETRA_PACKAGE_TESTS:-}" != 1 ]]; then
  echo "SKIP: installs and removes a package; set LUMETRA_PACKAGE_TESTS=1 to run it"
  exit 77
fi
if dpkg-query -W -f='${Status}' lumetra 2>/dev/null | grep -q "ok installed"; then
  echo "SKIP: a lumetra package is installed already; it is left alone"
  exit 77
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "SKIP: installing a package needs root or password-less sudo"
    exit 77
  fi
  as_root=(sudo -n)
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
installed=0
viewer=
cleanup() {
  if [[ -n $viewer ]]; then kill -KILL "$viewer" 2>/dev/null || true; fi
  if [[ $installed == 1 ]]; then "${apt[@]}" remove lumetra >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- The package as cpack makes it -------------------------------------------------------------
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
debs=("$work"/out/lumetra_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one lumetra_*.deb, got: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for check in "Package=lumetra" "Version=$version" "Section=graphics" "Priority=optional"; do
  name=${check%%=*} want=${check#*=}
  got=$(dpkg-deb -f "$deb" "$name")
  [[ $got == "$want" ]] || fail "control field $name: expected '$want', got '$got'"
done
[[ $(dpkg-deb -f "$deb" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is not 'Name <address>': $(dpkg-deb -f "$deb" Maintainer)"
# dpkg-shlibdeps fills Depends from the libraries the binary needs; without it the package would
# install on a machine that cannot run it.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
# The Wayland side's libraries too, which the viewer opens only on Wayland: dpkg-shlibdeps finds
# them in its modules.
for library in libc6 libstdc++6 libx11-6 libglu1-mesa libwayland-client0 libwayland-egl1 libegl1 \
  libxkbcommon0 libdecor-0-0 libcairo2 libpangocairo-1.0-0; do
  grep -Fxq "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done

# Exactly these files, owned by root, with the modes Debian expects.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
modules=usr/lib/$multiarch/lumetra
files=(
  usr/bin/lumetra
  "$modules/lumetra-wayland-messagebox.so"
  "$modules/lumetra-wayland.so"
  "$modules/lumetra-x11.so"
  usr/share/applications/lumetra.desktop
  usr/share/doc/lumetra/changelog.gz
  usr/share/doc/lumetra/copyright
  usr/share/icons/hicolor/128x128/apps/lumetra.png
  usr/share/icons/hicolor/16x16/apps/lumetra.png
  usr/share/icons/hicolor/24x24/apps/lumetra.png
  usr/share/icons/hicolor/256x256/apps/lumetra.png
  usr/share/icons/hicolor/32x32/apps/lumetra.png
  usr/share/icons/hicolor/48x48/apps/lumetra.png
  usr/share/icons/hicolor/64x64/apps/lumetra.png
  usr/share/icons/hicolor/scalable/apps/lumetra.svg
  usr/share/lintian/overrides/lumetra
  usr/share/man/man1/lumetra.1.gz
  usr/share/metainfo/lumetra.metainfo.xml
)
dpkg-deb -c "$deb" >"$work/contents"
expected=$(printf './%s\n' "${files[@]}" | sort)
actual=$(awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort)
[[ $actual == "$expected" ]] ||
  fail "package files differ:$(diff <(echo "$expected") <(echo "$actual") | sed 's/^/\n  /')"
bad_modes=$(awk '$2 != "root/root" ||
                 ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
                 ($6 == "./usr/bin/lumetra" && $1 != "-rwxr-xr-x") ||
                 ($1 ~ /^-/ && $6 != "./usr/bin/lumetra" && $1 != "-rw-r--r--")' "$work/contents")
[[ -z $bad_modes ]] || fail "wrong owner or mode:"$'\n'"$bad_modes"

# lintian's errors are defects of the package; its warnings are shown but left to judgement.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep -v -e '^running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /' || true

# --- Installed --------------------------------------------------------------------------------
"${apt[@]}" install --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get install $deb"; }
installed=1
[[ $(dpkg-query -W -f='${db:Status-Abbrev}' lumetra) == "ii " ]] || fail "lumetra is not installed"
verify=$(dpkg --verify lumetra) || true
[[ -z $verify ]] || fail "dpkg --verify lumetra:"$'\n'"$verify"

[[ $(PATH=/usr/local/bin:/usr/bin:/bin command -v lumetra) == /usr/bin/lumetra ]] ||
  fail "lumetra is not /usr/bin/lumetra on the PATH"
file -b /usr/bin/lumetra | grep -q ', stripped' || fail "not stripped: $(file -b /usr/bin/lumetra)"
missing=$(ldd /usr/bin/lumetra | grep 'not found' || true)
[[ -z $missing ]] || fail "libraries missing:"$'\n'"$missing"

desktop=/usr/share/applications/lumetra.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $(command -v "${exec_line%% *}") == /usr/bin/lumetra ]] || fail "Exec=$exec_line is not the viewer"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 24 32 48 64 128 256; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  description=$(file -b "$png")
  [[ $description == "PNG image data, $size x $size, 8-bit/color RGBA, "* ]] || fail "$png: $description"
done
svg=/usr/share/icons/hicolor/scalable/apps/$icon.svg
[[ $(file -b --mime-type "$svg") == image/svg+xml ]] || fail "$svg: $(file -b "$svg")"

# The software centres' entry: valid, and naming the desktop entry, icon and program installed.
# Its id is "lumetra", not a reverse domain name: that finding alone is told to stay a note.
metainfo=/usr/share/metainfo/lumetra.metainfo.xml
appstreamcli validate --no-net --explain --override=cid-desktopapp-is-not-rdns=info "$metainfo" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate $metainfo"; }
python3 - "$metainfo" "$desktop" "$icon" "$version" <<'EOF'
import os, sys, xml.etree.ElementTree as ET
metainfo, desktop, icon, version = sys.argv[1:]
root = ET.parse(metainfo).getroot()
def text(path):
    node = root.find(path)
    return None if node is None else node.text
def attribute(path, name):
    node = root.find(path)
    return None if node is None else node.get(name)
checks = [
    ("id", text("id"), os.path.basename(desktop)[:-len(".desktop")]),
    ("launchable", text("launchable[@type='desktop-id']"), os.path.basename(desktop)),
    ("icon", text("icon[@type='stock']"), icon),
    ("provides binary", text("provides/binary"), "lumetra"),
    ("project_license", text("project_license"), "MIT"),
    ("release", attribute("releases/release", "version"), version),
    ("content rating", attribute("content_rating", "type"), "oars-1.1"),
]
for what, got, want in checks:
    if got != want:
        sys.exit("FAIL: %s in %s is %r, not %r" % (what, metainfo, got, want))
if not os.access("/usr/bin/" + text("provides/binary"), os.X_OK):
    sys.exit("FAIL: %s provides a binary that is not installed" % metainfo)
# A software centre shows a homepage or a screenshot that does not answer as broken.
for node in root.iter():
    if node.tag in ("url", "image") and "lumetra.example" in (node.text or ""):
        sys.exit("FAIL: %s points at a placeholder: %s" % (metainfo, node.text))
if not root.findall("releases/release/description/ul/li"):
    sys.exit("FAIL: %s: the release has no notes" % metainfo)
EOF
# AppStream's own pool, as a software centre reads it, finds the installed component (a cache of
# its own, so the machine's stays as it was).
mkdir -p "$work/appstream-cache"
timeout "$(scaled 120)" appstreamcli get --details --no-cache --cachepath "$work/appstream-cache" lumetra \
  >"$work/appstream-get.log" 2>&1 || true
grep -q '^Identifier: lumetra ' "$work/appstream-get.log" ||
  { cat "$work/appstream-get.log"; fail "appstreamcli get lumetra does not find the installed component"; }
sed -n "1,12s/^/appstream: /p" "$work/appstream-get.log"

[[ $(man -w lumetra) == /usr/share/man/man1/lumetra.1.gz ]] || fail "man -w lumetra: $(man -w lumetra)"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -Tutf8 -Z lumetra 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "man lumetra warns:"$'\n'"$man_warnings"

# --- The installed viewer, started as a desktop would: from /, with a bare environment --------
(cd / && exec env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LP_NUM_THREADS=0 lumetra) \
  >"$work/viewer.log" 2>&1 &
viewer=$!
window=
for _ in $(seq 1 "$(polls 10)"); do
  kill -0 "$viewer" 2>/dev/null || { cat "$work/viewer.log"; fail "lumetra ended before its window showed"; }
  window=$(xdotool search --onlyvisible --name '^Lumetra$' 2>/dev/null || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no visible window 'Lumetra' within $(scaled 10) s"
[[ $(wc -w <<<"$window") == 1 ]] || fail "more than one window 'Lumetra': $window"
[[ $(readlink "/proc/$viewer/exe") == /usr/bin/lumetra ]] ||
  fail "the window belongs to $(readlink "/proc/$viewer/exe"), not /usr/bin/lumetra"
# Docks match the window to the desktop entry by its class.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $wm_class == "$startup_class" ]] ||
  fail "window class '$wm_class' is not StartupWMClass '$startup_class' of the desktop entry"

# On X11 nothing of the Wayland side is mapped.
on_x11=$(grep -E '/(lumetra-wayland[^/]*|libwayland-[^/]*|libEGL[^/]*|libxkbcommon[^/]*|libdecor[^/]*|libcairo[^/]*|libpango[^/]*)$' \
  "/proc/$viewer/maps" | awk '{ print $6 }' | sort -u || true)
[[ -z $on_x11 ]] || fail "on X11 the viewer maps the Wayland side:"$'\n'"$on_x11"

"$send_wm_delete" "$window"
for _ in $(seq 1 "$(polls 10)"); do
  kill -0 "$viewer" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$viewer" 2>/dev/null && fail "lumetra still runs $(scaled 10) s after WM_DELETE_WINDOW"
status=0
wait "$viewer" || status=$?
viewer=
[[ $status == 0 ]] || { cat "$work/viewer.log"; fail "lumetra ended with status $status after close"; }

# --- The installed viewer on Wayland ---------------------------------------------------------
python3 "$(dirname "$0")/installed_on_wayland.py" /usr/bin/lumetra "/$modules/lumetra-wayland.so" ||
  fail "the installed viewer on Wayland"

# --- Removed ---------------------------------------------------------------------------------
"${apt[@]}" remove lumetra >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove"; }
installed=0
state=$(dpkg-query -W -f='${db:Status-Abbrev}' lumetra 2>/dev/null || true)
[[ $state != ii* && $state != rc* ]] || fail "lumetra still known to dpkg after removal: '$state'"
for f in "${files[@]}" usr/share/doc/lumetra; do
  [[ ! -e /$f ]] || fail "/$f is left after apt-get remove"
done
echo "installed, started, closed and removed $(basename "$deb")"
