# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package. CPack's archives give every entry the time
# SOURCE_DATE_EPOCH when it is set; without it they carry the time of packaging. Set here, unless
# the caller set it (as reproducible-builds tools do), to the time of the commit the sources come
# from: the one the release tarball wrote into packaging/source-date-epoch, or in a git checkout
# (where that file holds git's placeholder) the checked-out commit's; where neither is known, to
# midnight UTC of the release date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
set(epoch "")
file(STRINGS ${CPACK_LUMETRA_SOURCE_DIR}/packaging/source-date-epoch epoch LIMIT_COUNT 1)
find_program(LUMETRA_GIT git)
if(LUMETRA_GIT AND NOT epoch MATCHES "^[0-9]+$")
  execute_process(COMMAND ${LUMETRA_GIT} -C ${CPACK_LUMETRA_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(epoch "")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  # Days since 1970-01-01 of a civil date, after Howard Hinnant's days_from_civil.
  string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" date "${CPACK_LUMETRA_RELEASE_DATE}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR mp "${m} + 9")
  else()
    math(EXPR mp "${m} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
