# SPDX-License-Identifier: MIT
# Checks that every source file says its licence in its opening lines, as LICENSE gives it:
# "SPDX-License-Identifier: MIT" on the first line, or the second after a script's shebang.
# Run as a test: cmake -DSOURCE_DIR=... -P check_licence_lines.cmake.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cmake ${SOURCE_DIR}/CMakeLists.txt
     ${SOURCE_DIR}/man/*.1 ${SOURCE_DIR}/scripts/* ${SOURCE_DIR}/.ci/*)
# Build folders (build, build-rel, ...) hold generated files of their own.
list(FILTER sources EXCLUDE REGEX "^build[^/]*/")

set(faults 0)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} opening LIMIT_COUNT 2)
  list(GET opening 0 first)
  set(wanted "${first}")
  if(first MATCHES "^#!")
    list(LENGTH opening count)
    set(wanted "")
    if(count GREATER 1)
      list(GET opening 1 wanted)
    endif()
  endif()
  if(NOT wanted MATCHES "SPDX-License-Identifier: MIT$")
    message(SEND_ERROR "${source} does not open with its licence line (SPDX-License-Identifier: MIT)")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
list(LENGTH sources checked)
if(faults EQUAL 0)
  message(STATUS "${checked} source files name their licence")
endif()
