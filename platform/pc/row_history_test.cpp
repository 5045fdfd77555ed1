// SPDX-License-Identifier: MIT
// The rows a person sees of a picture's view moved up through its history; the rows dropped
// past its bound, passed on.
#include "platform/pc/row_history.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace platform {
namespace {

// A row whose first character is its number in the whole picture.
std::array<uint8_t, RowHistory::kRowBytes> Row(int number) {
  std::array<uint8_t, RowHistory::kRowBytes> row{};
  for (size_t i = 0; i < row.size(); i += 2) {
    row[i] = static_cast<uint8_t>(number);
    row[i + 1] = 0x07;
  }
  return row;
}

TEST(PictureView, TheViewShowsRowsOfTheWholePictureFromRowsUpAboveThePage) {
  RowHistory history;
  for (int n = 0; n < 40; ++n)
    history.Add(Row(n));
  std::vector<uint8_t> page;
  for (int n = 40; n < 65; ++n) {
    const auto row = Row(n);
    page.insert(page.end(), row.begin(), row.end());
  }
  struct Case {
    size_t rowsUp;
    int first;  // the picture's row shown first; rows follow on
  } cases[] = {{0, 40}, {1, 39}, {24, 16}, {25, 15}, {26, 14}, {39, 1}, {40, 0}, {41, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> view;
    ComposeView(history, c.rowsUp, page, 25, view);
    ASSERT_EQ(view.size(), 25 * RowHistory::kRowBytes);
    for (int r = 0; r < 25; ++r) {
      EXPECT_EQ(view[size_t(r) * RowHistory::kRowBytes], c.first + r)
          << "rows up " << c.rowsUp << ", row " << r;
      EXPECT_EQ(view[size_t(r + 1) * RowHistory::kRowBytes - 2], c.first + r);
    }
  }
}

// Past kMaxRows the oldest row is dropped: passed on first, oldest first, when asked for.
TEST(RowHistory, DroppedRowsArePassedOnOldestFirst) {
  RowHistory history;
  std::vector<int> dropped;
  history.PassDroppedRowsTo(
      [&](std::span<const uint8_t, RowHistory::kRowBytes> row) { dropped.push_back(row[0]); });
  constexpr int kMore = 300;
  for (int n = 0; n < int(RowHistory::kMaxRows) + kMore; ++n)
    history.Add(Row(n));
  ASSERT_EQ(dropped.size(), size_t(kMore));
  for (int n = 0; n < kMore; ++n)
    EXPECT_EQ(dropped[size_t(n)], n % 256) << n;
  EXPECT_EQ(history.Size(), RowHistory::kMaxRows);
  EXPECT_EQ(history.Row(0)[0], kMore % 256);
}

}  // namespace
}  // namespace platform
