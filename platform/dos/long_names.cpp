// SPDX-License-Identifier: MIT
// Host names made code page 437 long names: UTF-8 decoded, each character to its glyph's byte.
#include "platform/dos/long_names.h"

#include <cstdint>

#include "command_line/utf8.h"
#include "platform/pc/cp437.h"

namespace platform {

std::string Cp437LongName(std::string_view hostName) {
  std::string name;
  name.reserve(hostName.size());
  while (!hostName.empty()) {
    size_t length = 0;
    const char32_t code = command_line::DecodeUtf8(hostName, length);
    // Control characters have no glyph of their own: their code points are not the glyphs
    // (U+263A and so on) that the code page shows for the same bytes.
    const int glyph = length == 0 || code < 0x20 || code == 0x7F ? -1 : Cp437FromCodePoint(code);
    name.push_back(glyph < 0 ? kUnshownCharacter : static_cast<char>(glyph));
    hostName.remove_prefix(length == 0 ? 1 : length);
  }
  return name;
}

}  // namespace platform
