# SPDX-License-Identifier: MIT
# Sourced by the shell tests: deadlines stretched like every deadline of the tests, by the build
# configuration's factor and the machine's (see cmake/TestTimeouts.cmake).

# scaled SECONDS: SECONDS stretched, rounded up to whole seconds.
scaled() {
  awk -v s="$1" -v c="${LUMETRA_CONFIGURATION_TIMEOUT_SCALE:-1}" \
    -v m="${LUMETRA_TEST_TIMEOUT_SCALE:-1}" \
    'BEGIN { t = s * c * m; r = int(t); if (r < t) r++; print r }'
}

# polls SECONDS: how many tenth-of-a-second polls fit in SECONDS stretched.
polls() { echo $(($(scaled "$1") * 10)); }
