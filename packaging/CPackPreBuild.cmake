# SPDX-License-Identifier: MIT
# Run by cpack once it has installed the files into its staging folder, before it packs them.

# lintian's overrides, each with its reason, go into the .deb alone.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(overrides ${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides)
  file(MAKE_DIRECTORY ${overrides})
  file(COPY_FILE ${CPACK_LUMETRA_PACKAGING_DIR}/linux/lumetra.lintian-overrides ${overrides}/lumetra)
  file(CHMOD ${overrides}/lumetra PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Every folder of a package is 0755, whatever the umask of whoever built it: the installation
# makes folders with the umask, and CMake's DEB generator packs their modes as they are (it reads
# no CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS), so a package built under umask 077 would have
# folders no one else can enter, and other bytes than one built under 022.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder ${CPACK_TEMPORARY_DIRECTORY} ${folders})
  if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
    file(CHMOD ${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                               GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
