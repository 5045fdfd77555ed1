# SPDX-License-Identifier: MIT
# Run by CPack (CPACK_PRE_BUILD_SCRIPTS of cmake/packaging.cmake) on the folder it is about to
# pack into the Debian package: strips the programs as Debian strips its own, symbols and the
# .comment and .note sections together, and adds the Debian changelog to the documentation.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT CPACK_TERMSHOW_STRIP)
  message(FATAL_ERROR "no strip program was found: the package's programs cannot be stripped")
endif()
foreach(program IN LISTS CPACK_TERMSHOW_PROGRAMS)
  execute_process(
    COMMAND ${CPACK_TERMSHOW_STRIP} --remove-section=.comment --remove-section=.note
            "${root}/${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "stripping ${program} failed")
  endif()
endforeach()
file(COPY "${CPACK_TERMSHOW_DEBIAN_CHANGELOG}" DESTINATION "${root}/${CPACK_TERMSHOW_DOCDIR}")
