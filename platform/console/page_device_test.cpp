// SPDX-License-Identifier: MIT
// The console's driver on an editor's page: a table of byte strings and the page each leaves
// (as wide as asked, growing instead of scrolling, new rows blank and black, positions from the
// page's top, wrapping at its width, ESC[2J starting it again), each written whole and split
// at every byte; the cells' own colours; the page's bound and the rows it leaves out.
#include "platform/console/page_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

// The span borrows the string's storage, so the string must stay alive until Write returns. A
// literal passed here becomes a temporary std::string that lives to the end of the full
// expression, which is long enough for a nested call but not for a stored span.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The page's rows as text, trailing blanks cut; a cell whose attribute is not 07 is followed
// by its attribute in braces.
std::vector<std::string> Picture(const canvas::Page& page) {
  std::vector<std::string> rows;
  for (int r = 0; r < page.Rows(); ++r) {
    std::string row;
    for (int c = 0; c < page.Width(); ++c) {
      // Only a bare space at the end of a row is cut. A blank in another attribute ends in a
      // brace, so it survives: that is how the erase cases tell coloured blanks from untouched
      // cells.
      const canvas::Cell cell = page.At(r, c);
      row += static_cast<char>(cell.character);
      if (cell.attribute != 0x07) {
        // Four characters such as {47} and the terminator.
        char hex[5];
        std::snprintf(hex, sizeof hex, "{%02X}", cell.attribute);
        row += hex;
      }
    }
    while (!row.empty() && row.back() == ' ')
      row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

// The name becomes part of the gtest test name, so it must be unique in the suite and hold only
// letters, digits and underscores.
struct PageCase {
  std::string name;
  int width;
  std::string bytes;
  std::vector<std::string> rows;
};

// The last CR LF leaves the cursor at column 0 of row count, a row that does not exist until
// something is written there; hence Lines(40) is matched by the 40 rows of Numbers(40).
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> Numbers(int count) {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back(std::to_string(i));
  return rows;
}

class OnAPage : public testing::TestWithParam<PageCase> {};

TEST_P(OnAPage, TheBytesLeaveThePage) {
  const PageCase& c = GetParam();
  PageDevice whole(c.width);
  whole.Write(Span(c.bytes));
  whole.EndOfFile();
  EXPECT_EQ(Picture(whole.Page()), c.rows);
  // Both parts are non-empty at every split, and a sequence cut in two must resume from the state
  // the device keeps between writes. After a Ctrl-Z in the first part, the second Write takes
  // nothing.
  for (size_t split = 1; split < c.bytes.size(); ++split) {
    PageDevice twice(c.width);
    twice.Write(Span(c.bytes).first(split));
    twice.Write(Span(c.bytes).subspan(split));
    twice.EndOfFile();
    ASSERT_EQ(Picture(twice.Page()), c.rows) << "split at " << split;
  }
}

using Rows = std::vector<std::string>;

// Attributes in braces are in PC colour order: SGR 44 gives background 1, so 17, and SGR 41 gives
// background 4, so 47. A full row wraps at once: at width 4, "abcd" already puts the cursor on row
// 1, and CR LF then moves it to row 2, leaving row 1 blank.
INSTANTIATE_TEST_SUITE_P(
    Canvas, OnAPage,
    testing::Values(
        PageCase{"AsWideAsAsked", 100, std::string(100, 'x') + "y",
                 Rows{std::string(100, 'x'), "y"}},
        PageCase{"AFullRowThenCrLfLeavesABlankRowAsOnDos", 4, "abcd\r\ne", Rows{"abcd", "", "e"}},
        PageCase{"GrowsInsteadOfScrolling", 80, Lines(40), Numbers(40)},
        PageCase{"RowsComeWhenWrittenInto", 80, "a\r\n\r\n\r\n", Rows{"a"}},
        PageCase{"NewRowsAreBlankAndBlack", 8, "\x1b[44mA\nB", Rows{"A{17}", "B{17}"}},
        PageCase{"PositionsCountFromThePageTop", 80, Lines(40) + "\x1b[1;1HX\x1b[30;2HY",
                 [] {
                   Rows r = Numbers(40);
                   r[0] = "X";
                   // ESC[30;2H is 1-based, so Y lands on row 29, column 1, over the 9 of "29".
                   r[29] = "2Y";
                   return r;
                 }()},
        PageCase{"APositionBelowThePageGrowsIt", 8, "\x1b[5;3HX", Rows{"", "", "", "", "  X"}},
        PageCase{"DownHasNoLastRow", 8, "a\x1b[40BX",
                 [] {
                   // The cursor is at column 1 after the a, and moving down keeps the column: X is
                   // drawn at row 40, column 1, which makes 41 rows.
                   Rows r(41);
                   r[0] = "a";
                   r[40] = " X";
                   return r;
                 }()},
        PageCase{"UpStopsAtThePageTop", 8, "\r\n\r\nb\x1b[9AX", Rows{" X", "", "b"}},
        PageCase{"RightStopsAtTheLastColumn", 100, "\x1b[200CX", Rows{std::string(99, ' ') + "X"}},
        PageCase{"AColumnBeyondThePageIsItsLast", 10, "\x1b[1;50HX\x1b[20GY",
                 Rows{std::string(9, ' ') + "X", std::string(9, ' ') + "Y"}},
        PageCase{"ATabStopsAtThePageWidth", 10, "abcdefghi\tX", Rows{"abcdefghi", "X"}},
        PageCase{"TabStopsEveryEightColumns", 20, "a\tb\tc\td", Rows{"a       b       c", "d"}},
        PageCase{"WrapOffStaysInTheLastColumn", 4, "\x1b[7labcdef", Rows{"abcf"}},
        PageCase{"ClearingStartsThePageAgain", 8, "one\r\ntwo\r\nthree\x1b[2JX", Rows{"X"}},
        PageCase{"ClearingWithAColourLeavesNoRows", 8, "one\x1b[44m\x1b[2J", Rows{}},
        PageCase{"EraseInLineInTheCurrentAttribute", 4, "abcd\x1b[1;2H\x1b[41m\x1b[K",
                 Rows{"a {47} {47} {47}"}},
        PageCase{"EraseOnANewRowMakesIt", 4, "a\r\n\x1b[41m\x1b[2K",
                 Rows{"a", " {47} {47} {47} {47}"}},
        PageCase{"EraseToThePageEndStopsAtItsRows", 4, "ab\r\ncd\x1b[1;2H\x1b[J", Rows{"a", ""}},
        PageCase{"SavedPositionsAreThePages", 8, Lines(30) + "\x1b[s\x1b[1;1HX\x1b[uY",
                 [] {
                   Rows r = Numbers(30);
                   r[0] = "X";
                   // The position was saved on row 30, just below the numbers, so Y adds a row.
                   r.push_back("Y");
                   return r;
                 }()},
        PageCase{"EndOfFileEndsIt", 8,
                 "ab\x1a"
                 "cd",
                 Rows{"ab"}}),
    [](const testing::TestParamInfo<PageCase>& param) { return param.param.name; });

TEST(OnAPage, CellsKeepTheColoursBeyondTheSixteen) {
  PageDevice device(4);
  // Bold and SGR 31 give attribute 0C (PC red 4 plus 8), which the 24-bit colours leave alone.
  // Index 21 is cube entry 5, levels 0, 0 and 255, so pure blue. SGR 0 ends both extended colours
  // before C.
  device.Write(Span("\x1b[1;31m\x1b[1;252;0;0tA\x1b[48;5;21mB\x1b[0mC"));
  device.EndOfFile();
  const canvas::Page& page = device.Page();
  ASSERT_TRUE(page.HasColours());
  EXPECT_EQ(page.At(0, 0), (canvas::Cell{'A', 0x0C}));
  EXPECT_EQ(page.ColoursAt(0, 0), (canvas::CellColours{canvas::TrueColour({252, 0, 0}), 0}));
  EXPECT_EQ(page.ColoursAt(0, 1), (canvas::CellColours{canvas::TrueColour({252, 0, 0}),
                                                       canvas::TrueColour({0, 0, 255})}));
  EXPECT_EQ(page.ColoursAt(0, 2), canvas::CellColours{});
  EXPECT_EQ(page.At(0, 2), (canvas::Cell{'C', 0x07}));
}

TEST(OnAPage, APageWithoutThemHasNone) {
  PageDevice device(80);
  // The extended colours are set but reset before B, so no glyph is drawn in them; 33 and 44 stay
  // within the attribute.
  device.Write(Span("\x1b[1;33;44mA\x1b[38;5;1;48;5;2m\x1b[0mB"));
  device.EndOfFile();
  EXPECT_FALSE(device.Page().HasColours());
}

TEST(OnAPage, RowsBeyondTheBoundAreLeftOutAndCounted) {
  PageDevice device(canvas::kMaxColumns);
  const int rows = device.Page().MaxRows() + 25;
  std::string text;
  for (int i = 0; i < rows; ++i)
    text += "x\n";
  device.Write(Span(text));
  device.EndOfFile();
  EXPECT_EQ(device.Page().Rows(), device.Page().MaxRows());
  // The final line feed moves the cursor to one more row, but nothing is written there, so 25 rows
  // are counted and not 26.
  EXPECT_EQ(device.Page().omittedRows, 25u);
  EXPECT_EQ(device.Page().At(device.Page().Rows() - 1, 0).character, 'x');
}

TEST(OnAPage, ClearingForgetsTheRowsLeftOutBeforeIt) {
  PageDevice device(canvas::kMaxColumns);
  // X goes to a row past the bound; the clear then has to drop the count along with the cells, and
  // Y starts again at the top left.
  const std::string beyond = "\x1b[" + std::to_string(device.Page().MaxRows() + 5) + "HX";
  device.Write(Span(beyond + "\x1b[2JY"));
  device.EndOfFile();
  EXPECT_EQ(device.Page().Rows(), 1);
  EXPECT_EQ(device.Page().omittedRows, 0u);
}

}  // namespace
}  // namespace platform
