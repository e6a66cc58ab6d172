#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# msi_install.sh WORK_DIR: takes lumetra-VERSION-x64.msi of the Windows build in WORK_DIR/build
# (windows_build.sh) where a user takes it. Its tables ask for a per-machine install into
# Program Files\Lumetra with a Start-menu shortcut carrying the icon; under Wine, in a prefix of
# its own on $DISPLAY, `msiexec /i /qn` installs the exe and readme there, the shortcut and the
# uninstall entry with the version and publisher; the installed exe has its version information
# and icon, opens its window "Lumetra" (whose window icon Wine takes from the exe) and ends with
# status 0 on Alt+F4; and `msiexec /x /qn` takes away every file and registry key it made. The
# installer is reproducible (made again, the same bytes, with the commit's time and a revision
# of its own), and the list of installed programs shows the size of its files.
set -euo pipefail
work=$(cd "$1" && pwd)
tests=$(cd "$(dirname "$0")" && pwd)
export tests
build=$work/build

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
source "$tests/../support/timeouts.sh"
source "$tests/wine_viewer.sh"

[[ -f $build/CMakeCache.txt ]] || fail "no Windows build in $build (windows_build.sh makes it)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
msi=$build/lumetra-$version-x64.msi
[[ -f $msi ]] || fail "no $(basename "$msi") in $build"
echo "package: $(basename "$msi")"
icons=$build/resources/icon

# --- Reproducible ------------------------------------------------------------------------------
cp "$msi" "$work/msi-first.msi"
rm "$msi"
cmake --build "$build" --target msi >"$work/msi-again.log" 2>&1 ||
  { cat "$work/msi-again.log"; fail "making the installer again"; }
cmp "$work/msi-first.msi" "$msi" || fail "the installer made again differs"
source_dir=$(sed -n 's/^Lumetra_SOURCE_DIR:STATIC=//p' "$build/CMakeCache.txt")
epoch=$(sed -n '1{/^[0-9][0-9]*$/p}' "$source_dir/packaging/source-date-epoch")
[[ -n $epoch ]] || epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
if [[ -n $epoch && -z ${SOURCE_DATE_EPOCH:-} ]]; then
  when=$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')
  for field in Created "Last saved"; do
    got=$(TZ=UTC msiinfo suminfo "$msi" | sed -n "s/^$field: //p")
    [[ $got == "$when" ]] || fail "the installer's $field is '$got', not the commit's '$when'"
  done
fi
revision=$(msiinfo suminfo "$msi" | sed -n 's/^Revision number (UUID): //p')
product=$(msiinfo export "$msi" Property | awk -F'\t' '$1 == "ProductCode" { print $2 }' | tr -d '\r')
[[ $revision =~ ^\{[0-9A-F-]{36}\}$ && $revision != "$product" ]] ||
  fail "the installer's revision '$revision' is no package code of its own"
echo "made again: the same $(stat -c %s "$msi") bytes, revision $revision"

# --- The installer's tables ----------------------------------------------------------------------
tables=$work/msi-tables
rm -rf "$tables"
mkdir -p "$tables"
for table in Property Directory Component Shortcut Icon; do
  msiinfo export "$msi" "$table" >"$tables/$table.idt" || fail "msiinfo export $table"
done
msiinfo suminfo "$msi" >"$tables/suminfo.txt"
msiinfo extract "$msi" Icon.lumetra.ico >"$tables/lumetra.ico" || fail "no icon stream in the installer"
cmp -s "$tables/lumetra.ico" "$icons/lumetra.ico" || fail "the installer's icon is not lumetra.ico"
python3 - "$tables" "$version" <<'PY'
import os, sys
tables, version = sys.argv[1:]
def rows(name):
    """The rows of an exported table (the first three lines are its header) as dicts."""
    lines = open(os.path.join(tables, name + ".idt"), encoding="utf-8").read().splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]
