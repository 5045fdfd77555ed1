// SPDX-License-Identifier: MIT
// UTF-8 decoding of host text, one character at a time from the front: shared by the escaping
// of names in messages and by the code page 437 form of host names. Lengths are in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace command_line {

// The code point of the well-formed UTF-8 character at the start of text (which is not empty)
// and its length; length 0 when the first byte starts none (a stray byte, a character cut
// short, an overlong form, a surrogate, beyond U+10FFFF).
inline char32_t DecodeUtf8(std::string_view text, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[0]);
  length = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  size_t needed = 0;
  char32_t code = 0;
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

}  // namespace command_line
