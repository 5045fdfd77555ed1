// SPDX-License-Identifier: MIT
// The length-prefixed string: cutting at the maximum, byte order, layout and value semantics.
#include "screen/short_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace screen {
namespace {

using namespace std::string_view_literals;

// Pins down the promises of ShortString that other code may build on: silent cutting at the
// maximum, unsigned byte order, a fixed memory layout and independent copies. Texts are fed in
// through constructors, assignments and appends, and the results are compared as whole strings,
// which checks length and characters together. Cases with embedded zeros pass an explicit length,
// since a plain literal would end at the first zero.
TEST(ShortString, EveryWayInCutsAtTheMaximum) {
  ShortString<5> fromView("ABCDEFG"sv);
  EXPECT_EQ(fromView, "ABCDE");

  ShortString<12> longer("PICTURE1.ANS");
  ShortString<8> fromShorter(longer);
  EXPECT_EQ(fromShorter, "PICTURE1");

  ShortString<3> assigned;
  assigned = "XYZW";
  EXPECT_EQ(assigned, "XYZ");
  assigned = longer;
  EXPECT_EQ(assigned, "PIC");

  ShortString<4> appended("AB");
  appended.Append("CDE");
  EXPECT_EQ(appended, "ABCD");
  appended.Append('F');
  // The string is already full, so both the single character and the run are dropped without a
  // trace.
  appended.Append(3, 'G');
  EXPECT_EQ(appended, "ABCD");

  ShortString<6> runs;
  // Four dashes leave room for two of the four equals signs.
  runs.Append(4, '-').Append(4, '=');
  EXPECT_EQ(runs, "----==");

  String255 full(std::string(300, 'x'));
  EXPECT_EQ(full.size(), 255u);
  full += "y";
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(full.Back(), 'x');
}

TEST(ShortString, HoldsEveryByteIncludingZero) {
  const char bytes[] = {'\0', 'A', '\xFF', '\0', '\xC4'};
  ShortString<10> s(std::string_view(bytes, sizeof bytes));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s.Byte(0), 0x00);
  EXPECT_EQ(s.Byte(2), 0xFF);
  EXPECT_EQ(s.Byte(3), 0x00);
  EXPECT_EQ(s.Byte(4), 0xC4);
  EXPECT_EQ(std::string_view(s), std::string_view(bytes, sizeof bytes));
}

TEST(ShortString, ComparesInPlainByteOrder) {
  struct Case {
    std::string_view a, b;
    std::strong_ordering expected;
  };
  const Case cases[] = {
      {"A", "B", std::strong_ordering::less},
      {"A", "AB", std::strong_ordering::less},  // a prefix comes first
      {"", "A", std::strong_ordering::less},
      {"ABC", "ABC", std::strong_ordering::equal},
      {"z", "\x80", std::strong_ordering::less},  // bytes are unsigned
      {"\xFF", "\x7F", std::strong_ordering::greater},
      {std::string_view("A\0", 2), "A", std::strong_ordering::greater},
      {"a", "B", std::strong_ordering::greater},  // no case folding
  };
  for (const Case& c : cases) {
    // The two sides have different maximums, so the comparison between unlike sizes is exercised
    // too.
    ShortString<8> a(c.a);
    String255 b(c.b);
    EXPECT_EQ(a <=> b, c.expected) << a << " vs " << b;
    EXPECT_EQ(a <=> c.b, c.expected) << a << " vs " << b;
    EXPECT_EQ(a == b, c.expected == std::strong_ordering::equal) << a << " vs " << b;
  }
}

TEST(ShortString, BytesPastTheLengthNeverCount) {
  ShortString<8> a("ABCDEF");
  a.Truncate(3);
  ShortString<8> b("ABC");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a <=> b, std::strong_ordering::equal);
  // The old characters D and E are still in the buffer, so a Truncate that lengthened would bring
  // them back.
  a.Truncate(5);  // never lengthens
  EXPECT_EQ(a, "ABC");
  a.Clear();
  EXPECT_TRUE(a.empty());
}

TEST(ShortString, CopiesAreIndependentValues) {
  ShortString<12> a("FIRST");
  ShortString<12> b = a;
  b[0] = 'W';
  b.Append("!");
  EXPECT_EQ(a, "FIRST");
  EXPECT_EQ(b, "WIRST!");
}

TEST(ShortString, TakingItsOwnTextIsSafe) {
  ShortString<10> s("ABCD");
  // The view keeps its length of 4 while the string grows, so the copy reads places 0 to 3 and
  // writes 4 to 7.
  s.Append(s);
  EXPECT_EQ(s, "ABCDABCD");
  s.Append(s);  // only two more fit
  EXPECT_EQ(s, "ABCDABCDAB");
  // Source and target overlap, but the copy runs upward and reads three places ahead of where it
  // writes, so no character is overwritten before it is read.
  s = std::string_view(s).substr(3);
  EXPECT_EQ(s, "DABCDAB");
}

TEST(ShortString, ConcatenationCutsAt255NotAtTheFirstOperand) {
  ShortString<3> dir("C:\\");
  ShortString<79> mask;
  // The first sum is a String255, so all ten characters survive although dir holds only three.
  mask = dir + "ART\\" + "*.*";
  EXPECT_EQ(mask, "C:\\ART\\*.*");
  EXPECT_EQ("[" + ShortString<1>("C") + ":]", "[C:]");
  EXPECT_EQ(ShortString<2>("AB") + ShortString<2>("CD"), "ABCD");
  String255 big(std::string(250, 'a'));
  EXPECT_EQ((big + "0123456789").size(), 255u);
}

TEST(ShortString, LaysOutAsLengthByteThenCharacters) {
  // A directory entry's name as DOS stores it: length 7, then the characters, then junk.
  const uint8_t record[13] = {7, 'A', 'R', 'T', '.', 'A', 'N', 'S', 'x', 'x', 'x', 'x', 'x'};
  ShortString<12> name;
  // Copying raw bytes over the object works because it is trivially copyable and exactly 13 bytes
  // long.
  std::memcpy(&name, record, sizeof record);
  EXPECT_EQ(name, "ART.ANS");
}

TEST(ShortString, PrintsADiagnosticForm) {
  std::ostringstream out;
  // The explicit length of 5 keeps the zero byte. The quote and the backslash come out as hex, so
  // the printed form stays unambiguous.
  out << ShortString<8>(std::string_view("A\"\\\0\xC4", 5));
  EXPECT_EQ(out.str(), "\"A\\x22\\x5C\\x00\\xC4\"");
}

}  // namespace
}  // namespace screen