failures = []
def expect(what, got, want):
    if got != want:
        failures.append("%s is %r, not %r" % (what, got, want))
properties = {r["Property"]: r["Value"] for r in rows("Property")}
# ALLUSERS=1: per machine, so Program Files and the all-users Start menu.
for name, want in (("ALLUSERS", "1"), ("ProductName", "Lumetra"), ("ProductVersion", version),
                   ("Manufacturer", "The Lumetra developers"), ("ARPPRODUCTICON", "lumetra.ico")):
    expect("property " + name, properties.get(name), want)
directories = {r["Directory"]: r for r in rows("Directory")}
install = directories.get("INSTALLDIR", {})
expect("the install folder's parent", install.get("Directory_Parent"), "ProgramFiles64Folder")
expect("the install folder's name", install.get("DefaultDir"), "Lumetra")
for component in rows("Component"):
    # msidbComponentAttributes64bit: installed into the 64-bit view of the system.
    expect("64-bit flag of component " + component["Component"],
           int(component["Attributes"]) & 256, 256)
    expect("folder of component " + component["Component"], component["Directory_"], "INSTALLDIR")
shortcuts = rows("Shortcut")
expect("number of shortcuts", len(shortcuts), 1)
for shortcut in shortcuts:
    expect("shortcut folder", shortcut["Directory_"], "ProgramMenuFolder")
    expect("shortcut name", shortcut["Name"], "Lumetra")
    # Not advertised: the target is the installed exe itself, not a feature.
    expect("shortcut target", shortcut["Target"], "[#lumetra.exe]")
    expect("shortcut icon", shortcut["Icon_"], "lumetra.ico")
icons = [r["Name"] for r in rows("Icon")]
expect("icons", icons, ["lumetra.ico"])
summary = open(os.path.join(tables, "suminfo.txt"), encoding="utf-8").read()
if "Template: x64;1033" not in summary:
    failures.append("not an x64 package:\n" + summary)
