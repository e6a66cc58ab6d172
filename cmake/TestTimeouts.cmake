# SPDX-License-Identifier: MIT
# Deadlines of the tests, in one place.
#
# Every deadline in a test (a window that must appear, a program that must end, a picture that
# must change) is written for an idle machine and the plain build. The tests stretch each one by
# the product of two factors:
#
#   LUMETRA_CONFIGURATION_TIMEOUT_SCALE  the build configuration's: 1, LUMETRA_SANITIZE_TIMEOUT_SCALE
#                                        with the sanitizers, times LUMETRA_VALGRIND_TIMEOUT_SCALE
#                                        for a test run under valgrind. CMake passes it to each
#                                        test; nobody sets it by hand.
#   LUMETRA_TEST_TIMEOUT_SCALE           the machine's, from the environment (default 1): raise it
#                                        on a slow machine, e.g.
#                                          LUMETRA_TEST_TIMEOUT_SCALE=3 ctest --preset linux
#                                        Set when configuring, it stretches ctest's own limit per
#                                        test (TIMEOUT) too.
#
# The Python tests read both in tests/harness/lumetra_e2e.py (scaled()), the C++ tests in
# tests/support/TestTimeouts.h (ScaledTimeout()). A deadline only bounds a wait for an event, so
# a larger factor never slows a passing run.

set(LUMETRA_SANITIZE_TIMEOUT_SCALE 4 CACHE STRING
  "How much longer the tests' deadlines are under the sanitizers")
set(LUMETRA_VALGRIND_TIMEOUT_SCALE 6 CACHE STRING
  "How much longer the tests' deadlines are under valgrind")

set(LUMETRA_CONFIGURATION_TIMEOUT_SCALE 1)
if(LUMETRA_SANITIZE)
  set(LUMETRA_CONFIGURATION_TIMEOUT_SCALE ${LUMETRA_SANITIZE_TIMEOUT_SCALE})
endif()

# The environment's factor at configure time, rounded up to a whole number for ctest's limits.
set(lumetra_machine_timeout_scale 1)
if(DEFINED ENV{LUMETRA_TEST_TIMEOUT_SCALE} AND NOT "$ENV{LUMETRA_TEST_TIMEOUT_SCALE}" STREQUAL "")
  if(NOT "$ENV{LUMETRA_TEST_TIMEOUT_SCALE}" MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "LUMETRA_TEST_TIMEOUT_SCALE must be a positive number")
  endif()
  set(lumetra_machine_timeout_scale ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_3 MATCHES "[1-9]" OR lumetra_machine_timeout_scale EQUAL 0)
    math(EXPR lumetra_machine_timeout_scale "${lumetra_machine_timeout_scale} + 1")
  endif()
endif()

# lumetra_test_timeouts(<test> [SECONDS <ctest limit on an idle machine>] [VALGRIND])
# Passes the configuration's factor to the test (and valgrind's with VALGRIND), and sets its
# ctest TIMEOUT to SECONDS stretched by both factors.
function(lumetra_test_timeouts test)
  cmake_parse_arguments(ARG "VALGRIND" "SECONDS" "" ${ARGN})
  set(scale ${LUMETRA_CONFIGURATION_TIMEOUT_SCALE})
  if(ARG_VALGRIND)
    math(EXPR scale "${scale} * ${LUMETRA_VALGRIND_TIMEOUT_SCALE}")
  endif()
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LUMETRA_CONFIGURATION_TIMEOUT_SCALE=${scale}")
  if(ARG_SECONDS)
    math(EXPR seconds "${ARG_SECONDS} * ${scale} * ${lumetra_machine_timeout_scale}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
  endif()
endfunction()
