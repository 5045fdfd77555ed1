// SPDX-License-Identifier: MIT
// The process's standard descriptors 0, 1 and 2 made sure of at start: a program started with
// one of them closed would otherwise give that number to the next file it opens (a pipe of its
// own taken for standard output, a picture written over its own terminal).
#pragma once

namespace platform {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null (0 for reading, 1 and 2
// for writing), leaving open ones as they are. False when one cannot be opened.
bool OpenClosedStandardDescriptors();

}  // namespace platform
