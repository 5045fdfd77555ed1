// SPDX-License-Identifier: MIT
// Host names made code page 437 long names: UTF-8 decoded, each character to its glyph's byte.
#include "platform/dos/long_names.h"

#include <cstdint>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

// The code point of the well-formed UTF-8 sequence at the start of text and its length;
// length 0 when the first byte starts none (a stray byte, a cut, overlong or surrogate form).
char32_t DecodeUtf8(std::string_view text, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[0]);
  length = 0;
  size_t needed = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < needed) return 0;
  for (size_t k = 1; k < needed; ++k) {
    const auto next = static_cast<uint8_t>(text[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3Fu);
  }
  const bool overlong = (needed == 3 && code < 0x800) || (needed == 4 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  length = needed;
  return code;
}

}  // namespace

std::string Cp437LongName(std::string_view hostName) {
  std::string name;
  name.reserve(hostName.size());
  while (!hostName.empty()) {
    size_t length = 0;
    const char32_t code = DecodeUtf8(hostName, length);
    // Control characters have no glyph of their own: their code points are not the glyphs
    // (U+263A and so on) that the code page shows for the same bytes.
    const int glyph = length == 0 || code < 0x20 || code == 0x7F ? -1 : Cp437FromCodePoint(code);
    name.push_back(glyph < 0 ? kUnshownCharacter : static_cast<char>(glyph));
    hostName.remove_prefix(length == 0 ? 1 : length);
  }
  return name;
}

}  // namespace platform
