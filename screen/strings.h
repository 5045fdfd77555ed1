// SPDX-License-Identifier: MIT
// String and path helpers on length-prefixed strings: number to text, runs of one character,
// padding, splitting DOS paths, the trailing backslash, and upper- and lower-casing of code
// page 437 text. Every helper returns a new string, cut at its maximum, and leaves its
// arguments alone. Positions are 0-based; widths and counts are characters.
//
// DOS paths use the delimiters ':' and '\'; the character 0 also counts as a delimiter.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/machine.h"
#include "screen/short_string.h"

namespace screen {

// The decimal form of n, with a minus sign first when it is negative and no padding.
String255 NumberToString(int32_t n);
// count copies of ch; empty for 0.
String255 RepeatChar(uint8_t ch, uint8_t count);
// s followed by copies of ch up to width characters; s itself when it is that long already.
String255 PadOnRight(std::string_view s, uint8_t ch, uint8_t width);
// Copies of ch followed by s, s right-aligned in width characters; s itself when it is that
// long already.
String255 PadOnLeft(std::string_view s, uint8_t ch, uint8_t width);

// The text after the last delimiter of path (all of it when it has none), at most its first
// 64 characters: "FILE.TXT" from "C:\DIR\FILE.TXT", "" from "C:\DIR\".
ShortString<64> NamePart(std::string_view path);
// The directory part of path: "" from "FILE.TXT", "\" from "\FILE", "C:" from "C:FILE", "C:\"
// from "C:\FILE", "C:\A" from "C:\A\B" and from "C:\A\".
String255 DirectoryPart(std::string_view path);
// path with a backslash appended, unless it is empty or already ends in a delimiter. A path of
// 255 characters stays as it is (the backslash does not fit).
String255 EnsureTrailingBackslash(std::string_view path);

// The upper-case map for the characters 128 to 255, chosen once at start-up by
// InitCaseMapping and then only read. The characters below 128 need no map: a to z become A
// to Z and the rest stay.
class CaseMap {
 public:
  // Starts with the built-in table.
  constexpr CaseMap() : upper_(BuiltInUpperTable()) {}

  // The upper-case form of any character through this map.
  constexpr uint8_t Upper(uint8_t ch) const {
    if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - ('a' - 'A'));
    if (ch < 0x80) return ch;
    return upper_[ch - 0x80];
  }
  // Puts the built-in table back.
  constexpr void UseBuiltInTable() { upper_ = BuiltInUpperTable(); }
  constexpr bool UsesBuiltInTable() const { return upper_ == BuiltInUpperTable(); }

  // The built-in upper-case forms of 0x80 to 0xFF: the accented letters of code page 437
  // become their capitals or their plain capital letter; 0xA6 and above stay.
  static constexpr std::array<uint8_t, 128> BuiltInUpperTable() {
    constexpr uint8_t kAccented[] = {0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,
                                     0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,
                                     0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                                     0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};
    std::array<uint8_t, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
      table[i] = i < std::size(kAccented) ? kAccented[i] : static_cast<uint8_t>(0x80 + i);
    return table;
  }

 private:
  std::array<uint8_t, 128> upper_;
};

// Chooses the case map at start-up: the built-in table, replaced by the country's case-map
// routine when DOS (3.0 or later) gives its country information. This machine has no country
// information, so the built-in table stays.
void InitCaseMapping(CaseMap& map, const platform::Machine& machine);

// The built-in case map, for callers that need no country rules.
inline constexpr CaseMap kBuiltInCaseMap{};

// Upper-casing through a case map; the forms without a map use the built-in table.
constexpr uint8_t UpperChar(uint8_t ch, const CaseMap& map) {
  return map.Upper(ch);
}
constexpr uint8_t UpperChar(uint8_t ch) {
  return kBuiltInCaseMap.Upper(ch);
}
String255 UpperString(std::string_view s, const CaseMap& map);
String255 UpperString(std::string_view s);

// The lower-case form: A to Z become a to z, the accented capitals of 0x80 to 0xA5 their small
// letters, everything else stays. Always the built-in table: DOS has no lower-case map.
uint8_t LowerChar(uint8_t ch);
String255 LowerString(std::string_view s);

// Copies count bytes from source to destination; the areas may overlap.
void MoveBytes(const void* source, void* destination, uint16_t count);

}  // namespace screen
