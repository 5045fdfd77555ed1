# SPDX-License-Identifier: MIT
# Checks that the code of every folder includes only its own folder and the folders its layer
# allows. Run as a test: cmake -DSOURCE_DIR=... -DLAYERS=... -P check_layers.cmake, LAYERS
# being TERMSHOW_LAYERS of the top CMakeLists.txt ("folder:used,used" entries, "|" between
# them). Tests, fuzzers, benchmarks and program mains may include anything.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
string(REPLACE "|" ";" layers "${LAYERS}")
termshow_layer_folders("${layers}" folders)

set(faults 0)
foreach(layer IN LISTS layers)
  termshow_parse_layer("${layer}" folder uses)
  set(allowed ${folder} ${uses})
  file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|_bench|_main)\\.cpp$")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(.*)/[^/]*\".*$" "\\1" included "${line}")
      # Only includes of the project's own folders are layered.
      list(FIND folders "${included}" known)
      if(known EQUAL -1)
        continue()
      endif()
      list(FIND allowed "${included}" ok)
      if(ok EQUAL -1)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        message(SEND_ERROR "${name} includes ${included}/, which its layer (${folder}) does not allow")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults EQUAL 0)
  list(LENGTH folders n)
  message(STATUS "every include follows the layers of ${n} folders")
endif()
