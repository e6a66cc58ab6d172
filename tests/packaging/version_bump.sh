#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# version_bump.sh SOURCE_DIR: a release's bump, made in a copy of the sources as CONTRIBUTING.md
# says (the version in project(VERSION), the day in LUMETRA_RELEASE_DATE, an entry at the top of
# NEWS.md), changes every place the version is shown: afterwards `git grep` finds the old version
# in NEWS.md alone, a configured tree (Linux and Windows) names it nowhere, and the man page, the
# AppStream metadata, --version's compile definition, the Windows manifest and the version
# resource name the new one. Configure stops when NEWS.md's newest entry names another version
# or another day.
set -euo pipefail
source_dir=$(cd "$1" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir -p "$src"
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
  tar -C "$src" -xf -
git -C "$src" init -q
git -C "$src" add -A
git -C "$src" -c user.name=Lumetra -c user.email=dev@lumetra.example commit -q -m "Before"

old=$(sed -n 's/^project(Lumetra VERSION \([0-9]*\.[0-9]*\.[0-9]*\) .*/\1/p' "$src/CMakeLists.txt")
old_date=$(sed -n 's/^set(LUMETRA_RELEASE_DATE \([0-9-]*\))$/\1/p' "$src/CMakeLists.txt")
[[ $old =~ ^([0-9]+)\.([0-9]+)\.[0-9]+$ && -n $old_date ]] ||
  fail "no version or release date found in CMakeLists.txt: '$old' '$old_date'"
new="${BASH_REMATCH[1]}.$((BASH_REMATCH[2] + 1)).0"
new_date=2031-07-15
echo "bump: $old ($old_date) to $new ($new_date)"

sed -i "s/^project(Lumetra VERSION $old /project(Lumetra VERSION $new /" "$src/CMakeLists.txt"
sed -i "s/^set(LUMETRA_RELEASE_DATE $old_date)$/set(LUMETRA_RELEASE_DATE $new_date)/" \
  "$src/CMakeLists.txt"
news_entry() { # VERSION DATE: NEWS.md with a new entry above the newest
  awk -v heading="## $1 ($2)" '
    !done && /^## / { print heading; print ""; print "- A release made by the bump test."; print ""; done = 1 }
    { print }' "$src/NEWS.md.before"
}
cp "$src/NEWS.md" "$src/NEWS.md.before"

# --- NEWS.md's newest entry, as configure checks it ---------------------------------------
configure() { # NAME: configures the Linux viewer of $src in $work/NAME; its output in NAME.log
  cmake -S "$src" -B "$work/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETRA_BUILD_TESTS=OFF \
    -DLUMETRA_BUILD_BENCHMARKS=OFF >"$work/$1.log" 2>&1
}
cases=(
  "no entry for the new version|$(cp "$src/NEWS.md.before" /dev/stdout)|fails"
  "the entry names the old day|$(news_entry "$new" "$old_date")|fails"
  "the entry names another version|$(news_entry "$new.1" "$new_date")|fails"
  "the entry names both|$(news_entry "$new" "$new_date")|passes"
)
n=0
for case in "${cases[@]}"; do
  IFS='|' read -r what news outcome <<<"${case//$'\n'/$'\x1f'}"
  news=${news//$'\x1f'/$'\n'}
  printf '%s\n' "$news" >"$src/NEWS.md"
  n=$((n + 1))
  if configure "news$n"; then result=passes; else result=fails; fi
  [[ $result == "$outcome" ]] || { cat "$work/news$n.log"; fail "configure $result when $what"; }
  if [[ $outcome == fails ]]; then
    grep -q "NEWS.md's newest entry" "$work/news$n.log" ||
      { cat "$work/news$n.log"; fail "configure fails, but not for NEWS.md, when $what"; }
  fi
  echo "configure $result when $what"
done
linux=$work/news$n
rm "$src/NEWS.md.before"
git -C "$src" add -A

# --- Nothing names the old version but NEWS.md --------------------------------------------
# The old version as a number of its own, also as the start of a four-part Windows version, but
# not as the end of a longer number.
pattern="(?<![0-9.])${old//./\\.}(?![0-9])"
left=$(git -C "$src" grep -n -P -e "$pattern" -- ':!NEWS.md' || true)
[[ -z $left ]] || fail "after the bump the old version is still written in:"$'\n'"$left"

if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  windows=$work/windows
  cmake -S "$src" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETRA_BUILD_TESTS=OFF -DLUMETRA_BUILD_BENCHMARKS=OFF \
    >"$work/windows.log" 2>&1 || { cat "$work/windows.log"; fail "configure the Windows build"; }
  grep -q "version=\"$new.0\"" "$windows/platform/win32/lumetra.manifest" ||
    fail "the Windows manifest does not name $new.0: $(grep assemblyIdentity "$windows/platform/win32/lumetra.manifest")"
  grep -q "\"$new.0\"" "$windows/platform/win32/LumetraVersion.h" ||
    fail "LumetraVersion.h does not name $new.0"
else
  echo "no mingw-w64: the Windows build's files are not checked"
  windows=
fi
named=$(grep -rlI -P -e "$pattern" "$linux" $windows --exclude=CMakeConfigureLog.yaml \
  --exclude='*.log' || true)
[[ -z $named ]] || fail "configured files name the old version $old:"$'\n'"$named"

# --- What shows the version names the new one --------------------------------------------
cmake --build "$linux" --target lumetra_package_files >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "building the package files"; }
grep -q "^\.TH LUMETRA 1 $new_date \"Lumetra $new\"" "$linux/packaging/lumetra.1" ||
  fail "man page: $(head -1 "$linux/packaging/lumetra.1")"
newest=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$linux/packaging/lumetra.metainfo.xml")
[[ $newest == "<release version=\"$new\" date=\"$new_date\"" ]] || fail "AppStream's newest: $newest"
grep -rqF "LUMETRA_VERSION=\\\"$new\\\"" "$linux/window" ||
  fail "--version is not compiled with $new"
echo "after the bump, only NEWS.md names $old"
