// SPDX-License-Identifier: MIT
// A compact form for console device tests: bytes written in caret notation, and the expected
// screen as short statements. Rows and columns are 0-based; attributes are two hex digits.
//
// Caret notation: ^ followed by a character stands for that control byte (^[ ESC, ^Z Ctrl-Z,
// ^G BEL, ^H BS, ^I TAB, ^J LF, ^M CR, ^N 0x0E, ^@ NUL, ^? 0x7F), ^^ for ^ itself; every other
// byte stands for itself.
//
// Statements, separated by ';' or new lines, each changing the expected screen (which starts
// as spaces in 07 everywhere) or naming something else to check:
//   cells R C |text| AA   the text from (R, C) on, in attribute AA (text in caret notation)
//   row R |text| [AA]     the whole row R: the text, then spaces, all in AA (default 07)
//   rows R1 R2 |text| [AA]  the same for each row from R1 to R2
//   clear AA              every cell a space in AA
//   attr R C AA           the attribute of one cell
//   cursor R C            the BIOS cursor
//   saved R C             the driver's saved cursor
//   attribute AA          the driver's current attribute
//   wrap on|off           the driver's wrap mode
//   count N               the count the write answered
//   bell N                the times the bell rang
// Every cell of the displayed page is compared, so a stray write anywhere shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace console_script {

// The bytes that caret text stands for.
std::string Bytes(std::string_view caretText);

// The bytes cut at the given offsets (ascending, each at most bytes.size()) into pieces, as
// successive writes would take them.
std::vector<std::span<const uint8_t>> Pieces(std::string_view bytes,
                                             const std::vector<size_t>& cuts = {});

// What a test observed besides the machine: the count the write answered.
struct Outcome {
  int count = 0;
};

// Checks the machine against the statements; answers an empty string when everything
// matches, otherwise a description of each difference (or of a statement it cannot read).
std::string Check(const platform::Machine& machine, std::string_view statements,
                  const Outcome& outcome);

}  // namespace console_script
