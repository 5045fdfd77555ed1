// SPDX-License-Identifier: MIT
// Test and benchmark support: the one way to read a whole file or what a descriptor gives to
// its end, into a string of bytes.
#pragma once

#include <string>

namespace testsupport {

// Appends everything fd gives until its end to *text, trying a read a signal interrupted
// again; false once a read fails (what came before it is kept).
bool ReadToEnd(int fd, std::string* text);

// The whole content of the file at path; empty when it cannot be opened or a read fails. A
// file of the caller's own is read without updating its access time, so that reading a tree
// leaves it as it was.
std::string ReadFile(const std::string& path);

}  // namespace testsupport
