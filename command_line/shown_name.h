// SPDX-License-Identifier: MIT
// How the programs show a name, path, operand or other text from outside in a message on
// standard error or standard output: never raw, so that no byte of it reaches the terminal as
// a control and the message stays one line.
#pragma once

#include <string>
#include <string_view>

namespace command_line {

// The text in a visible form, as ls -b and GNU tools escape: printable ASCII and valid UTF-8
// characters other than the C1 controls are kept; a backslash is doubled; \a \b \t \n \v \f
// \r stand for those controls; every other control byte, DEL, each byte of a C1 control and
// each byte that is not valid UTF-8 (cut short, overlong, a surrogate, beyond U+10FFFF) is a
// backslash and three octal digits ("\033"). The result holds printable characters only.
std::string ShownName(std::string_view text);

}  // namespace command_line
