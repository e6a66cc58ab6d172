# SPDX-License-Identifier: MIT
# lumetra_source_date_epoch(SOURCE_DIR RELEASE_DATE VARIABLE): the time, in seconds since 1970,
# that the packages made from SOURCE_DIR give every file, so that two builds of one commit give
# the same bytes: SOURCE_DATE_EPOCH when the caller set it (as reproducible-builds tools do);
# else the time of the commit the sources come from: the one the release tarball wrote into
# packaging/source-date-epoch, or in a git checkout (where that file holds git's placeholder)
# the checked-out commit's; where neither is known, midnight UTC of RELEASE_DATE (YYYY-MM-DD).
function(lumetra_source_date_epoch source_dir release_date variable)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${variable} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(epoch "")
  file(STRINGS ${source_dir}/packaging/source-date-epoch epoch LIMIT_COUNT 1)
  find_program(LUMETRA_GIT git)
  if(LUMETRA_GIT AND NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND ${LUMETRA_GIT} -C ${source_dir} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    # Days since 1970-01-01 of a civil date, after Howard Hinnant's days_from_civil.
    string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" date "${release_date}")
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
  set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
