// SPDX-License-Identifier: MIT
// String and path helpers: fixed maxima, path splitting, code page 437 case rules, overlapping
// moves.
#include "screen/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/terminal/headless_front_end.h"

namespace screen {
namespace {

using namespace std::string_view_literals;

// INT32_MIN gives the longest text, 11 characters with its sign, so it is the case that a digit
// buffer made too small would fail first.
TEST(NumberToString, GivesPlainDecimalWithMinusSign) {
  struct Case {
    int32_t n;
    std::string_view text;
  };
  const Case cases[] = {{0, "0"},
                        {-5, "-5"},
                        {12345, "12345"},
                        {INT32_MAX, "2147483647"},
                        {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases)
    EXPECT_EQ(NumberToString(c.n), c.text) << c.n;
}

TEST(RepeatChar, GivesCountCopies) {
  EXPECT_EQ(RepeatChar(0xC4, 30), std::string(30, '\xC4'));
  EXPECT_EQ(RepeatChar(0xC4, 0), "");
  // A count of 255 is the largest the parameter holds and fills a String255 exactly. Character 0
  // is ordinary content here, because the length is stored and not found from a terminator.
  EXPECT_EQ(RepeatChar(0, 255), std::string(255, '\0'));
}

// The width is a minimum: a string already that long comes back whole, so "AB" at width 1 loses
// nothing. At width 255 the left form puts 255 - 2 = 253 fill characters before "AB".
TEST(Padding, FillsUpToTheWidthOnEitherSide) {
  EXPECT_EQ(PadOnRight("AB", ' ', 5), "AB   ");
  EXPECT_EQ(PadOnRight("AB", ' ', 1), "AB");
  EXPECT_EQ(PadOnRight("AB", ' ', 2), "AB");
  EXPECT_EQ(PadOnRight("", '.', 3), "...");
  EXPECT_EQ(PadOnLeft("AB", '0', 4), "00AB");
  EXPECT_EQ(PadOnLeft("AB", '0', 0), "AB");
  EXPECT_EQ(PadOnLeft("12345", ' ', 9), "    12345");
  EXPECT_EQ(PadOnLeft("1234567890", ' ', 9), "1234567890");
  EXPECT_EQ(PadOnRight("AB", ' ', 255).size(), 255u);
  EXPECT_EQ(PadOnLeft("AB", ' ', 255), std::string(253, ' ') + "AB");
}

// The cut comes before the width is compared: 258 characters become 255, which is already more
// than 10, so nothing is padded and "XYZ" is lost.
TEST(Padding, LongerThan255IsTakenAsItsFirst255) {
  std::string text = std::string(255, 'a') + "XYZ";
  EXPECT_EQ(PadOnRight(text, ' ', 10), std::string(255, 'a'));
  EXPECT_EQ(PadOnLeft(text, ' ', 10), std::string(255, 'a'));
}

// One path with the result expected from each of the three helpers. Name and directory do not
// always join back into the path, since the backslash between them is dropped except after a root.
struct PathCase {
  std::string_view path;
  std::string_view name;
  std::string_view directory;
  std::string_view withBackslash;
};

// In "C:\DIR\FILE.TXT" the last delimiter is the 7th character, so the name starts at index 7. The
// directory drops that backslash because 'R' and not ':' stands before it. In "C:\FILE" a ':' does
// stand before it, so the root keeps its backslash. A final ':' is kept too, as "A:B:C" shows.
TEST(PathHelpers, SplitAndCompleteDosPaths) {
  const PathCase cases[] = {
      {"C:\\DIR\\FILE.TXT", "FILE.TXT", "C:\\DIR", "C:\\DIR\\FILE.TXT\\"},
      {"FILE.TXT", "FILE.TXT", "", "FILE.TXT\\"},
      {"C:\\DIR\\", "", "C:\\DIR", "C:\\DIR\\"},
      {"\\FILE", "FILE", "\\", "\\FILE\\"},
      {"C:FILE", "FILE", "C:", "C:FILE\\"},
      {"C:\\FILE", "FILE", "C:\\", "C:\\FILE\\"},
      {"C:\\A\\B", "B", "C:\\A", "C:\\A\\B\\"},
      {"C:", "", "C:", "C:"},
      {"C:\\", "", "C:\\", "C:\\"},
      {"\\", "", "\\", "\\"},
      {"", "", "", ""},
      {"C:\\ART\\*.*", "*.*", "C:\\ART", "C:\\ART\\*.*\\"},
      {"A:B:C", "C", "A:B:", "A:B:C\\"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(EnsureTrailingBackslash(c.path), c.withBackslash) << c.path;
  }
}

TEST(PathHelpers, NamePartKeepsTheFirst64Characters) {
  std::string name(70, 'N');
  // The different first letter shows that the front of the name is kept; with 70 equal letters, a
  // cut at the wrong end would look the same.
  name[0] = 'F';
  ShortString<64> part = NamePart("C:\\" + name);
  EXPECT_EQ(part, name.substr(0, 64));
  EXPECT_EQ(NamePart(name), name.substr(0, 64));
}

TEST(PathHelpers, FullPathStaysAt255WithoutItsBackslash) {
  // 3 + 252 = 255 characters leave no room, so the append changes nothing. The 254-character path
  // further down has room for exactly the one backslash.
  std::string path = "C:\\" + std::string(252, 'D');
  String255 s = EnsureTrailingBackslash(path);
  EXPECT_EQ(s, path);
  EXPECT_EQ(EnsureTrailingBackslash(path.substr(0, 254)), path.substr(0, 254) + "\\");
}

// The sv suffix matters: a plain literal turned into a string_view would end at the first zero,
// and the delimiter under test would be gone.
TEST(PathHelpers, CharacterZeroCountsAsADelimiter) {
  EXPECT_EQ(EnsureTrailingBackslash("C:\\A\0"sv), "C:\\A\0"sv);
  EXPECT_EQ(NamePart("AB\0CD"sv), "CD");
}

TEST(CaseRules, UpperCaseFollowsTheBuiltInTable) {
  struct Case {
    uint8_t ch, upper;
  };
  // The pairs sit on the edges of the ranges: '`' and '{' enclose a to z, 0x7F is the last
  // character below the table, and 0xA5 is the last accented entry before characters map to
  // themselves. Letters without an accented capital fall back to a plain one, such as 0x82 to 'E'.
  const Case cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {'`', '`'},   {'{', '{'},
      {0x00, 0x00}, {0x7F, 0x7F}, {0x81, 0x9A}, {0x82, 'E'},  {0x84, 0x8E}, {0x87, 0x80},
      {0x80, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA0, 'A'},  {0xA3, 'U'},  {0xA4, 0xA5},
      {0xA5, 0xA5}, {0xA6, 0xA6}, {0xC4, 0xC4}, {0xE1, 0xE1}, {0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperChar(c.ch), c.upper) << int(c.ch);
    EXPECT_EQ(UpperChar(c.ch, kBuiltInCaseMap), c.upper) << int(c.ch);
  }
  // The counter is an int because a uint8_t could never exceed 0xFF and the loop would not end.
  for (int ch = 0xA6; ch <= 0xFF; ++ch)
    EXPECT_EQ(UpperChar(static_cast<uint8_t>(ch)), ch);
}

// Lower-casing does not undo upper-casing: 0x82 becomes 'E' in upper case, and 'E' becomes 'e'.
// Only 0x90 leads back to 0x82.
TEST(CaseRules, LowerCaseFollowsItsOwnTable) {
  EXPECT_EQ(LowerString("\x8E\x9A"), "\x84\x81");
  struct Case {
    uint8_t ch, lower;
  };
  const Case cases[] = {{'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['},
                        {0x80, 0x87}, {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4},
                        {0xA4, 0xA4}, {0x87, 0x87}, {0xA6, 0xA6}, {0xFF, 0xFF}};
  for (const Case& c : cases)
    EXPECT_EQ(LowerChar(c.ch), c.lower) << int(c.ch);
}

TEST(CaseRules, WholeStringsKeepEveryOtherByte) {
  // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
  // and 'b' and 'e' are hex digits.
  const std::string_view mixed =
      "c:\\art\\\x81"
      "ber\0x.ans"sv;
  EXPECT_EQ(UpperString(mixed),
            "C:\\ART\\\x9A"
            "BER\0X.ANS"sv);
  EXPECT_EQ(LowerString("PICTURE.ANS"), "picture.ans");
  // One byte of each value makes 256, one more than the string holds, so the last, 0xFF, is cut.
  std::string all(256, '\0');
  std::iota(all.begin(), all.end(), '\0');
  EXPECT_EQ(UpperString(all).size(), 255u);
  EXPECT_EQ(LowerString(all).size(), 255u);
}

// InitCaseMapping installs the built-in table before it asks for the DOS version or country data,
// so each of its returns leaves the map usable.
TEST(CaseRules, StartUpKeepsTheBuiltInTableWithoutCountryInformation) {
  platform::HeadlessFrontEnd front;
  platform::Machine machine(front, {});
  CaseMap map;
  InitCaseMapping(map, machine);
  EXPECT_TRUE(map.UsesBuiltInTable());
  EXPECT_EQ(UpperChar(0x81, map), 0x9A);
  EXPECT_EQ(UpperString("\xA4", map), "\xA5");
}

TEST(MoveBytes, CopiesOverlappingAreasInEitherDirection) {
  struct Case {
    int source, destination, count;
  };
  // Odd and even offsets so that both word-aligned and unaligned runs are covered.
  const Case cases[] = {{0, 1, 20}, {1, 0, 20},  {3, 8, 17}, {8, 3, 17},
                        {5, 5, 10}, {0, 32, 32}, {2, 4, 1},  {0, 0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(64);
    std::iota(buffer.begin(), buffer.end(), uint8_t{100});
    // The expected bytes are read from the untouched buffer, as if copied through a temporary. For
    // 0 -> 1 x20, a bytewise copy in place from the front would instead spread the first value,
    // 100, over all 20 bytes.
    std::vector<uint8_t> expected = buffer;
    for (int i = 0; i < c.count; ++i)
      expected[c.destination + i] = buffer[c.source + i];
    MoveBytes(buffer.data() + c.source, buffer.data() + c.destination,
              static_cast<uint16_t>(c.count));
    EXPECT_EQ(buffer, expected) << c.source << " -> " << c.destination << " x" << c.count;
  }
  MoveBytes(nullptr, nullptr, 0);  // nothing to copy, nothing touched
}

}  // namespace
}  // namespace screen
