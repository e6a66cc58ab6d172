# SPDX-License-Identifier: MIT
# cmake -DSOURCE_DIR=... -DPREFIX=lumetra-VERSION -DOUTPUT=.../lumetra-VERSION.tar.gz -P Dist.cmake:
# the release tarball, the files git tracks at the checked-out commit and nothing else (no build
# tree, no file left uncommitted), below one folder lumetra-VERSION. git archive gives every entry
# the commit's time and compresses without a name or a time, so that two runs on one commit give
# the same bytes; packaging/source-date-epoch in it holds that time (export-subst,
# .gitattributes), which the packages built from the unpacked tarball take.
find_program(GIT git)
if(NOT GIT)
  message(FATAL_ERROR "The release tarball needs git")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE status)
if(status EQUAL 0)
  file(REAL_PATH ${top} top)
  file(REAL_PATH ${SOURCE_DIR} source)
endif()
if(NOT status EQUAL 0 OR NOT top STREQUAL source)
  message(FATAL_ERROR "The release tarball is made from a git checkout of Lumetra; "
                      "${SOURCE_DIR} is none")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(changed)
  message(WARNING "Files changed since the last commit are left out of ${OUTPUT}:\n${changed}")
endif()
# Modes as git records them (0644, 0755 for executables), not the umask of who makes it.
execute_process(COMMAND ${GIT} -c tar.umask=0022 -C ${SOURCE_DIR} archive --format=tar.gz
                        --prefix=${PREFIX}/ --output=${OUTPUT} HEAD
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "git archive failed: ${status}")
endif()
message(STATUS "Release tarball: ${OUTPUT}")
