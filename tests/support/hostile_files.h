// SPDX-License-Identifier: MIT
// Test support: the contents of files that strangers drew, made of what a real terminal would
// obey (title and clipboard strings, device control strings, queries it would answer, mode
// changes, resets, 8-bit controls, key reassignments, huge sequences and lines). Each starts
// with ESC, so that the viewer shows it without asking.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct HostileFile {
  const char* what;
  std::string bytes;
};

std::vector<HostileFile> HostileFiles();

// piece, times times over.
std::string Repeat(const std::string& piece, size_t times);

}  // namespace testsupport
