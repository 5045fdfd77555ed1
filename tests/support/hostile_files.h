// SPDX-License-Identifier: MIT
// Test support: the contents of files that strangers drew, made of what a real terminal would
// obey (title and clipboard strings, device control strings, queries it would answer, mode
// changes, resets, 8-bit controls, key reassignments, huge sequences and lines). Each starts
// with ESC, so that the viewer shows it without asking. Names that strangers gave, with the
// form the programs show them in.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct HostileFile {
  const char* what;
  std::string bytes;
};

std::vector<HostileFile> HostileFiles();

// A name a stranger gave a file, a directory, an option or a terminal type, and the visible form
// the programs show it in (as ls -b escapes). Each can be a file name: no '/', no NUL.
struct HostileName {
  const char* what;
  std::string name;
  std::string shown;
};

std::vector<HostileName> HostileNames();

// piece, times times over.
std::string Repeat(const std::string& piece, size_t times);

}  // namespace testsupport
