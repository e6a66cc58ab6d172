# SPDX-License-Identifier: MIT
# cmake -DWIXL=... -DFAKETIME=... -DPYTHON=... -DBUILD_DIR=... -DSTAGE=... -DREADME=... -DICON=...
#       -DWXS=... -DMSI=... -DVERSION=... -DPRODUCT_CODE=... -DSOURCE_DIR=... -DRELEASE_DATE=...
#       -P Msi.cmake
# The installer: the stripped install of BUILD_DIR in STAGE, with the installer's README and the
# ICON, packed by wixl (which finds the files of the .wxs in the folder it runs in), the same
# bytes from two builds of one commit. The exe's own time stamp (which strip writes), every file
# in the cabinet, and the installer's creation and last-saved times are the time of the commit
# (SourceDateEpoch.cmake); wixl stamps the present time, so it runs on a clock
# stopped there (faketime), and draws a random revision (package code), which is then replaced
# by one made from the version and that time (msi_revision.py). The size the list of installed
# programs shows (ARPSIZE) is that of the installed files, in KiB.
include(${CMAKE_CURRENT_LIST_DIR}/../SourceDateEpoch.cmake)
lumetra_source_date_epoch(${SOURCE_DIR} ${RELEASE_DATE} epoch)

set(ENV{SOURCE_DATE_EPOCH} ${epoch})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} --strip
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR}: ${status}")
endif()
# The installer's readme in place of the zip's.
foreach(file ${README} ${ICON})
  get_filename_component(name ${file} NAME)
  file(COPY_FILE ${file} ${STAGE}/${name})
endforeach()
# faketime takes a date in the time zone it runs in: UTC, then. string(TIMESTAMP) gives
# SOURCE_DATE_EPOCH's time.
set(ENV{TZ} UTC)
string(TIMESTAMP stopped "%Y-%m-%d %H:%M:%S" UTC)
unset(ENV{SOURCE_DATE_EPOCH})

set(bytes 0)
foreach(name lumetra.exe readme.txt notices.txt)
  file(SIZE ${STAGE}/${name} size)
  math(EXPR bytes "${bytes} + ${size}")
  execute_process(COMMAND touch -d @${epoch} ${STAGE}/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch ${STAGE}/${name}: ${status}")
  endif()
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")

set(clock)
if(FAKETIME)
  set(clock ${FAKETIME} -f ${stopped})
else()
  message(WARNING "faketime is missing: the installer carries the time it was made, and two "
                  "builds of one commit differ")
endif()
file(REMOVE ${MSI})
execute_process(COMMAND ${clock} ${WIXL} -a x64 -D Version=${VERSION} -D ProductCode=${PRODUCT_CODE}
                        -D Size=${kib} -o ${MSI} ${WXS}
                WORKING_DIRECTORY ${STAGE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${MSI})
  message(FATAL_ERROR "wixl: ${status}")
endif()
string(UUID revision NAMESPACE ${PRODUCT_CODE} NAME "Lumetra ${VERSION} package ${epoch}"
       TYPE SHA1 UPPER)
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/msi_revision.py ${MSI} ${revision}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${MSI})
  message(FATAL_ERROR "msi_revision.py: ${status}")
endif()
