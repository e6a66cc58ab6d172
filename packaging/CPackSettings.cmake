# SPDX-License-Identifier: MIT
# cpack in a build tree makes lumetra_VERSION_ARCH.deb on Linux and lumetra-VERSION-win64.zip in
# a Windows (mingw-w64) build tree.
set(CPACK_PACKAGE_NAME lumetra)
set(CPACK_PACKAGE_VENDOR "The Lumetra developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive 3-D viewer: a lit cube turned by a mouse trackball")
# CPack indents each line of the long description; Debian wants lines under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lumetra opens one window and shows a grey cube under a pale green light, in\n"
  "perspective, drawn with fixed-function OpenGL 1.1 and GLU. Dragging with the\n"
  "left mouse button turns the cube like a virtual trackball; dragging while\n"
  "Shift is held scales it. A rotation drag leaves the cube spinning until the\n"
  "next press of the left button.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME lumetra)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LUMETRA_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps turns the libraries the binary and the Wayland modules link into the Depends
  # field: the viewer opens the modules only on Wayland, but the package runs on both. The message
  # box module links the backend's module, which it finds in their private directory.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${LUMETRA_MODULE_INSTALL_DIR})
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

  # `cpack -G RPM` (rpmbuild) makes lumetra-VERSION-1.ARCH.rpm of the same install; rpmbuild
  # works out its requirements from the binary and the modules. Build it with the library
  # directory the distribution uses (-DCMAKE_INSTALL_LIBDIR=lib64 -DCMAKE_INSTALL_PREFIX=/usr):
  # the modules go below it, where the viewer looks. The package stays relocatable (rpm
  # --prefix): the viewer finds its modules from its own folder.
  set(CPACK_RPM_PACKAGE_NAME lumetra)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP Amusements/Graphics)
  set(CPACK_RPM_PACKAGE_AUTOREQ ON)
  set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
  set(CPACK_RPM_COMPRESSION_TYPE xz)
  # The folders that belong to the system (the filesystem package and others), not to Lumetra.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
      /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
      /usr/share/man /usr/share/man/man1 /usr/share/doc /usr/${CMAKE_INSTALL_LIBDIR})
  foreach(size scalable ${LUMETRA_ICON_SIZES})
    if(NOT size STREQUAL "scalable")
      set(size ${size}x${size})
    endif()
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
         /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
  endforeach()
endif()

# Two packages of one commit are the same bytes: every file, folder and archive member gets the
# time SOURCE_DATE_EPOCH, which CPackProjectConfig.cmake sets from the commit when the caller has
# not set it.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)
# Every folder 0755 and the .deb's archive members 0644, whatever the builder's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackPreBuild.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CPackPostBuild.cmake)
set(CPACK_LUMETRA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT WIN32)
  set(CPACK_LUMETRA_PYTHON ${Python3_EXECUTABLE})
endif()
set(CPACK_LUMETRA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_LUMETRA_RELEASE_DATE ${LUMETRA_RELEASE_DATE})

# The sources are released as `--target dist` makes them (Dist.cmake): CPack's package_source,
# which packs whatever lies in the source folder, build trees included, is not offered.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSourceConfig.unused.cmake)
file(REMOVE ${PROJECT_BINARY_DIR}/CPackSourceConfig.cmake)  # left by older configurations

include(CPack)
