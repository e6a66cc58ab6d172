#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# zip_contents.sh WORK_DIR: makes the zip of the Windows build in WORK_DIR/build (windows_build.sh)
# with cpack and checks what a user unpacks: lumetra.exe, readme.txt and notices.txt (the notices
# of the runtime linked into the exe) and nothing else, an exe
# for the GUI subsystem without debug sections that imports only DLLs every Windows has, with its
# version information and icon, and that the unpacked exe, run under Wine on $DISPLAY, opens its
# window "Lumetra" and ends with status 0 when the window is closed with Alt+F4.
set -euo pipefail
source "$(dirname "$0")/../support/timeouts.sh"
work=$(cd "$1" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$tests/wine_viewer.sh"

# --- The zip as cpack makes it -----------------------------------------------------------------
build=$work/build
[[ -f $build/CMakeCache.txt ]] || fail "no Windows build in $build (windows_build.sh makes it)"
rm -rf "$work/out"
(cd "$build" && cpack -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$work/out/lumetra-$version-win64.zip
[[ -f $zip ]] || fail "no $(basename "$zip") in: $(ls "$work/out")"
echo "package: $(basename "$zip")"

top=lumetra-$version-win64
entries=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
expected=$(printf '%s\n' "$top/lumetra.exe" "$top/notices.txt" "$top/readme.txt")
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
# What is true of an unpacked folder, and nothing of the installer's.
flat = b" ".join(text.split())
for said in (b"needs no installation", b"delete the folder that holds lumetra.exe"):
    if said not in flat:
        sys.exit("FAIL: the zip's readme.txt does not say %r" % said)
if b"msiexec" in flat or b"Settings > Apps" in flat:
    sys.exit("FAIL: the zip's readme.txt speaks of the installer")
EOF

exe=$unpacked/lumetra.exe
python3 "$tests/windows_notices.py" "$unpacked/notices.txt" "$exe" "$tests/../.." ||
  fail "the zip's notices.txt"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" ||
  fail "not a GUI exe: $(grep '^Subsystem' <<<"$headers")"
sections=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
debug_sections=$(grep '^\.debug' <<<"$sections" || true)
[[ -z $debug_sections ]] || fail "the packaged exe keeps debug sections:"$'\n'"$debug_sections"
# Explorer shows the exe with the icon of its resources.
grep -Fxq .rsrc <<<"$sections" || fail "the packaged exe has no resources (icon)"
python3 "$tests/windows_resources.py" "$exe" "$build/resources/icon" "$version" ||
  fail "the packaged exe's resources"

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
viewer=
trap 'if [[ -n $viewer ]]; then kill "$viewer" 2>/dev/null || true; fi; timeout "$(scaled 20)" wineserver -k 2>/dev/null || true' EXIT
start_viewer "$unpacked" lumetra.exe "$work/wine.log"
close_viewer "$work/wine.log"
echo "unpacked, started under Wine and closed $(basename "$zip")"
