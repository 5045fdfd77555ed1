// SPDX-License-Identifier: MIT
// Test support: checks the bytes a program sent to an xterm-like terminal against what the
// program's own output is made of, so that a test can prove that no byte of a viewed file
// reached the terminal. Byte offsets are 0-based.
//
// Allowed: UTF-8 glyphs of code page 437 and printable ASCII; CR, LF, BS and BEL; and control
// sequences that only move the cursor, set colours and attributes, erase, show, hide or shape
// the cursor, and enter or leave the alternate screen (with the title saved and restored
// around it, as terminfo's xterm entries do). Everything else (an OSC or DCS string, a query
// the terminal would answer, a mode such as mouse reporting or bracketed paste, a reset, a C1
// control, bytes that are not UTF-8) is foreign.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// Empty when every byte is of the program's own kinds; otherwise the offset and a readable
// form of the first foreign piece.
std::string FirstForeignOutput(std::string_view bytes);

// The bytes in a readable form: printable ASCII as it is, everything else as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace testsupport
