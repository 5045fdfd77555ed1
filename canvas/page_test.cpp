// SPDX-License-Identifier: MIT
// The page's growth: rows reached keep what was drawn into them, new rows are blank and black
// whatever was drawn before a Clear, colours come for every row once one cell has them, and
// the memory held stays within the bound at every width.
#include "canvas/page.h"

#include <gtest/gtest.h>

#include <string>

namespace canvas {
namespace {

// Marks every cell of the page with its own position, then checks the marks are still there.
void Mark(Page& page) {
  for (int r = 0; r < page.Rows(); ++r)
    for (int c = 0; c < page.Width(); ++c)
      page.At(r, c) = Cell{static_cast<uint8_t>(r * 7 + c), static_cast<uint8_t>(r)};
}
void ExpectMarked(const Page& page, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < page.Width(); ++c)
      ASSERT_EQ(page.At(r, c), (Cell{static_cast<uint8_t>(r * 7 + c), static_cast<uint8_t>(r)}))
          << "row " << r << " column " << c;
}
void ExpectBlank(const Page& page, int fromRow) {
  for (int r = fromRow; r < page.Rows(); ++r)
    for (int c = 0; c < page.Width(); ++c) {
      ASSERT_EQ(page.At(r, c), kBlankCell) << "row " << r << " column " << c;
      ASSERT_EQ(page.ColoursAt(r, c), CellColours{}) << "row " << r << " column " << c;
    }
}

TEST(PageGrowth, RowsReachedKeepTheirCellsAndNewRowsComeBlankAcrossBlocks) {
  for (const int width : {1, 80, 160, 4096}) {
    SCOPED_TRACE("width " + std::to_string(width));
    Page page(width);
    // One row at a time, then a leap, across several blocks of rows.
    int rows = 0;
    for (const int step : {1, 1, 62, 1, 1, 200, 3}) {
      ASSERT_TRUE(page.Reach(rows + step));
      ExpectMarked(page, rows);
      ExpectBlank(page, rows);
      rows += step;
      ASSERT_EQ(page.Rows(), rows);
      Mark(page);
    }
    // Reaching fewer rows than the page has changes nothing.
    ASSERT_TRUE(page.Reach(5));
    EXPECT_EQ(page.Rows(), rows);
    ExpectMarked(page, rows);
  }
}

TEST(PageGrowth, ColoursOnceGivenCoverEveryRowBeforeAndAfter) {
  Page page(80);
  ASSERT_TRUE(page.Reach(70));
  EXPECT_FALSE(page.HasColours());
  page.SetColours(3, 4, CellColours{kNoColour, kNoColour});  // no colour: nothing kept
  EXPECT_FALSE(page.HasColours());
  const CellColours red{TrueColour({255, 0, 0}), kNoColour};
  page.SetColours(69, 79, red);
  ASSERT_TRUE(page.HasColours());
  ASSERT_TRUE(page.Reach(300));
  page.SetColours(299, 0, red);
  EXPECT_EQ(page.ColoursAt(69, 79), red);
  EXPECT_EQ(page.ColoursAt(299, 0), red);
  EXPECT_EQ(page.ColoursAt(0, 0), CellColours{});
  EXPECT_EQ(page.ColoursAt(200, 5), CellColours{});
}

TEST(PageGrowth, ClearStartsAgainWithBlankRows) {
  Page page(100);
  ASSERT_TRUE(page.Reach(130));
  Mark(page);
  page.SetColours(10, 10, CellColours{kNoColour, TrueColour({1, 2, 3})});
  page.Clear();
  EXPECT_EQ(page.Rows(), 0);
  EXPECT_FALSE(page.HasColours());
  EXPECT_EQ(page.HeldBytes(), 0u);
  ASSERT_TRUE(page.Reach(130));
  ExpectBlank(page, 0);
}

TEST(PageGrowth, TheBoundKeepsRowsAndColoursWithinItsBytesAtEveryWidth) {
  for (const int width : {1, 3, 80, 999, 4096}) {
    SCOPED_TRACE("width " + std::to_string(width));
    Page page(width);
    EXPECT_FALSE(page.Reach(page.MaxRows() + 1));
    EXPECT_EQ(page.Rows(), page.MaxRows());
    page.SetColours(page.MaxRows() - 1, width - 1, CellColours{TrueColour({9, 9, 9}), kNoColour});
    EXPECT_LE(page.HeldBytes(), kMaxPageBytes);
    // Every row the page has is held, cells and colours: nothing beyond them.
    EXPECT_EQ(page.HeldBytes(),
              size_t(page.MaxRows()) * size_t(width) * (sizeof(Cell) + sizeof(CellColours)));
    EXPECT_EQ(page.At(page.MaxRows() - 1, width - 1), kBlankCell);
  }
}

}  // namespace
}  // namespace canvas
