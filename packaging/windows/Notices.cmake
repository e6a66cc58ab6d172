# SPDX-License-Identifier: MIT
# notices.txt of the Windows zip and installer: lumetra.exe is linked statically, so it carries
# parts of the MinGW-w64 runtime and of GCC's runtime libraries, whose licences ask for their
# notices to go with it. They are taken from the copyright files of the toolchain's packages
# (Debian's by default), so that they are those of the runtime that was linked in. Sets
# LUMETRA_NOTICES to the file.
set(LUMETRA_MINGW_RUNTIME_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
    "The MinGW-w64 runtime's copyright file (its notices go into notices.txt)")
set(LUMETRA_GCC_RUNTIME_COPYRIGHT /usr/share/doc/gcc-mingw-w64-base/copyright CACHE FILEPATH
    "The copyright file of the cross compiler's runtime, which holds the GCC Runtime Library Exception")
foreach(file ${PROJECT_SOURCE_DIR}/LICENSE ${LUMETRA_MINGW_RUNTIME_COPYRIGHT}
             ${LUMETRA_GCC_RUNTIME_COPYRIGHT})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: the Windows packages' notices.txt is made from it "
                        "(LUMETRA_MINGW_RUNTIME_COPYRIGHT, LUMETRA_GCC_RUNTIME_COPYRIGHT)")
  endif()
endforeach()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE lumetra_licence)
file(READ ${LUMETRA_MINGW_RUNTIME_COPYRIGHT} mingw_notices)
file(READ ${LUMETRA_GCC_RUNTIME_COPYRIGHT} gcc_copyright)
set(exception_start "GCC RUNTIME LIBRARY EXCEPTION")
set(exception_end "requirements of the license of GCC.")
string(FIND "${gcc_copyright}" "${exception_start}" start)
string(FIND "${gcc_copyright}" "${exception_end}" end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "${LUMETRA_GCC_RUNTIME_COPYRIGHT} holds no GCC Runtime Library Exception")
endif()
string(LENGTH "${exception_end}" length)
math(EXPR length "${end} + ${length} - ${start}")
string(SUBSTRING "${gcc_copyright}" ${start} ${length} gcc_exception)

string(CONCAT notices
  "Lumetra ${PROJECT_VERSION}: the notices of what lumetra.exe holds\n"
  "\n"
  "lumetra.exe is Lumetra's own code with parts of the runtime of the toolchain that built it\n"
  "(MinGW-w64 and GCC) linked in. Their licences ask for these notices to go with it.\n"
  "\n"
  "\n"
  "1. Lumetra\n"
  "\n"
  "${lumetra_licence}"
  "\n"
  "\n"
  "2. The MinGW-w64 runtime: the C run-time start-up code and libraries\n"
  "\n"
  "${mingw_notices}"
  "\n"
  "\n"
  "3. GCC's runtime libraries: libgcc and libstdc++\n"
  "\n"
  "They are distributed under the GNU General Public License, version 3 or later, with the\n"
  "GCC Runtime Library Exception, version 3.1, which lets a program compiled with GCC be\n"
  "distributed under the program's own licence:\n"
  "\n"
  "${gcc_exception}\n")
# Notepad of older Windows shows LF-only text as one line.
string(REPLACE "\r\n" "\n" notices "${notices}")
string(REPLACE "\n" "\r\n" notices "${notices}")
set(LUMETRA_NOTICES ${CMAKE_CURRENT_BINARY_DIR}/notices.txt)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/notices.txt.new "${notices}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/notices.txt.new ${LUMETRA_NOTICES} COPYONLY)
