// SPDX-License-Identifier: MIT
// A name in a visible form: the text walked one UTF-8 character at a time, every byte that a
// terminal would act on written as a backslash escape.
#include "command_line/shown_name.h"

#include <cstdint>

namespace command_line {
namespace {

// The length of the valid UTF-8 character at the start of text that is not a C1 control, or 0.
size_t PrintableCharacterLength(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0U) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3fU);
  }
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  if (code <= 0x9f) return 0;  // a C1 control
  return length;
}

void AppendEscaped(std::string& shown, uint8_t byte) {
  switch (byte) {
    case '\a':
      shown += "\\a";
      return;
    case '\b':
      shown += "\\b";
      return;
    case '\t':
      shown += "\\t";
      return;
    case '\n':
      shown += "\\n";
      return;
    case '\v':
      shown += "\\v";
      return;
    case '\f':
      shown += "\\f";
      return;
    case '\r':
      shown += "\\r";
      return;
    default:
      break;
  }
  shown += '\\';
  shown += static_cast<char>('0' + (byte >> 6));
  shown += static_cast<char>('0' + ((byte >> 3) & 7U));
  shown += static_cast<char>('0' + (byte & 7U));
}

}  // namespace

std::string ShownName(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text.front());
    size_t taken = 1;
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += static_cast<char>(byte);
    } else if (const size_t length = byte >= 0x80 ? PrintableCharacterLength(text) : 0;
               length > 0) {
      shown.append(text.substr(0, length));
      taken = length;
    } else {
      AppendEscaped(shown, byte);
    }
    text.remove_prefix(taken);
  }
  return shown;
}

}  // namespace command_line
