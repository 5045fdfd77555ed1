// SPDX-License-Identifier: MIT
// Long names as the long-name services of DOS give them: a host name (any bytes but '/' and
// NUL, UTF-8 as a rule) in code page 437, one character byte for each character, so that it
// can stand on the PC screen as it is.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The character long names show for what code page 437 cannot show.
constexpr char kUnshownCharacter = '?';

// The host name in code page 437: each well-formed UTF-8 character whose glyph the code page
// has becomes that glyph's byte; every other character (control characters, the many the
// code page lacks) and every byte that is not part of well-formed UTF-8 becomes
// kUnshownCharacter. No control byte of the host name survives.
std::string Cp437LongName(std::string_view hostName);

}  // namespace platform
