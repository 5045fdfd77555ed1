// SPDX-License-Identifier: MIT
// A name in a visible form: the text walked one UTF-8 character at a time, every byte that a
// terminal would act on written as a backslash escape.
#include "command_line/shown_name.h"

#include <cstdint>

#include "command_line/utf8.h"

namespace command_line {
namespace {

// The length of the valid UTF-8 character of two or more bytes at the start of text that is
// not a C1 control, or 0.
size_t PrintableCharacterLength(std::string_view text) {
  size_t length = 0;
  const char32_t code = DecodeUtf8(text, length);
  if (length < 2 || code <= 0x9f) return 0;  // ASCII is not asked of it; 0x80-0x9F are C1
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
