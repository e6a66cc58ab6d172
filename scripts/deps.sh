#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Lumetra needs and that are not installed yet.
#
#   scripts/deps.sh run     what building and starting the viewer needs (scripts/packages/run.list)
#   scripts/deps.sh web     what building and serving the page needs (scripts/packages/web.list)
#   scripts/deps.sh [test]  that and what the tests need (every scripts/packages/*.list)
#
# Each list is one group of packages, one package a line, `#` starts a comment. A new group is a
# new file there: test groups are named test-*.list. A package written `?name` is optional: where
# it cannot be installed (a distribution without it), a line says so and the tests that need it
# skip, where any other package that cannot be installed fails the command.
set -euo pipefail
here=$(dirname "$0")

case "${1:-test}" in
  run) lists=("$here/packages/run.list") ;;
  web) lists=("$here/packages/web.list") ;;
  test) lists=("$here"/packages/*.list) ;;
  *)
    echo "usage: $0 [run|web|test]" >&2
    exit 2
    ;;
esac

packages=()
optional=()
required=()
for list in "${lists[@]}"; do
  while read -r line || [[ -n "$line" ]]; do
    line=${line%%#*}
    for package in $line; do
      if [[ $package == '?'* ]]; then
        package=${package#\?}
        optional+=("$package")
      else
        required+=("$package")
      fi
      packages+=("$package")
    done
  done <"$list"
done

# dpkg first: when everything is installed already, apt (root, the network, its lock) is not
# needed at all.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
missing_optional=()
for package in "${packages[@]}"; do
  grep -Fxq "$package ii " <<<"$installed" && continue
  # Optional where no list needs it.
  if [[ " ${optional[*]} " == *" $package "* && " ${required[*]} " != *" $package "* ]]; then
    missing_optional+=("$package")
  else
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} == 0 && ${#missing_optional[@]} == 0 ]]; then exit 0; fi
echo "Installing $((${#missing[@]} + ${#missing_optional[@]})) of ${#packages[@]} packages:" \
  "${missing[*]}" "${missing_optional[*]}"

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt at work (an unattended upgrade, say) holds the lock: wait for it, but not forever.
lock_timeout=(-o "DPkg::Lock::Timeout=${LUMETRA_APT_LOCK_TIMEOUT:-600}")
if [[ "${LUMETRA_SKIP_APT_UPDATE:-}" != 1 ]]; then "${sudo[@]}" apt-get "${lock_timeout[@]}" update; fi
if [[ ${#missing[@]} != 0 ]]; then
  "${sudo[@]}" apt-get "${lock_timeout[@]}" install -y "${missing[@]}"
fi
# The optional ones together, and one by one where that fails, so that one the distribution does
# not have leaves the others installed.
if [[ ${#missing_optional[@]} != 0 ]] &&
  ! "${sudo[@]}" apt-get "${lock_timeout[@]}" install -y "${missing_optional[@]}"; then
  for package in "${missing_optional[@]}"; do
    "${sudo[@]}" apt-get "${lock_timeout[@]}" install -y "$package" ||
      echo "$0: the optional package $package cannot be installed here: its tests will skip" >&2
  done
fi
