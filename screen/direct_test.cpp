// SPDX-License-Identifier: MIT
// Direct writing, the current window, scrolling and clearing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using testing_support::HeadlessScreen;

// Checks direct writing, the window and scrolling by calling Screen and reading cells back with
// Text, CharAt and AttrAt. The fixture starts a new headless screen for every test, so window,
// state and settings do not carry over, but the steps inside a test often build on cells written
// earlier in it. Coordinates differ by call: the writers and the cell readers take a 1-based row
// and then a column, DefineWindow takes 1-based left, top, right and bottom, and the scroll calls
// take 0-based top, left, bottom and right.
class DirectWriting : public ::testing::Test {
 protected:
  void SetUp() override { h.Started(); }
  HeadlessScreen h;
};

TEST_F(DirectWriting, FillRectangleCoversEveryCellOfIt) {
  h.screen.FillRectangle(1, 1, 80, 25, 0xB0, 0x07);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // ASSERT ends the test at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(h.CharAt(r, c), 0xB0);
      ASSERT_EQ(h.AttrAt(r, c), 0x07);
    }
  }
  h.screen.FillRectangle(5, 3, 7, 4, 'x', 0x1F);
  // Reading one cell more on each side shows that the fill keeps to columns 5 to 7.
  EXPECT_EQ(h.Text(3, 4, 5), "\xB0xxx\xB0");
  EXPECT_EQ(h.Text(4, 4, 5), "\xB0xxx\xB0");
  EXPECT_EQ(h.CharAt(5, 5), 0xB0);
  h.screen.FillRectangle(1, 9, 80, 8, 'y', 0x1F);  // top below bottom: nothing
  EXPECT_EQ(h.CharAt(8, 1), 0xB0);
}

TEST_F(DirectWriting, WriteCenteredCentresOnTheWindowAndCountsItsRowFromTheWindowTop) {
  // The full window has edges 0 and 79: 80 / 2 = 40, less 15 / 2 = 7, plus 1, is column 34. The 18
  // characters further down start at 40 - 9 + 1 = 32.
  h.screen.WriteCentered(" Press any key ", 25, 0x0A);
  EXPECT_EQ(h.Text(25, 34, 15), " Press any key ");
  EXPECT_EQ(h.CharAt(25, 33), ' ');
  EXPECT_EQ(h.AttrAt(25, 33), 0x07);
  EXPECT_EQ(h.AttrAt(25, 48), 0x0A);
  EXPECT_EQ(h.AttrAt(25, 49), 0x07);
  h.screen.WriteCentered(std::string(18, 'e'), 1, 0x0C);
  EXPECT_EQ(h.Text(1, 32, 18), std::string(18, 'e'));

  h.screen.DefineWindow(20, 5, 50, 20);
  h.screen.WriteCentered("abc", 2, 0x1F);
  // Centre of columns 19..49 (0-based) is column 35, 1-based: abc starts at 35 - 1 + 1.
  EXPECT_EQ(h.Text(6, 34, 3), "abc");
  // The text ends on the window's right edge, screen column 50, and so starts at 48.
  h.screen.WriteRightAligned("xyz", 1, 0x1F);
  EXPECT_EQ(h.Text(5, 48, 3), "xyz");
}

TEST_F(DirectWriting, ALineWiderThanTheWindowStartsBeforeItsLeftEdgeByTheCellAddressRule) {
  h.screen.DefineWindow(20, 5, 30, 20);
  std::string wide(40, 'w');
  h.screen.WriteCentered(wide, 2, 0x1F);
  // Centre (19 + 29 + 1) div 2 = 24; start 24 - 20 + 1 = 5.
  EXPECT_EQ(h.Text(6, 5, 40), wide);
  h.screen.DefineWindow(1, 1, 10, 25);
  h.screen.WriteCentered(std::string(30, 'q'), 3, 0x1F);
  // Start column 5 - 15 + 1 = -9: ten cells at the end of row 2, the rest on row 3.
  EXPECT_EQ(h.Text(2, 71, 10), std::string(10, 'q'));
  EXPECT_EQ(h.Text(3, 1, 20), std::string(20, 'q'));
}

