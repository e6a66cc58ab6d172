# SPDX-License-Identifier: MIT
# Flags shared by every target of Lumetra.
#
# The trackball arithmetic is reproducible to the bit only if the compiler neither fuses a
# multiply and an add into one rounding nor reorders floating-point expressions, so contraction
# is off and fast-math stays off on every compiler and CPU.
add_library(lumetra_flags INTERFACE)
target_compile_options(lumetra_flags INTERFACE
  -Wall -Wextra
  -ffp-contract=off
  -fno-fast-math
)

# Sanitizer builds (the `sanitize` preset) stop at the first report instead of carrying on.
option(LUMETRA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(LUMETRA_SANITIZE)
  target_compile_options(lumetra_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(lumetra_flags INTERFACE -fsanitize=address,undefined)
endif()

# Hardening of the Linux builds with the flags Debian builds its own packages with
# (`dpkg-buildflags`): a stack protector in every function with an array or an address taken,
# format strings checked (a non-literal one without arguments is an error), fortified libc calls
# in the optimised builds, and read-only relocations bound at start. WebAssembly has no such
# loader to harden. Not with the sanitizers (the fuzzer's build has them too), whose checks
# fortified libc calls would bypass.
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT LUMETRA_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  target_compile_options(lumetra_flags INTERFACE
    -fstack-protector-strong -Wformat -Werror=format-security
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(lumetra_flags INTERFACE -Wl,-z,relro,-z,now)
endif()

# Packages are to come out the same whichever folder they were built in: the debug information,
# and with it the build id that stays in a stripped binary, then names the source and build trees
# "." (a debugger finds the sources with `directory`). The viewer preset, which packages come
# from, turns it on; the test builds keep their real paths for debugging.
option(LUMETRA_MAP_BUILD_PATHS "Write the source and build paths as . into the binaries" OFF)
if(LUMETRA_MAP_BUILD_PATHS)
  # The build tree may lie inside the source tree: its map is the later one, which GCC tries first.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
endif()
