# SPDX-License-Identifier: MIT
# Reading the entries of TERMSHOW_LAYERS ("folder:used,used"), for the build and for the check
# of the includes (cmake/check_layers.cmake).

# The folder of an entry in folderVar, the folders it may use (a list) in usesVar.
function(termshow_parse_layer entry folderVar usesVar)
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} folder)
  math(EXPR start "${colon} + 1")
  string(SUBSTRING "${entry}" ${start} -1 uses)
  string(REPLACE "," ";" uses "${uses}")
  set(${folderVar} ${folder} PARENT_SCOPE)
  set(${usesVar} ${uses} PARENT_SCOPE)
endfunction()

# The folder of every entry.
function(termshow_layer_folders layers out)
  set(folders)
  foreach(entry IN LISTS layers)
    termshow_parse_layer("${entry}" folder uses)
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
