# Installing and packaging: the two programs into bin/, their manual pages (compressed, as
# Debian keeps them) into share/man/man1/, and a Debian package of both built by CPack.
include(GNUInstallDirs)

install(TARGETS termshow termshow-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(TERMSHOW_GZIP gzip)
set(manual_pages termshow.1 termshow-render.1)
set(compressed_pages)
foreach(page IN LISTS manual_pages)
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  if(TERMSHOW_GZIP)
    # -n leaves the name and time out, so the same page always gives the same bytes.
    set(copy ${PROJECT_BINARY_DIR}/man/${page})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
      COMMAND ${TERMSHOW_GZIP} -9 -n -f ${copy}
      DEPENDS ${source}
      COMMENT "Compressing the manual page ${page}"
      VERBATIM)
    list(APPEND compressed_pages ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME termshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(TERMSHOW_PACKAGE_MAINTAINER "TERMSHOW developers <termshow@localhost>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${TERMSHOW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TERMSHOW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries (libc6, libstdc++6, libgcc-s1, libtinfo6, zlib1g) are found by
# dpkg-shlibdeps from what the binaries link; the font of termshow-render --png is data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-data)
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
include(CPack)
