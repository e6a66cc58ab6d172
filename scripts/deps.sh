#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Lumetra needs and that are not installed yet.
#
#   scripts/deps.sh run     what building and starting the viewer needs (scripts/packages/run.list)
#   scripts/deps.sh web     what building and serving the page needs (scripts/packages/web.list)
#   scripts/deps.sh [test]  that and what the tests need (every scripts/packages/*.list)
#
# Each list is one group of packages, one package a line, `#` starts a comment. A new group is a
# new file there: test groups are named test-*.list.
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
for list in "${lists[@]}"; do
  while read -r line || [[ -n "$line" ]]; do
    line=${line%%#*}
    for package in $line; do packages+=("$package"); done
  done <"$list"
done

# dpkg first: when everything is installed already, apt (root, the network, its lock) is not
# needed at all.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  grep -Fxq "$package ii " <<<"$installed" || missing+=("$package")
done
if [[ ${#missing[@]} == 0 ]]; then exit 0; fi
echo "Installing ${#missing[@]} of ${#packages[@]} packages: ${missing[*]}"

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt at work (an unattended upgrade, say) holds the lock: wait for it, but not forever.
lock_timeout=(-o "DPkg::Lock::Timeout=${LUMETRA_APT_LOCK_TIMEOUT:-600}")
if [[ "${LUMETRA_SKIP_APT_UPDATE:-}" != 1 ]]; then "${sudo[@]}" apt-get "${lock_timeout[@]}" update; fi
"${sudo[@]}" apt-get "${lock_timeout[@]}" install -y "${missing[@]}"
