# SPDX-License-Identifier: MIT
# Run by cpack on each package it has made, before it copies it out: the members of a .deb get
# the mode dpkg-deb gives them, whatever the builder's umask (linux/deb_member_modes.py).
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND ${CPACK_LUMETRA_PYTHON} ${CPACK_LUMETRA_PACKAGING_DIR}/linux/deb_member_modes.py
                          ${CPACK_PACKAGE_FILES}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "deb_member_modes.py ${CPACK_PACKAGE_FILES}: ${status}")
  endif()
endif()
