// SPDX-License-Identifier: MIT
// Cursor shapes by adapter and font, the type of the current shape, and positioning through
// the BIOS data area and the CRT controller.
#include <gtest/gtest.h>

#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using platform::bda::kCursorPosition;
using platform::bda::kCursorShape;
using testing_support::HeadlessScreen;

// Drives the cursor part of Screen on a simulated machine and checks the result in three places:
// the BIOS data area, the CRT controller registers and the screen's own queries. Every test calls
// Started before it uses the screen. The shape table pairs a selection method with the shape word
// it must leave, start line in the high byte and end line in the low byte, and with the type that
// must be read back from it. The later tests check the position word, row in the high byte and
// column in the low byte, and the capture and return of both words.
struct ShapeCase {
  const char* name;
  bool mono;
  uint16_t rows;
  void (Screen::*use)();
  uint16_t shape;
  uint8_t type;
};

TEST(Cursor, ShapesFollowTheAdapterAndFontAndAreRecognisedAgain) {
  const ShapeCase cases[] = {
      {"colour thin", false, 25, &Screen::UseThinCursor, 0x0607, ThinCursor},
      {"colour thick", false, 25, &Screen::UseThickCursor, 0x0507, ThickCursor},
      {"colour full", false, 25, &Screen::UseFullCursor, 0x0007, FullCursor},
      {"colour none", false, 25, &Screen::UseNoCursor, 0x2000, NoCursor},
      {"mode 7 thin", true, 25, &Screen::UseThinCursor, 0x0B0C, ThinCursor},
      {"mode 7 thick", true, 25, &Screen::UseThickCursor, 0x090C, ThickCursor},
      {"mode 7 full", true, 25, &Screen::UseFullCursor, 0x000C, FullCursor},
      {"50 rows thin", false, 50, &Screen::UseThinCursor, 0x0507, ThinCursor},
      {"50 rows thick", false, 50, &Screen::UseThickCursor, 0x0307, ThickCursor},
      {"40 rows thin", false, 40, &Screen::UseThinCursor, 0x0607, ThinCursor},
  };
  for (const auto& c : cases) {
    // Adapter and row count are fixed when the fixture is built, so each case needs a machine of
    // its own.
    HeadlessScreen h({.rows = c.rows, .monochrome = c.mono});
    h.Started();
    (h.screen.*c.use)();
    EXPECT_EQ(h.machine.BiosWord(kCursorShape), c.shape) << c.name;
    // Register 0x0A holds the start line alone: shape 0x0607 must leave 6 there.
    EXPECT_EQ(h.machine.CrtcRegister(0x0A), c.shape >> 8) << c.name;
    EXPECT_EQ(h.screen.CurrentCursorType(), c.type) << c.name;
  }
}

TEST(Cursor, ShapesOfAnotherFontOrAlmostHiddenAreOther) {
  HeadlessScreen h;
  h.Started();
  struct Case {
    uint16_t shape;
    // 0x2007 has the start byte of the hidden shape 0x2000 but another end line, and 0x0B0C is
    // thin only in mode 7.
    uint8_t type;
  } cases[] = {
      {0x0507, ThickCursor}, {0x2007, OtherCursor}, {0x0B0C, OtherCursor}, {0x0102, OtherCursor}};
  for (const auto& c : cases) {
    h.screen.SetCursorLines(static_cast<uint8_t>(c.shape >> 8), static_cast<uint8_t>(c.shape));
    EXPECT_EQ(h.screen.CurrentCursorType(), c.type) << c.shape;
  }
  HeadlessScreen mono({.monochrome = true});
  mono.Started();
  mono.screen.SetCursorLines(0x06, 0x07);
  EXPECT_EQ(mono.screen.CurrentCursorType(), OtherCursor);
  HeadlessScreen tall({.rows = 50});
  tall.Started();
  // The word that was thick with 25 rows is the thin one with 50.
  tall.screen.SetCursorLines(0x05, 0x07);
  EXPECT_EQ(tall.screen.CurrentCursorType(), ThinCursor);
}

TEST(Cursor, ApplyCursorTypeHidesForEveryTypeAboveFull) {
  HeadlessScreen h;
  h.Started();
  for (uint8_t type : {3, 4, 7, 255}) {
    // Going back to thin first makes each pass produce 0x2000 itself instead of finding it left by
    // the pass before.
    h.screen.UseThinCursor();
    h.screen.ApplyCursorType(type);
    EXPECT_EQ(h.machine.BiosWord(kCursorShape), 0x2000) << int(type);
  }
  h.screen.ApplyCursorType(FullCursor);
  EXPECT_EQ(h.machine.BiosWord(kCursorShape), 0x0007);
}

TEST(Cursor, PlacingWritesTheBiosWordAndTheControllerIndex) {
  HeadlessScreen h;
  h.Started();
  // PlaceCursor takes a 0-based row and then a column: 4 * 80 + 9 = 329 is the cell index expected
  // in the controller.
  h.screen.PlaceCursor(4, 9);
  EXPECT_EQ(h.machine.BiosWord(kCursorPosition), 0x0409);
  EXPECT_EQ(h.machine.CrtcRegister(0x0E) * 256 + h.machine.CrtcRegister(0x0F), 329);
  EXPECT_EQ(h.screen.CursorColumn(), 10);
  EXPECT_EQ(h.screen.CursorRow(), 5);
  // MoveCursorTo takes a 1-based column and then a row, so 80, 25 becomes row 0x18, column 0x4F.
  h.screen.MoveCursorTo(80, 25);
  EXPECT_EQ(h.machine.BiosWord(kCursorPosition), 0x184F);
}

TEST(Cursor, CaptureThenReinstateLeavesPositionAndShapeUnchanged) {
  HeadlessScreen h;
  h.Started();
  h.screen.MoveCursorTo(12, 7);
  h.screen.UseFullCursor();
  uint16_t position, shape;
  h.screen.CaptureCursorState(position, shape);
  // The captured position is 1-based, row 7 and column 12, while the BIOS word for the same place
  // is 0x060B.
  EXPECT_EQ(position, 0x070C);
  EXPECT_EQ(shape, 0x0007);
  h.screen.MoveCursorTo(1, 1);
  h.screen.UseNoCursor();
  h.screen.ReinstateCursorState(position, shape);
  EXPECT_EQ(h.machine.BiosWord(kCursorPosition), 0x060B);
  EXPECT_EQ(h.machine.BiosWord(kCursorShape), 0x0007);
}

}  // namespace
}  // namespace screen
