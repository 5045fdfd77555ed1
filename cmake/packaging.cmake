# SPDX-License-Identifier: MIT
# Installing and packaging: the two programs into bin/, their manual pages (compressed, as
# Debian keeps them) into share/man/man1/, the licence (as Debian's machine-readable copyright
# file) and the changes into share/doc/termshow/, and a Debian package of all of them built by
# CPack, which lintian passes without a remark (scripts/check-package).
include(GNUInstallDirs)

install(TARGETS termshow termshow-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(TERMSHOW_GZIP gzip)
set(compressed_files)
# Installs SOURCE as NAME.gz into DESTINATION, compressed at build time (as NAME where gzip is
# missing). -n leaves the name and time out, so the same file always gives the same bytes.
function(termshow_install_compressed source name destination)
  if(TERMSHOW_GZIP)
    set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${TERMSHOW_GZIP} -9 -n -f ${copy}
      DEPENDS ${source}
      COMMENT "Compressing ${name}"
      VERBATIM)
    set(compressed_files ${compressed_files} ${copy}.gz PARENT_SCOPE)
    if(destination)
      install(FILES ${copy}.gz DESTINATION ${destination})
    endif()
  elseif(destination)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()

foreach(page termshow.1 termshow-render.1)
  termshow_install_compressed(${PROJECT_SOURCE_DIR}/man/${page} ${page}
                              ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The newest release in CHANGELOG.md must be this version: the Debian changelog is made from
# its releases.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release REGEX "^## " LIMIT_COUNT 1)
if(NOT release MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$"
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md must begin with the release ${PROJECT_VERSION} as "
                      "\"## ${PROJECT_VERSION} (YYYY-MM-DD)\", not \"${release}\"")
endif()
# Debian's copyright file in its machine-readable format, from LICENSE: the copyright line,
# then the licence's terms as the field's text (blank lines as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) YEAR NAME\" line")
endif()
set(TERMSHOW_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" termsStart)
string(SUBSTRING "${licence}" ${termsStart} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " TERMSHOW_LICENCE_TERMS " ${terms}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
termshow_install_compressed(${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME termshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Debian revision 1 of the release (0.1.0-1): the package of software made outside Debian,
# whose Debian changelog (changelog.Debian.gz) stands beside the release's own (changelog.gz).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The address .invalid can never reach anyone; whoever hands the package on gives their own.
set(TERMSHOW_PACKAGE_MAINTAINER "The TERMSHOW authors <termshow@termshow.invalid>" CACHE STRING
    "The Maintainer of the Debian package, as \"Name <address>\"")
set(CPACK_PACKAGE_CONTACT ${TERMSHOW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TERMSHOW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries (libc6, libstdc++6, libgcc-s1, libtinfo6, zlib1g) are found by
# dpkg-shlibdeps from what the binaries link. The font of termshow-render --png is data, and
# only suggested: console-data asks about the keyboard's layout when it is installed, which
# installing a viewer should not bring about.
# libarchive13, which --archives loads when it reads the first archive (3.4 on has rar5 and the
# encryption flags it asks for), is named here, and dpkg-shlibdeps adds what it finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13 (>= 3.4)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS console-data)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for ANSI art as the DOS screen showed it")
# The summary above becomes the first line; CPack indents these lines as Debian wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "termshow shows ANSI art (pictures drawn with code page 437 characters and the
16 PC colours through ANSI escape sequences) exactly as the DOS console with
its ANSI driver painted them, in an xterm-like terminal, the Linux console,
tmux or over SSH. It browses a directory list with the keyboard and never
writes to any file.

termshow-render draws a file the same way without a terminal and prints the
screen as colour, text or cells, or writes it as a PNG picture drawn with the
VGA-style console font of console-data.")

# The Debian changelog of the package, an entry for each release of CHANGELOG.md, compressed;
# only the package holds it.
include(${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake)
file(READ ${PROJECT_SOURCE_DIR}/cmake/changelog.Debian.in entryTemplate)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/changelog.Debian.in)
termshow_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md "${entryTemplate}"
                          "${TERMSHOW_PACKAGE_MAINTAINER}" ${PROJECT_BINARY_DIR}/doc/changelog.Debian)
termshow_install_compressed(${PROJECT_BINARY_DIR}/doc/changelog.Debian changelog.Debian "")
add_custom_target(compressed_files ALL DEPENDS ${compressed_files})

# CPack strips nothing itself: cmake/debian_package.cmake strips the programs as Debian's own
# packages are stripped and adds the Debian changelog, in the folder CPack is about to pack.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_package.cmake)
set(CPACK_TERMSHOW_STRIP ${CMAKE_STRIP})
set(CPACK_TERMSHOW_PROGRAMS ${CMAKE_INSTALL_BINDIR}/termshow
                            ${CMAKE_INSTALL_BINDIR}/termshow-render)
set(CPACK_TERMSHOW_DOCDIR ${CMAKE_INSTALL_DOCDIR})
if(TERMSHOW_GZIP)
  set(CPACK_TERMSHOW_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/compressed/changelog.Debian.gz)
else()
  set(CPACK_TERMSHOW_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/doc/changelog.Debian)
endif()
include(CPack)
