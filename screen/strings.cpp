// SPDX-License-Identifier: MIT
// String and path helpers. Arguments longer than 255 characters are taken as their first 255,
// the most a length-prefixed string holds.
#include "screen/strings.h"

#include <charconv>
#include <cstring>

namespace screen {

namespace {

constexpr std::string_view Cut255(std::string_view s) {
  return s.substr(0, 255);
}

constexpr bool IsPathDelimiter(char c) {
  return c == ':' || c == '\\' || c == '\0';
}

// The 1-based position of the last delimiter of path, 0 when it has none.
std::size_t LastDelimiter(std::string_view path) {
  std::size_t i = path.size();
  while (i > 0 && !IsPathDelimiter(path[i - 1]))
    --i;
  return i;
}

// The lower-case forms of 0x80 to 0xA5: the accented capitals become their small letters, the
// rest of the range stays.
constexpr uint8_t kLowerTable[] = {0x87, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                   0x8A, 0x8B, 0x8C, 0x8D, 0x84, 0x86, 0x82, 0x91, 0x91, 0x93,
                                   0x94, 0x95, 0x96, 0x97, 0x98, 0x94, 0x81, 0x9B, 0x9C, 0x9D,
                                   0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA4};

}  // namespace

String255 NumberToString(int32_t n) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  (void)error;  // 12 bytes hold every 32-bit value with its sign
  return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

String255 RepeatChar(uint8_t ch, uint8_t count) {
  String255 s;
  s.Append(count, static_cast<char>(ch));
  return s;
}

String255 PadOnRight(std::string_view s, uint8_t ch, uint8_t width) {
  String255 padded(s);
  if (padded.size() < width) padded.Append(width - padded.size(), static_cast<char>(ch));
  return padded;
}

String255 PadOnLeft(std::string_view s, uint8_t ch, uint8_t width) {
  s = Cut255(s);
  if (s.size() >= width) return s;
  String255 padded;
  padded.Append(width - s.size(), static_cast<char>(ch));
  padded.Append(s);
  return padded;
}

ShortString<64> NamePart(std::string_view path) {
  path = Cut255(path);
  return path.substr(LastDelimiter(path));
}

String255 DirectoryPart(std::string_view path) {
  path = Cut255(path);
  std::size_t i = LastDelimiter(path);
  if (i <= 1) return path.substr(0, i);
  if (path[i - 1] == '\\') {
    // The root of a drive keeps its backslash; any other directory loses it.
    return path.substr(0, path[i - 2] == ':' ? i : i - 1);
  }
  return path.substr(0, i);
}

String255 EnsureTrailingBackslash(std::string_view path) {
  String255 s(path);
  if (!s.empty() && !IsPathDelimiter(s.Back())) s.Append('\\');
  return s;
}

void InitCaseMapping(CaseMap& map, const platform::Machine& machine) {
  map.UseBuiltInTable();
  if ((machine.DosVersion() & 0xFF) <= 2) return;  // no country information before DOS 3
  std::array<uint8_t, 34> country{};
  if (!machine.DosCountryInfo(country)) return;
  // Bytes 18 to 21 of the block give the far address of the country's case-map routine. It is
  // DOS code, and this machine runs no DOS code, so the built-in table stays in force.
}

String255 UpperString(std::string_view s, const CaseMap& map) {
  String255 upper(s);
  for (char& c : upper)
    c = static_cast<char>(map.Upper(static_cast<uint8_t>(c)));
  return upper;
}

String255 UpperString(std::string_view s) {
  return UpperString(s, kBuiltInCaseMap);
}

uint8_t LowerChar(uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<uint8_t>(ch + ('a' - 'A'));
  if (ch >= 0x80 && ch < 0x80 + std::size(kLowerTable)) return kLowerTable[ch - 0x80];
  return ch;
}

String255 LowerString(std::string_view s) {
  String255 lower(s);
  for (char& c : lower)
    c = static_cast<char>(LowerChar(static_cast<uint8_t>(c)));
  return lower;
}

void MoveBytes(const void* source, void* destination, uint16_t count) {
  if (count == 0) return;
  std::memmove(destination, source, count);
}

}  // namespace screen
