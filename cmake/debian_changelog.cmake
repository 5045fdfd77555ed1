# SPDX-License-Identifier: MIT
# The Debian changelog made from CHANGELOG.md: an entry for each release, newest first, as
# cmake/changelog.Debian.in lays it out, Debian revision 1 of the release, dated at midnight UTC
# of the release's heading ("## 0.2.0 (2027-01-03)"). Each item of the release (a "- " line
# and the lines under it, or a paragraph) becomes one "  * " item, its backticks dropped and
# its words wrapped within 78 columns, as Debian's changelogs are.

# The date of YEAR-MONTH-DAY at midnight UTC as Debian's changelog gives it
# ("Sun, 03 Jan 2027 00:00:00 +0000"); the weekday by Sakamoto's method (0 for Sunday).
function(termshow_debian_date year month day out)
  set(monthOffsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(weekdayNames Sun Mon Tue Wed Thu Fri Sat)
  math(EXPR monthIndex "${month} - 1")
  list(GET monthOffsets ${monthIndex} monthOffset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${monthOffset} + ${day}) % 7")
  list(GET weekdayNames ${weekday} weekdayName)
  list(GET monthNames ${monthIndex} monthName)
  set(${out} "${weekdayName}, ${day} ${monthName} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Appends to the variable named by out the item's words as Debian changelog lines: "  * "
# before the first, four spaces before the others, each line within 78 columns; nothing for an
# item of no words.
function(termshow_debian_item item out)
  if(item MATCHES "^ *$")
    return()
  endif()
  string(REPLACE " " ";" words "${item}")
  set(text "${${out}}")
  set(line "  *")
  foreach(word IN LISTS words)
    if(word STREQUAL "")
      continue()
    endif()
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 78 AND NOT line MATCHES "^ *\\*?$")
      string(APPEND text "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  string(APPEND text "${line}\n")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes the Debian changelog of the releases in the Markdown file changelog to out, each entry
# signed by maintainer.
function(termshow_debian_changelog changelog template maintainer out)
  file(READ ${changelog} text)
  # Each line becomes a list element; its own semicolons and brackets (which would join list
  # elements) are held apart meanwhile as control characters of one column each.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "`" "" text "${text}")
  # A last line "#", a heading of no release, ends the last entry.
  string(REPLACE "\n" ";" lines "${text};#")
  set(entries "")
  set(items "")
  set(item "")
  set(release FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" AND release)
      termshow_debian_item("${item}" items)
      string(CONFIGURE "${template}" entry @ONLY)
      string(APPEND entries "${entry}")
      set(items "")
      set(item "")
    endif()
    if(line MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
      set(release TRUE)
      set(debianVersion "${CMAKE_MATCH_1}-1")
      termshow_debian_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} date)
    elseif(line MATCHES "^#" AND release AND NOT line STREQUAL "#")
      message(FATAL_ERROR "${changelog}: a release's heading is \"## VERSION (YYYY-MM-DD)\", "
                          "not \"${line}\"")
    elseif(NOT release OR line MATCHES "^#")
      continue()
    elseif(line MATCHES "^- (.*)$")
      termshow_debian_item("${item}" items)
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *$")
      termshow_debian_item("${item}" items)
      set(item "")
    else()
      string(STRIP "${line}" line)
      string(APPEND item " ${line}")
    endif()
  endforeach()
  string(REPLACE "${semicolon}" ";" entries "${entries}")
  string(REPLACE "${open}" "[" entries "${entries}")
  string(REPLACE "${close}" "]" entries "${entries}")
  string(STRIP "${entries}" entries)
  file(WRITE ${out} "${entries}\n")
endfunction()
