# SPDX-License-Identifier: MIT
# Sourced by the tests of the Windows packages, which define fail() and source
# tests/support/timeouts.sh: the viewer under Wine on $DISPLAY, in the prefix $WINEPREFIX.

# start_viewer DIR EXE LOG: starts EXE under Wine in the folder DIR, its output to LOG; sets
# viewer (the process) and window (its visible window "Lumetra", within 30 s stretched).
start_viewer() {
  local dir=$1 exe=$2 log=$3
  (cd "$dir" && exec timeout "$(scaled 60)" wine "$exe") >"$log" 2>&1 &
  viewer=$!
  window=
  for _ in $(seq 1 "$(polls 30)"); do
    kill -0 "$viewer" 2>/dev/null || { cat "$log"; fail "$exe ended before its window showed"; }
    window=$(xdotool search --onlyvisible --name '^Lumetra$' 2>/dev/null | head -n1 || true)
    [[ -n $window ]] && return 0
    sleep 0.1
  done
  fail "no visible window 'Lumetra' within $(scaled 30) s"
}

# close_viewer LOG: Alt+F4 to the window of start_viewer; the viewer must end with status 0.
close_viewer() {
  local log=$1 status=0
  # Without a window manager the window takes the focus only when asked to.
  xdotool windowfocus --sync "$window"
  xdotool key alt+F4
  wait "$viewer" || status=$?
  viewer=
  [[ $status == 0 ]] || { cat "$log"; fail "the viewer ended with status $status after Alt+F4"; }
}