for failure in failures:
    print("FAIL: " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY

# --- Installed under Wine --------------------------------------------------------------------
# A fresh prefix each time: what the uninstall leaves is measured against it. winemenubuilder
# would copy the shortcut into the desktop's own menus, outside the prefix.
export WINEPREFIX=$work/msi-wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# wineserver_gone: every process of the prefix has ended and its wineserver with them, which
# writes the registry files as it goes; within a deadline, as the last program's end can take
# long on a busy machine.
wineserver_gone() {
  local status=0
  timeout "$(scaled 60)" wineserver -w || status=$?
  # Only the deadline is a failure: -w also ends with an error when no server was left to wait for.
  [[ $status != 124 ]] || fail "the prefix's wineserver was still running after $(scaled 60) s"
}
# A wineserver left from an earlier run keeps serving the prefix's path, and a new folder there
# may even get the old one's inode: it goes before the prefix is made again.
if [[ -d $WINEPREFIX ]]; then
  timeout "$(scaled 20)" wineserver -k 2>/dev/null || true
  wineserver_gone
fi
rm -rf "$WINEPREFIX"
viewer=
cleanup() {
  if [[ -n $viewer ]]; then kill "$viewer" 2>/dev/null || true; fi
  timeout "$(scaled 20)" wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
timeout "$(scaled 120)" wineboot -i >"$work/msi-wineboot.log" 2>&1 || { cat "$work/msi-wineboot.log"; fail "wineboot"; }
wineserver_gone
drive=$WINEPREFIX/drive_c
snapshot() {
  (cd "$drive" && find . | LC_ALL=C sort) >"$work/msi-files-$1.txt"
  cp "$WINEPREFIX/system.reg" "$work/msi-system-$1.reg"
  cp "$WINEPREFIX/user.reg" "$work/msi-user-$1.reg"
}
snapshot before

timeout "$(scaled 120)" wine msiexec /i "$msi" /qn >"$work/msi-install.log" 2>&1 ||
  { cat "$work/msi-install.log"; fail "msiexec /i $(basename "$msi") /qn"; }
wineserver_gone
snapshot installed

installed="$drive/Program Files/Lumetra"
for file in lumetra.exe readme.txt notices.txt; do
  cmp -s "$installed/$file" "$build/packaging/msi/$file" ||
    fail "Program Files/Lumetra/$file is missing or not the packaged one"
done
python3 "$tests/windows_notices.py" "$installed/notices.txt" "$installed/lumetra.exe" "$tests/../.." ||
  fail "the installed notices.txt"
# The installed readme tells how the installer's copy is started and removed, not the zip's way.
python3 - "$installed/readme.txt" <<'PY' || fail "the installed readme.txt"
import sys
flat = " ".join(open(sys.argv[1], encoding="ascii").read().split())
for said in ("Settings > Apps", "msiexec /x", "Start menu"):
    if said not in flat:
        sys.exit("FAIL: the installed readme.txt does not say %r" % said)
for unsaid in ("needs no installation", "delete the folder"):
    if unsaid in flat:
        sys.exit("FAIL: the installed readme.txt says %r, true of the zip only" % unsaid)
PY
added=$(comm -13 "$work/msi-files-before.txt" "$work/msi-files-installed.txt")
echo "installed:"$'\n'"$added"
# Wine resolves the per-machine ProgramMenuFolder to the user's Start menu; Windows to the
# all-users one. Either is a Start menu.
shortcuts=$(grep -E '/Start Menu/Programs/Lumetra\.lnk$' <<<"$added" || true)
[[ $(wc -l <<<"$shortcuts") == 1 && -n $shortcuts ]] || fail "no single Start-menu shortcut Lumetra.lnk"
# The link names the installed exe (as UTF-16 or as ANSI text, as Windows writes either).
python3 - "$drive/$shortcuts" <<'PY' || fail "the shortcut does not lead to the installed exe"
import sys
data = open(sys.argv[1], "rb").read()
target = "Program Files\\Lumetra\\lumetra.exe"
sys.exit(0 if target.encode("utf-16-le") in data or target.encode("ascii") in data else 1)
PY

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
timeout "$(scaled 60)" wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' >"$work/msi-uninstall.txt" || true
installed_dir=$installed python3 - "$work/msi-uninstall.txt" "$version" <<'PY' || fail "the uninstall entry"
import os, re, sys
text, version = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2]
entries = {}
for block in re.split(r"\n(?=HKEY_)", text):
    values = dict(re.findall(r"^[ \t]+(\S+)[ \t]+REG_\w+[ \t]*(.*?)[ \t]*$", block, re.M))
    if values.get("DisplayName") == "Lumetra":
        entries[block.splitlines()[0]] = values
if len(entries) != 1:
    sys.exit("FAIL: %d uninstall entries named Lumetra:\n%s" % (len(entries), text))
(key, values), = entries.items()
for name, want in (("DisplayVersion", version), ("Publisher", "The Lumetra developers")):
    if values.get(name) != want:
        sys.exit("FAIL: %s of %s is %r, not %r" % (name, key, values.get(name), want))
# The size the list shows, in KiB: that of the installed files.
installed = os.path.join(os.environ["installed_dir"])
kib = (sum(os.path.getsize(os.path.join(installed, f)) for f in os.listdir(installed)) + 1023) // 1024
size = int(values.get("EstimatedSize", "0"), 0)
if size != kib:
    sys.exit("FAIL: EstimatedSize of %s is %d KiB, not the installed files' %d" % (key, size, kib))
if "/X{" not in values.get("UninstallString", "").upper():
    sys.exit("FAIL: %s has no msiexec /x UninstallString" % key)
print("uninstall entry: %s, %s %s by %s" % (key, values["DisplayName"], values["DisplayVersion"],
                                           values["Publisher"]))
PY

python3 "$tests/windows_resources.py" "$installed/lumetra.exe" "$icons" "$version" ||
  fail "the installed exe's resources"

# --- The installed viewer --------------------------------------------------------------------
start_viewer "$installed" 'C:\Program Files\Lumetra\lumetra.exe' "$work/msi-wine.log"
# Wine hands the window class's icons, loaded from the exe, to X as _NET_WM_ICON.
xprop -id "$window" -notype -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON >"$work/msi-net-wm-icon.txt"
python3 - "$work/msi-net-wm-icon.txt" "$icons" <<'PY' || fail "the window's icon"
import os, sys
sys.path.insert(0, os.environ["tests"])
from icon_pictures import decode_png
text, icons = open(sys.argv[1]).read(), sys.argv[2]
values = [int(v) for v in text.split("=", 1)[1].split(",")] if "=" in text else []
pos, sizes = 0, []
while pos + 2 <= len(values):
    width, height = values[pos:pos + 2]
    pixels = values[pos + 2:pos + 2 + width * height]
    pos += 2 + width * height
    sizes.append(width)
    _, _, rgba = decode_png(os.path.join(icons, "lumetra-%d.png" % width))
    expected = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                for i in range(0, len(rgba), 4)]
    if (width, height) != (width, width) or pixels != expected:
        sys.exit("FAIL: the %d x %d window icon is not lumetra-%d.png" % (width, height, width))
