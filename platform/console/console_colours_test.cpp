// SPDX-License-Identifier: MIT
// The colours beyond the 16 in the console's driver state: kept only on a page (the pen of an
// editor's page), never by the DOS console, whose attribute is the same either way.
// SGR 38/48 with 2;R;G;B and 5;N, ESC[0;R;G;Bt and ESC[1;R;G;Bt; how long each lasts; reverse
// and concealed; malformed ones ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/console_parser.h"
#include "platform/console/console_state.h"
#include "platform/console/page_screen.h"

namespace platform {
namespace {

using canvas::TrueColour;

// One row of the table: the bytes go to a newly made pair of drivers, and the other fields are
// what the pens must hold afterwards. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct ColourCase {
  std::string name;
  std::string bytes;
  // Expected of both drivers: foreground in the low four bits, background above it. ESC[1;33m
  // gives 0x0E: brown is 6, and bold adds 8.
  uint8_t attribute;
  uint32_t foreground;  // with the extended colours kept
  uint32_t background;
};

// Expected for a layer that holds no extended colour once the bytes have been taken.
constexpr uint32_t kNone = canvas::kNoColour;

// The driver on the PC's screen and on a page, fed the same bytes.
struct Drivers {
  // Declared ahead of the screen that draws into it: members are made in the order they stand
  // here, so the buffers and the page must come before what is built on them.
  std::vector<uint8_t> segment = std::vector<uint8_t>(0x10000);
  std::vector<uint8_t> spare = std::vector<uint8_t>(ConsoleScreen::SpareBytes(25));
  ConsoleScreen screen{segment, 25, spare};
  ConsoleParser consoleParser;
  ConsoleState console;
  canvas::Page page{80};
  PageScreen pageScreen{page};
  // Each side has a parser of its own, because a parser carries an unfinished sequence from one
  // call to the next.
  ConsoleParser pageParser;
  PageState onAPage;

