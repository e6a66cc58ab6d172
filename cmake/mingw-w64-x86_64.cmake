# SPDX-License-Identifier: MIT
# Cross-building the Windows viewer on Debian with mingw-w64 (64-bit, the "win32" thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMETRA_MINGW_TRIPLE x86_64-w64-mingw32)
# Prefer the win32-thread-model compiler by name: the program uses no threads, and this variant
# needs no winpthread at all.
find_program(CMAKE_CXX_COMPILER NAMES ${LUMETRA_MINGW_TRIPLE}-g++-win32 ${LUMETRA_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${LUMETRA_MINGW_TRIPLE}-gcc-win32 ${LUMETRA_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LUMETRA_MINGW_TRIPLE}-windres REQUIRED)

# Libraries and headers come from the mingw sysroot only; programs (python3) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LUMETRA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++ and libgcc go into the exe, so that it imports nothing but system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