if sorted(sizes) != [16, 32]:
    sys.exit("FAIL: window icon sizes %s, not 16 and 32" % sizes)
print("window icon: %s pixels, the exe's pictures" % sizes)
PY
close_viewer "$work/msi-wine.log"

# --- Uninstalled -------------------------------------------------------------------------------
timeout "$(scaled 120)" wine msiexec /x "$msi" /qn >"$work/msi-uninstall.log" 2>&1 ||
  { cat "$work/msi-uninstall.log"; fail "msiexec /x $(basename "$msi") /qn"; }
wineserver_gone
snapshot removed

# Only Windows Installer's own cache folder may stay, empty.
left=$(comm -13 "$work/msi-files-before.txt" "$work/msi-files-removed.txt" | grep -vxF './windows/Installer' || true)
[[ -z $left ]] || fail "files left after msiexec /x:"$'\n'"$left"
[[ -z $(ls -A "$drive/windows/Installer" 2>/dev/null) ]] ||
  fail "windows/Installer keeps: $(ls -A "$drive/windows/Installer")"
# Of the keys the install made, only Windows Installer's own empty roots may stay: none named
# after the product, its upgrade code or a component (GUIDs, plain or packed into 32 digits).
# keys_left HIVE: the keys of HIVE's copy after the removal that the install left behind.
keys_left() {
  local gained
  gained=$(python3 "$tests/wine_registry.py" "$work/msi-$1-before.reg" "$work/msi-$1-removed.reg")
  grep -vE '^Software\\\\(Classes\\\\Installer|Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer)(\\\\[^ ]+)* \(empty\)$' <<<"$gained" || true
  grep -E '[0-9A-Fa-f]{32}|[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-' <<<"$gained" || true
}
# The registry files are the wineserver's to write: read again, within a deadline, until they
# hold none of those keys.
for _ in $(seq 1 "$(polls 30)"); do
  [[ -z $(keys_left system)$(keys_left user) ]] && break
  sleep 0.1
  snapshot removed
done
for hive in system user; do
  left=$(keys_left "$hive")
  [[ -z $left ]] || fail "$hive.reg keys left after msiexec /x:"$'\n'"$left"
done
timeout "$(scaled 60)" wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' >"$work/msi-uninstall-after.txt" || true
! grep -q 'DisplayName.*Lumetra' "$work/msi-uninstall-after.txt" || fail "the uninstall entry stays after msiexec /x"
echo "installed, started, closed and removed $(basename "$msi") under Wine"