TEST_F(DirectWriting, EmptyWritesChangeNothingAndRunsContinueOnTheNextRow) {
  // A copy of the whole video segment, so that a stray store anywhere in it would show.
  std::vector<uint8_t> before(h.machine.VideoSegment(0xB800).begin(),
                              h.machine.VideoSegment(0xB800).end());
  h.screen.WriteAt("", 3, 3, 0x1F);
  h.screen.RepeatAt(0, 'x', 3, 3, 0x1F);
  h.screen.SetAttributesAt(0, 3, 3, 0x1F);
  h.screen.MoveCells(h.screen.DisplayArray(), 0, h.screen.DisplayArray(), 100, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), h.machine.VideoSegment(0xB800).begin()));

  // Columns 79 and 80 take two characters. Row 3 follows row 2 directly in memory, so the other
  // two land there.
  h.screen.WriteAt("abcd", 2, 79, 0x1F);
  EXPECT_EQ(h.Text(2, 79, 2), "ab");
  EXPECT_EQ(h.Text(3, 1, 2), "cd");
  h.screen.WriteDownAt("xyz", 10, 5, 0x2F);
  EXPECT_EQ(h.CharAt(10, 5), 'x');
  EXPECT_EQ(h.CharAt(12, 5), 'z');
  // The run of three covers both last cells of row 2 and the first of row 3. The characters must
  // survive and the fourth cell must keep 0x1F.
  h.screen.SetAttributesAt(3, 2, 79, 0x4E);
  EXPECT_EQ(h.CharAt(2, 80), 'b');
  EXPECT_EQ(h.AttrAt(3, 1), 0x4E);
  EXPECT_EQ(h.AttrAt(3, 2), 0x1F);
}

TEST_F(DirectWriting, OverlappingMovesEqualACopyThroughATemporaryBuffer) {
  struct Case {
    // from and to are byte offsets, while count is in cells.
    uint16_t from, to, count;
  } cases[] = {{100, 102, 10}, {102, 100, 10}, {0, 160, 200}, {160, 0, 200}};
  // The overlaps run both ways, by one cell and by one row of 160 bytes, because the copy
  // direction depends on which offset is lower.
  for (const auto& c : cases) {
    auto page = h.screen.DisplayArray();
    // 7 is odd, so the bytes take 256 different values before repeating and a displaced cell is
    // noticed.
    for (int i = 0; i < 1000; ++i)
      page.bytes[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> expected(page.bytes.begin(), page.bytes.begin() + 1000);
    std::vector<uint8_t> temp(expected.begin() + c.from, expected.begin() + c.from + c.count * 2);
    std::copy(temp.begin(), temp.end(), expected.begin() + c.to);
    h.screen.MoveCells(page, c.from, page, c.to, c.count);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page.bytes.begin())) << c.from;
    // The same through the snow-avoiding cell-by-cell path.
    for (int i = 0; i < 1000; ++i)
      page.bytes[i] = static_cast<uint8_t>(i * 7);
    h.screen.state.AvoidSnow = true;
    h.screen.MoveCells(page, c.from, page, c.to, c.count);
    // Switched off again so that the next case starts on the block path.
    h.screen.state.AvoidSnow = false;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), page.bytes.begin())) << c.from;
  }
}

TEST_F(DirectWriting, WritesToAHeapCellArrayStayInsideIt) {
  // A small array stands in for an off-screen buffer; writes aimed past it are dropped.
  std::vector<uint8_t> block(10 * 2 + 1, 0xEE);
  // The span covers 20 of the 21 bytes, two rows of five cells. The last byte is a guard that must
  // keep 0xEE.
  h.screen.state.WriteSegment = CellArray{0x1234, std::span<uint8_t>(block.data(), 20)};
  h.screen.state.WriteColumns = 5;
  h.screen.WriteAt("abcdefghijklmnop", 1, 1, 0x1F);
  h.screen.RepeatAt(400, 'r', 2, 3, 0x2F);
  // Offsets 8 and 18 fit; from the third character on, everything is dropped.
  h.screen.WriteDownAt("vertical", 1, 5, 0x3F);
  h.screen.SetAttributesAt(300, 1, 1, 0x4F);
  h.screen.WriteAt("x", 200, 200, 0x1F);
  // Every destination offset from 30000 up lies outside the array, so nothing is copied.
  h.screen.MoveCells(h.screen.state.WriteSegment, 0, h.screen.state.WriteSegment, 30000, 9000);
  EXPECT_EQ(block[20], 0xEE);
  EXPECT_EQ(block[0], 'a');
  EXPECT_EQ(block[1], 0x4F);
}

