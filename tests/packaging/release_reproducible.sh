#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# release_reproducible.sh SOURCE_DIR: the release's sources and packages come out the same, byte for
# byte, however and wherever they are built. A checkout of one commit, made and built from
# scratch under umask 077 with the `viewer` preset, gives the .deb and the release tarball
# (`--target dist`); the tarball holds the committed files alone, each with the commit's time, and
# a clone of the commit made elsewhere gives the same tarball. Unpacked in another folder under
# umask 022 (no git there), the tarball builds and packages: the same .deb, every folder in it
# 0755, every file the commit's time, and no byte of it names a build folder.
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

build_package() { # SOURCE_TREE [TARGET...]: the viewer preset from scratch, then the targets
  local src=$1
  shift
  local targets=(--target package "$@")
  (cd "$src" && cmake --preset viewer && cmake --build --preset viewer -j4 "${targets[@]}") \
    >"$src.log" 2>&1 || { cat "$src.log"; fail "packaging in $src"; }
}

one() { # GLOB...: the one file the glob names
  [[ $# == 1 && -f $1 ]] || fail "expected one file, got: $*"
  echo "$1"
}

# The first checkout as a user with umask 077 makes it: every file 0600, every folder 0700.
first=$work/first/src
(
  umask 077
  mkdir -p "$first"
  tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
    tar -C "$first" --no-same-permissions -xf -
  git -C "$first" init -q
  git -C "$first" add -A
  GIT_AUTHOR_DATE=@$commit_time GIT_COMMITTER_DATE=@$commit_time \
    git -C "$first" -c user.name=Lumetra -c user.email=dev@lumetra.example commit -q -m "A release"
  [[ $(stat -c %a "$first/CMakeLists.txt") == 600 ]] || fail "the umask-077 checkout is not 0600"
  build_package "$first" dist
)
deb=$(one "$first"/build/viewer/lumetra_*.deb)
tarball=$(one "$first"/build/viewer/lumetra-*.tar.gz)
name=$(basename "$tarball" .tar.gz)

# --- The release tarball ----------------------------------------------------------------------
tar -tzf "$tarball" >"$work/tarball.list"
grep -v "^$name/" "$work/tarball.list" && fail "entries of $(basename "$tarball") outside $name/"
expected=$(git -C "$first" ls-files | sort)
actual=$(sed -n "s|^$name/||p" "$work/tarball.list" | grep -v '/$' | grep -v '^$' | sort)
[[ $actual == "$expected" ]] ||
  fail "the tarball is not the committed files:$(diff <(echo "$expected") <(echo "$actual") | head -20)"
times=$(TZ=UTC tar -tvzf "$tarball" | awk '{ print $4, $5 }' | sort -u)
[[ $times == "2026-01-01 12:00" ]] || fail "times in the tarball are not the commit's: $times"
modes=$(tar -tvzf "$tarball" | awk '{ print $1 }' | sort -u | tr '\n' ' ')
[[ $modes == "-rw-r--r-- -rwxr-xr-x drwxr-xr-x " ]] || fail "modes in the tarball: $modes"

clone=$work/elsewhere/clone
git clone -q "$first" "$clone"
(cd "$clone" && cmake --preset viewer && cmake --build --preset viewer --target dist) \
  >"$clone.log" 2>&1 || { cat "$clone.log"; fail "--target dist in a clone"; }
cmp "$tarball" "$(one "$clone"/build/viewer/lumetra-*.tar.gz)" ||
  fail "two clones of one commit give different tarballs"
echo "the same tarball from two clones: $(stat -c %s "$tarball") bytes," \
  "$(sha256sum <"$tarball" | cut -c1-16)"

# --- The tarball, unpacked, builds the same package ----------------------------------------
second=$work/second/a/longer/path
mkdir -p "$second"
tar -C "$second" -xzf "$tarball"
[[ ! -e $second/$name/.git ]] || fail "the tarball holds .git"
build_package "$second/$name"
deb2=$(one "$second/$name"/build/viewer/lumetra_*.deb)

if ! cmp "$deb" "$deb2"; then
  for d in "$deb" "$deb2"; do dpkg-deb -c "$d" >"$d.contents"; done
  diff "$deb.contents" "$deb2.contents" || true
  fail "the two packages differ"
fi
echo "the same .deb from the checkout under umask 077 and the unpacked tarball:" \
  "$(stat -c %s "$deb") bytes, $(sha256sum <"$deb" | cut -c1-16)"

TZ=UTC dpkg-deb -c "$deb" >"$work/contents"
times=$(awk '{ print $4, $5 }' "$work/contents" | sort -u)
[[ $times == "2026-01-01 12:00" ]] || fail "file times in the .deb are not the commit's: $times"
folders=$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }' "$work/contents")
[[ -z $folders ]] || fail "folders in the .deb that are not 0755:"$'\n'"$folders"

mkdir "$work/unpacked"
dpkg-deb -R "$deb" "$work/unpacked"
named=$(grep -rlaF -e "$work" -e "$source_dir" "$work/unpacked" || true)
[[ -z $named ]] || fail "files in the .deb name a build folder: $named"
