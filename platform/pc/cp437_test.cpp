// SPDX-License-Identifier: MIT
// The glyph table and palette agree with the PC's.
#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks chosen entries of the glyph table in both directions, byte to UTF-8 and code point to
// byte, then palette values and the change from PC to ANSI colour order. The tests share no state,
// so they can run in any order.
TEST(Cp437, GlyphsOfTheCharactersArtIsDrawnWith) {
  struct Case {
    uint8_t character;
    std::string_view utf8;
  } cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x41, "A"},      {0x7F, "\u2302"}, {0xB0, "\u2591"},
      {0xB1, "\u2592"}, {0xB2, "\u2593"}, {0xDB, "\u2588"}, {0xDC, "\u2584"}, {0xDF, "\u2580"},
      {0xC4, "\u2500"}, {0xCD, "\u2550"}, {0xFF, "\u00A0"}, {0x1B, "\u2190"}, {0x81, "\u00FC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437Utf8(c.character), c.utf8) << int(c.character);
}

TEST(Cp437, CodePointsMapBackToTheirCharacter) {
  EXPECT_EQ(Cp437FromCodePoint(U'\u2591'), 0xB0);
  EXPECT_EQ(Cp437FromCodePoint(U'é'), 0x82);
  EXPECT_EQ(Cp437FromCodePoint(U' '), 0x20);
  EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), -1);  // the euro sign has no glyph
}

TEST(VgaPalette, BrownIsNotDarkYellowAndPcOrderMapsToAnsiOrder) {
  EXPECT_EQ(kVgaPalette[6], (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(kVgaPalette[9], (Rgb{0x55, 0x55, 0xFF}));
  EXPECT_EQ(AnsiColourOfPc(1), 4);  // blue
  EXPECT_EQ(AnsiColourOfPc(4), 1);  // red
  EXPECT_EQ(AnsiColourOfPc(6), 3);  // brown
  // The mask with 7 drops the bright bit: 14 & 7 is 6, so yellow gets brown's number, and a caller
  // that needs the bright form must tell them apart itself.
  EXPECT_EQ(AnsiColourOfPc(14), 3);
}

}  // namespace
}  // namespace platform