TEST_F(DirectWriting, DefineWindowTakesOnlyRectanglesOnTheScreen) {
  h.screen.DefineWindow(1, 1, 81, 25);
  // Left 0 wraps to 255 and is then greater than the right edge.
  h.screen.DefineWindow(0, 1, 80, 25);
  h.screen.DefineWindow(10, 5, 9, 20);
  h.screen.DefineWindow(1, 1, 80, 26);
  // After four rejected rectangles the full-screen window from start-up must still stand.
  EXPECT_EQ(h.screen.state.WindowRight, 79);
  EXPECT_EQ(h.screen.state.WindowBottom, 24);
  EXPECT_EQ(h.screen.state.WindowLeft, 0);
  h.screen.DefineWindow(20, 5, 50, 20);
  EXPECT_EQ(h.screen.state.WindowLeft, 19);
  EXPECT_EQ(h.screen.state.WindowTop, 4);
  EXPECT_EQ(h.screen.state.WindowRight, 49);
  EXPECT_EQ(h.screen.state.WindowBottom, 19);
  EXPECT_EQ(h.screen.CursorColumn(), 20);
  EXPECT_EQ(h.screen.CursorRow(), 5);
}

TEST_F(DirectWriting, EraseWindowClearsThroughTheBiosForBlanksAndDirectlyOtherwise) {
  h.screen.FillRectangle(1, 1, 80, 25, 'z', 0x07);
  h.screen.DefineWindow(20, 5, 50, 20);
  h.screen.state.TextAttribute = 0x1E;
  h.machine.EnableCallLog(true);
  h.screen.EraseWindow();
  ASSERT_FALSE(h.machine.CallLog().empty());
  EXPECT_EQ(h.machine.CallLog().front().interrupt, 0x10);
  // Function 6 with a count of 0 asks the BIOS to blank the whole window, and it must be the first
  // call logged.
  EXPECT_EQ(h.machine.CallLog().front().ax, 0x0600);
  EXPECT_EQ(h.Text(5, 19, 3), "z  ");
  EXPECT_EQ(h.AttrAt(5, 20), 0x1E);
  EXPECT_EQ(h.Text(20, 50, 2), " z");
  EXPECT_EQ(h.CharAt(21, 20), 'z');
  EXPECT_EQ(h.screen.CursorColumn(), 20);
  EXPECT_EQ(h.screen.CursorRow(), 5);

  // Emptied so that the check below sees only the calls of the second erase.
  h.machine.ClearCallLog();
  h.screen.settings.ScrollFillChar = 0xB0;
  h.screen.EraseWindow();
  for (const auto& call : h.machine.CallLog())
    EXPECT_NE(call.ax >> 8, 0x06);
  EXPECT_EQ(h.CharAt(5, 20), 0xB0);
  EXPECT_EQ(h.CharAt(20, 50), 0xB0);
  EXPECT_EQ(h.CharAt(20, 51), 'z');
  // The special fill character lasts for one erase and then returns to a space.
  EXPECT_EQ(h.screen.settings.ScrollFillChar, ' ');
}

TEST_F(DirectWriting, ScrollingMovesRowsWithinTheRectangleBothWays) {
  // The BIOS route and the direct route must give the same picture.
  for (bool bios : {true, false}) {
    for (int r = 1; r <= 25; ++r) {
      // Row 1 is all A, row 2 all B and so on, so each letter tells which row it came from.
      h.screen.RepeatAt(80, static_cast<uint8_t>('A' + r - 1), r, 1, 7);
    }
    h.screen.settings.BiosScrollForBlanks = bios;
    h.screen.ScrollRegionUp(2, 0x1F, 1, 1, 5, 3);  // rows 2-6, columns 2-4, 0-based corners
    EXPECT_EQ(h.Text(2, 1, 5), "BDDDB") << bios;
    EXPECT_EQ(h.Text(4, 1, 5), "DFFFD") << bios;
    EXPECT_EQ(h.Text(5, 1, 5), "E   E") << bios;
    EXPECT_EQ(h.AttrAt(6, 3), 0x1F) << bios;
    EXPECT_EQ(h.Text(7, 1, 5), "GGGGG") << bios;
    // Rows 2 to 6 now hold D, E, F and two blanks; moving down by one leaves a blank, D, E, F and
    // a blank.
    h.screen.ScrollRegionDown(1, 0x2F, 1, 1, 5, 3);
    EXPECT_EQ(h.Text(2, 1, 5), "B   B") << bios;
    EXPECT_EQ(h.Text(3, 1, 5), "CDDDC") << bios;
    h.screen.ScrollRegionUp(30, 0x3F, 0, 0, 24, 79);  // more rows than the rectangle: clears
    EXPECT_EQ(h.Text(1, 1, 80), std::string(80, ' ')) << bios;
    EXPECT_EQ(h.AttrAt(25, 80), 0x3F) << bios;
  }
}

}  // namespace
}  // namespace screen
