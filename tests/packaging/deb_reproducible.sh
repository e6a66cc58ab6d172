#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deb_reproducible.sh SOURCE_DIR: the .deb comes out the same, byte for byte, from two checkouts
# of one commit in two different folders, each built from scratch with the `viewer` preset and
# `--target package`; every file in it carries the commit's time, and no byte of it names either
# folder.
set -euo pipefail
source_dir=$(cd "$1" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH
# A commit time unlike the release date and unlike today.
commit_time=1767268800 # 2026-01-01 12:00 UTC

checkouts=("$work/first/src" "$work/second/a/longer/path/lumetra")
for src in "${checkouts[@]}"; do
  mkdir -p "$src"
  tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
    tar -C "$src" -xf -
  git -C "$src" init -q
  git -C "$src" add -A
  GIT_AUTHOR_DATE=@$commit_time GIT_COMMITTER_DATE=@$commit_time \
    git -C "$src" -c user.name=Lumetra -c user.email=dev@lumetra.example commit -q -m "A release"
done

debs=()
for src in "${checkouts[@]}"; do
  (cd "$src" && cmake --preset viewer && cmake --build --preset viewer -j4 --target package) \
    >"$src.log" 2>&1 || { cat "$src.log"; fail "packaging in $src"; }
  found=("$src"/build/viewer/lumetra_*.deb)
  [[ ${#found[@]} == 1 && -f ${found[0]} ]] || fail "no single .deb in $src/build/viewer"
  debs+=("${found[0]}")
done

if ! cmp "${debs[0]}" "${debs[1]}"; then
  for deb in "${debs[@]}"; do dpkg-deb -c "$deb" >"$deb.contents"; done
  diff "${debs[0]}.contents" "${debs[1]}.contents" || true
  fail "the two packages differ"
fi
echo "the same $(stat -c %s "${debs[0]}") bytes from both checkouts:" \
  "$(sha256sum <"${debs[0]}" | cut -c1-16)"

times=$(TZ=UTC dpkg-deb -c "${debs[0]}" | awk '{ print $4, $5 }' | sort -u)
[[ $times == "2026-01-01 12:00" ]] || fail "file times in the .deb are not the commit's: $times"

mkdir "$work/unpacked"
dpkg-deb -R "${debs[0]}" "$work/unpacked"
named=$(grep -rlaF -e "$work" -e "$source_dir" "$work/unpacked" || true)
[[ -z $named ]] || fail "files in the .deb name a build folder: $named"
