# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package. CPack's archives give every entry the time
# SOURCE_DATE_EPOCH when it is set; without it they carry the time of packaging. Set here, unless
# the caller set it, to the time of the commit the sources come from (SourceDateEpoch.cmake).
include(${CPACK_LUMETRA_PACKAGING_DIR}/SourceDateEpoch.cmake)
lumetra_source_date_epoch(${CPACK_LUMETRA_SOURCE_DIR} ${CPACK_LUMETRA_RELEASE_DATE} epoch)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
