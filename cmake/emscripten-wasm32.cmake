# SPDX-License-Identifier: MIT
# The web build: Emscripten's own toolchain file, from $EMSCRIPTEN or Debian's emscripten package.
# Debian's emscripten ships its system libraries prebuilt in a frozen cache (FROZEN_CACHE in
# /usr/share/emscripten/.emscripten): a first build compiles nothing there and writes nothing
# there, so it needs no EM_CACHE or EM_CONFIG of its own, and takes seconds.
# Emscripten runs Node.js scripts that need Debian's node-acorn; /usr/share/nodejs is where
# Debian's Node.js finds it, and is named here for a Node.js from elsewhere that would not look.
if(DEFINED ENV{EMSCRIPTEN} AND EXISTS "$ENV{EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake")
  set(lumetra_emscripten_root "$ENV{EMSCRIPTEN}")
else()
  set(lumetra_emscripten_root /usr/share/emscripten)
endif()
include(${lumetra_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

set(lumetra_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  set(lumetra_node_path "$ENV{NODE_PATH}:${lumetra_node_path}")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${lumetra_node_path})