  Drivers() {
    // Cursor word 0 is the top left cell, and false says the segment is not the monochrome one.
    // Begin runs only here, so a later Feed goes on with the pen and cursor the last one left.
    console.Begin(screen, 0, false);
    onAPage.Begin(pageScreen, 0, false);
  }
  void Feed(const std::string& bytes) {
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    consoleParser.Feed(span, console);
    pageParser.Feed(span, onAPage);
  }
};

class ExtendedColours : public testing::TestWithParam<ColourCase> {};

// Takes the escape sequences first and compares the pens, then draws two letters to see that the
// pen reaches the cells alike. The extended colours may differ between the two sides; the
// attribute may not.
TEST_P(ExtendedColours, AreThePensOwnAndNeverTheConsoles) {
  const ColourCase& c = GetParam();
  Drivers drivers;
  drivers.Feed(c.bytes);
  EXPECT_EQ(drivers.console.Attribute(), c.attribute);
  EXPECT_EQ(drivers.console.PenColours(), canvas::CellColours{});
  EXPECT_EQ(drivers.onAPage.Attribute(), c.attribute);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(drivers.onAPage.PenColours(), (canvas::CellColours{c.foreground, c.background}));
  // The glyphs drawn after them are the same cells in either.
  drivers.Feed("AB");
  for (int column = 0; column < 2; ++column) {
    // A cell in the segment is two bytes, character then attribute, so column 1 is read from
    // offsets 2 and 3. The table's sequences move no cursor, which puts A and B in the first two
    // columns of row 0.
    EXPECT_EQ(drivers.page.At(0, column).character, drivers.segment[2 * column]);
    EXPECT_EQ(drivers.page.At(0, column).attribute, drivers.segment[2 * column + 1]);
  }
}

// Bad values must be swallowed whole, not read as attributes: after 38;2;1;2;300 the final 1 still
// sets bold (0x0F), while the cut-short 38;2;1;2 leaves 0x07. Indexes go three ways: 9 is one of
// the sixteen; 196 is 16 + 5 * 36, full red in the cube; 255 is the grey 8 + 23 * 10 = 238.
INSTANTIATE_TEST_SUITE_P(
    Console, ExtendedColours,
    testing::Values(
        ColourCase{"PabloForeground", "\x1b[1;33m\x1b[1;252;252;84t", 0x0E,
                   TrueColour({252, 252, 84}), kNone},
        ColourCase{"PabloBackground", "\x1b[0;10;20;30t", 0x07, kNone, TrueColour({10, 20, 30})},
        ColourCase{"PabloLayerNotZeroOrOne", "\x1b[2;10;20;30t", 0x07, kNone, kNone},
        ColourCase{"PabloValueAbove255", "\x1b[1;256;0;0t", 0x07, kNone, kNone},
        ColourCase{"PabloTooFewValues", "\x1b[1;1;2t", 0x07, kNone, kNone},
        ColourCase{"SgrTrueColours", "\x1b[38;2;1;2;3;48;2;4;5;6m", 0x07, TrueColour({1, 2, 3}),
                   TrueColour({4, 5, 6})},
        ColourCase{"SgrTrueColourThenAttributes", "\x1b[38;2;1;2;3;1;44m", 0x1F,
                   TrueColour({1, 2, 3}), kNone},
        ColourCase{"SgrTrueColourOutOfRangeIsSkipped", "\x1b[38;2;1;2;300;1m", 0x0F, kNone, kNone},
        ColourCase{"SgrTrueColourCutShort", "\x1b[38;2;1;2m", 0x07, kNone, kNone},
        ColourCase{"SgrIndexOfTheSixteen", "\x1b[38;5;9;48;5;1m", 0x07, TrueColour({255, 85, 85}),
                   TrueColour({170, 0, 0})},
        ColourCase{"SgrIndexOfTheCube", "\x1b[38;5;196;48;5;16m", 0x07, TrueColour({255, 0, 0}),
                   TrueColour({0, 0, 0})},
        ColourCase{"SgrIndexOfTheGreys", "\x1b[38;5;232;48;5;255m", 0x07, TrueColour({8, 8, 8}),
                   TrueColour({238, 238, 238})},
        ColourCase{"SgrIndexAbove255", "\x1b[38;5;256;1m", 0x0F, kNone, kNone},
        ColourCase{"ALayerSetAgainEndsItsColour", "\x1b[38;2;1;2;3;48;2;4;5;6m\x1b[31m", 0x04,
                   kNone, TrueColour({4, 5, 6})},
        ColourCase{"ABackgroundSetAgain", "\x1b[0;4;5;6t\x1b[1;1;2;3t\x1b[44m", 0x17,
                   TrueColour({1, 2, 3}), kNone},
        ColourCase{"DefaultColoursEndThemToo", "\x1b[38;2;1;2;3;48;2;4;5;6m\x1b[39;49m", 0x07,
                   kNone, kNone},
        ColourCase{"BrightForegroundEndsIt", "\x1b[38;2;1;2;3m\x1b[91m", 0x0C, kNone, kNone},
        ColourCase{"ResetEndsBoth", "\x1b[38;2;1;2;3;48;2;4;5;6m\x1b[0m", 0x07, kNone, kNone},
        ColourCase{"AnEmptyListEndsBoth", "\x1b[1;1;2;3t\x1b[m", 0x07, kNone, kNone},
        ColourCase{"BoldAndBlinkKeepThem", "\x1b[1;1;2;3t\x1b[1;5m", 0x8F, TrueColour({1, 2, 3}),
                   kNone},
        ColourCase{"ReverseSwapsThem", "\x1b[38;2;1;2;3m\x1b[7m", 0x70, kNone,
                   TrueColour({1, 2, 3})},
        ColourCase{"ConcealedTakesTheBackground", "\x1b[38;2;1;2;3;48;2;4;5;6;8m", 0x00,
                   TrueColour({4, 5, 6}), TrueColour({4, 5, 6})},
        ColourCase{"ColonFormsAreVoid", "\x1b[38:2:1:2:3m", 0x07, kNone, kNone},
        ColourCase{"SplitAcrossTheSequences", "\x1b[38;5;9m\x1b[48;2;0;0;170m\x1b[1m", 0x0F,
                   TrueColour({255, 85, 85}), TrueColour({0, 0, 170})}),
    [](const testing::TestParamInfo<ColourCase>& param) { return param.param.name; });

}  // namespace
}  // namespace platform
