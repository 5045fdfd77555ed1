// SPDX-License-Identifier: MIT
// The rows a person sees of a picture's view moved up through its history; a history of any
// width; a history whose memory runs out keeps what it has and goes on; the rows it drops,
// passed on.
#include "picture/row_history.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace picture {
namespace {

constexpr size_t kColumns = 80;

// A row of columns cells whose characters are its number in the whole picture.
std::vector<uint8_t> Row(int number, size_t columns = kColumns) {
  std::vector<uint8_t> row(columns * 2);
  for (size_t i = 0; i < row.size(); i += 2) {
    row[i] = static_cast<uint8_t>(number);
    row[i + 1] = 0x07;
  }
  return row;
}

TEST(PictureView, TheViewShowsRowsOfTheWholePictureFromRowsUpAboveThePage) {
  for (const size_t columns : {kColumns, size_t{132}, size_t{1}}) {
    SCOPED_TRACE(columns);
    const size_t rowBytes = columns * 2;
    RowHistory history(columns);
    for (int n = 0; n < 40; ++n)
      history.Add(Row(n, columns));
    std::vector<uint8_t> page;
    for (int n = 40; n < 65; ++n) {
      const auto row = Row(n, columns);
      page.insert(page.end(), row.begin(), row.end());
    }
    struct Case {
      size_t rowsUp;
      int first;  // the picture's row shown first; rows follow on
    } cases[] = {{0, 40}, {1, 39}, {24, 16}, {25, 15}, {26, 14}, {39, 1}, {40, 0}, {41, 0}};
    for (const Case& c : cases) {
      std::vector<uint8_t> view;
      ComposeView(history, c.rowsUp, page, 25, view);
      ASSERT_EQ(view.size(), 25 * rowBytes);
      for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(view[size_t(r) * rowBytes], c.first + r)
            << "rows up " << c.rowsUp << ", row " << r;
        EXPECT_EQ(view[size_t(r + 1) * rowBytes - 2], c.first + r);
      }
    }
  }
}

// Blocks from the heap until the budget of blocks is spent, then none.
int blocksLeft = 0;
std::unique_ptr<uint8_t[]> BudgetedBlock(size_t bytes) {
  if (blocksLeft == 0) return nullptr;
  --blocksLeft;
  return RowHistory::HeapBlock(bytes);
}

// Memory that runs out after some blocks (or at once) leaves a smaller ring: the newest rows
// that fit are kept in order, the oldest dropped, and each row added is there. The next
// picture uses the blocks it has and grows again when memory comes back.
TEST(RowHistory, WhenMemoryRunsOutTheRowsKeptMakeTheRingAndThePictureGoesOn) {
  for (const int budget : {0, 1, 3}) {
    SCOPED_TRACE(budget);
    blocksLeft = budget;
    RowHistory history(kColumns, BudgetedBlock);
    const size_t kept = size_t(budget) * RowHistory::kBlockRows;
    constexpr int kRows = 2345;
    for (int n = 0; n < kRows; ++n)
      history.Add(Row(n % 256));
    ASSERT_EQ(history.Size(), kept);
    for (size_t i = 0; i < history.Size(); ++i)
      ASSERT_EQ(history.Row(i)[0], uint8_t((kRows - kept + i) % 256)) << i;

    history.Clear();
    blocksLeft = 1;
    for (int n = 0; n < kRows; ++n)
      history.Add(Row(n % 256));
    const size_t grown = kept + RowHistory::kBlockRows;
    ASSERT_EQ(history.Size(), grown);
    EXPECT_EQ(history.Row(0)[0], uint8_t((kRows - grown) % 256));
    EXPECT_EQ(history.Row(grown - 1)[0], uint8_t((kRows - 1) % 256));
  }
}

// The rows dropped, past kMaxRows or where memory ran out, are passed on first, oldest first,
// when asked for: with the rows kept, every row added, in order.
TEST(RowHistory, DroppedRowsArePassedOnOldestFirst) {
  for (const int budget : {int(RowHistory::kMaxRows / RowHistory::kBlockRows), 3, 0}) {
    SCOPED_TRACE(budget);
    blocksLeft = budget;
    RowHistory history(kColumns, BudgetedBlock);
    std::vector<int> seen;
    history.PassDroppedRowsTo([&](std::span<const uint8_t> row) { seen.push_back(row[0]); });
    const int rows = int(RowHistory::kMaxRows) + 300;
    for (int n = 0; n < rows; ++n)
      history.Add(Row(n % 256));
    ASSERT_EQ(seen.size() + history.Size(), size_t(rows));
    for (size_t i = 0; i < history.Size(); ++i)
      seen.push_back(history.Row(i)[0]);
    for (int n = 0; n < rows; ++n)
      ASSERT_EQ(seen[size_t(n)], n % 256) << n;
  }
}

}  // namespace
}  // namespace picture
