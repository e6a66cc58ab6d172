#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hardening.sh FILE...: the viewer and its modules are hardened as Debian's own packages are:
# hardening-check (devscripts) finds everything that dpkg-buildflags' flags give: a stack
# protector, fortified libc calls, read-only relocations bound at start, and for the program a
# position-independent executable. Debian 12's flags give no control-flow protection on amd64
# (and its C runtime is not marked for it), so that is not asked for; stack-clash protection,
# which they do not give either, hardening-check reports as unknown without failing.
set -euo pipefail
status=0
for file in "$@"; do
  if ! hardening-check --nocfprotection "$file"; then
    echo "FAIL: $file lacks a hardening feature" >&2
    status=1
  fi
done
exit $status
