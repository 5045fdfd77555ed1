// SPDX-License-Identifier: MIT
// The audit of a program's terminal output: a small tokenizer over UTF-8 text, single control
// bytes and escape sequences, with the short list of sequences the program itself sends.
#include "tests/support/terminal_output_audit.h"

#include <cstdint>
#include <cstdio>

#include "platform/pc/cp437.h"

namespace testsupport {
namespace {

// A CSI sequence split into its parts.
struct Csi {
  std::string_view prefix;  // "?" or empty
  std::string_view params;
  std::string_view intermediates;
  char final = 0;
};

bool AllOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The program's own CSI sequences.
bool OwnCsi(const Csi& c) {
  if (c.prefix == "?") {
    if (c.intermediates.empty() && (c.final == 'h' || c.final == 'l')) {
      return c.params == "25" || c.params == "12" || c.params == "1049";
    }
    return false;
  }
  if (!c.prefix.empty() || !AllOf(c.params, "0123456789;")) return false;
  if (c.intermediates == " ") return c.final == 'q' && AllOf(c.params, "0123456");
  if (!c.intermediates.empty()) return false;
  switch (c.final) {
    case 'm':  // attributes and colours
    case 'H':  // cursor position
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'G':
    case 'd':
    case 'J':  // erasing
    case 'K':
    case 'X':
      return true;
    case 't':  // the title saved and restored around the alternate screen
      return c.params == "22;0;0" || c.params == "23;0;0";
    default:
      return false;
  }
}

// Decodes one UTF-8 character at text[at]; answers its length, 0 when it is not well formed.
size_t Utf8Length(std::string_view text, size_t at, char32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(at + i) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[length]) return 0;
  *codePoint = value;
  return length;
}

}  // namespace

std::string Printable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      text.push_back(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      text += hex;
    }
  }
  return text;
}

std::string FirstForeignOutput(std::string_view bytes) {
  const auto foreign = [&](size_t at, size_t length) {
    return "at byte " + std::to_string(at) + ": " + Printable(bytes.substr(at, length));
  };
  size_t at = 0;
  while (at < bytes.size()) {
    const auto b = static_cast<uint8_t>(bytes[at]);
    if (b == '\r' || b == '\n' || b == '\b' || b == '\a') {
      ++at;
      continue;
    }
    if (b == 0x1B) {
      if (at + 1 >= bytes.size()) return foreign(at, 1);
      const char kind = bytes[at + 1];
      if (kind == '(' && at + 2 < bytes.size() && bytes[at + 2] == 'B') {
        at += 3;  // the ASCII character set, part of some terminals' attribute reset
        continue;
      }
      if (kind != '[') return foreign(at, 8);
      size_t i = at + 2;
      Csi csi;
      if (i < bytes.size() &&
          (bytes[i] == '?' || bytes[i] == '>' || bytes[i] == '=' || bytes[i] == '<')) {
        csi.prefix = bytes.substr(i++, 1);
      }
      const size_t paramsFrom = i;
      while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F)
        ++i;
      csi.params = bytes.substr(paramsFrom, i - paramsFrom);
      const size_t intermediatesFrom = i;
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
        ++i;
      csi.intermediates = bytes.substr(intermediatesFrom, i - intermediatesFrom);
      if (i >= bytes.size() || bytes[i] < 0x40 || bytes[i] > 0x7E) return foreign(at, i - at + 1);
      csi.final = bytes[i];
      if (!OwnCsi(csi)) return foreign(at, i - at + 1);
      at = i + 1;
      continue;
    }
    char32_t codePoint = 0;
    const size_t length = Utf8Length(bytes, at, &codePoint);
    if (length == 0) return foreign(at, 4);
    const bool ascii = codePoint >= 0x20 && codePoint < 0x7F;
    if (!ascii && (codePoint < 0xA0 || platform::Cp437FromCodePoint(codePoint) < 0)) {
      return foreign(at, length);
    }
    at += length;
  }
  return {};
}

}  // namespace testsupport
