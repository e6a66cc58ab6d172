#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zip_contents.sh SOURCE_DIR WORK_DIR: cross-builds the Windows viewer (preset `windows`) in
# WORK_DIR, makes its zip with cpack and checks what a user unpacks: lumetra.exe and readme.txt
# and nothing else, an exe for the GUI subsystem without debug sections that imports only DLLs
# every Windows has, and that the unpacked exe, run under Wine on $DISPLAY, opens its window
# "Lumetra" and ends with status 0 when the window is closed with Alt+F4.
set -euo pipefail
source "$(dirname "$0")/../support/timeouts.sh"
source=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- The zip as cpack makes it -----------------------------------------------------------------
build=$work/build
cmake --preset windows -S "$source" -B "$build" -DLUMETRA_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configuring the Windows build"; }
cmake --build "$build" -j4 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "Windows build"; }
rm -rf "$work/out"
(cd "$build" && cpack -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$work/out/lumetra-$version-win64.zip
[[ -f $zip ]] || fail "no $(basename "$zip") in: $(ls "$work/out")"
echo "package: $(basename "$zip")"

top=lumetra-$version-win64
entries=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected=$(printf '%s\n' "$top/lumetra.exe" "$top/readme.txt")
[[ $entries == "$expected" ]] || fail "zip entries:"$'\n'"$entries"$'\n'"expected:"$'\n'"$expected"

rm -rf "$work/unpacked"
python3 -m zipfile -e "$zip" "$work/unpacked"
unpacked=$work/unpacked/$top

# The readme is for Notepad: CRLF line ends, the version filled in.
python3 - "$unpacked/readme.txt" "$version" <<'EOF'
import sys
text = open(sys.argv[1], "rb").read()
lines = text.split(b"\r\n")
if any(b"\n" in line or b"\r" in line for line in lines) or not text.endswith(b"\r\n"):
    sys.exit("FAIL: readme.txt does not end every line with CRLF")
if not lines[0].startswith(b"Lumetra " + sys.argv[2].encode() + b" "):
    sys.exit("FAIL: readme.txt starts with %r, not the version %s" % (lines[0], sys.argv[2]))
if b"@" in text:
    sys.exit("FAIL: readme.txt holds an unreplaced @VARIABLE@")
EOF

exe=$unpacked/lumetra.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" ||
  fail "not a GUI exe: $(grep '^Subsystem' <<<"$headers")"
sections=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
debug_sections=$(grep '^\.debug' <<<"$sections" || true)
[[ -z $debug_sections ]] || fail "the packaged exe keeps debug sections:"$'\n'"$debug_sections"
# Explorer shows the exe with the icon of its resources.
grep -Fxq .rsrc <<<"$sections" || fail "the packaged exe has no resources (icon)"

# Only DLLs of Windows itself: the exe must run from the unpacked folder on a bare system.
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports: $(tr '\n' ' ' <<<"$imports")"
foreign=$(grep -Ev '^(kernel32|user32|gdi32|opengl32|glu32|msvcrt|ucrtbase)\.dll$|^api-ms-win-crt-[a-z0-9-]+\.dll$' \
  <<<"$imports" || true)
[[ -z $foreign ]] || fail "imports DLLs that Windows does not ship:"$'\n'"$foreign"
for needed in kernel32 user32 gdi32 opengl32 glu32; do
  grep -Fxq "$needed.dll" <<<"$imports" || fail "does not import $needed.dll"
done

# --- The unpacked exe under Wine ---------------------------------------------------------------
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  timeout "$(scaled 120)" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot"; }
  timeout "$(scaled 60)" wineserver -w
fi
(cd "$unpacked" && exec timeout "$(scaled 60)" wine lumetra.exe) >"$work/wine.log" 2>&1 &
viewer=$!
trap 'kill "$viewer" 2>/dev/null || true; timeout 20 wineserver -k 2>/dev/null || true' EXIT
window=
for _ in $(seq 1 "$(polls 30)"); do
  kill -0 "$viewer" 2>/dev/null || { cat "$work/wine.log"; fail "lumetra.exe ended before its window showed"; }
  window=$(xdotool search --onlyvisible --name '^Lumetra$' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "no visible window 'Lumetra' within $(scaled 30) s"
# Without a window manager the window takes the focus only when asked to.
xdotool windowfocus --sync "$window"
xdotool key alt+F4
status=0
wait "$viewer" || status=$?
[[ $status == 0 ]] || { cat "$work/wine.log"; fail "lumetra.exe ended with status $status after Alt+F4"; }
echo "unpacked, started under Wine and closed $(basename "$zip")"
