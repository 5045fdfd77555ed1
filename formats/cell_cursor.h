// SPDX-License-Identifier: MIT
// Where a decoder writes the next cell of a page: a 0-based row and column that move on a
// column a cell and to the next row at the page's width. The page grows to the rows written
// into, up to its bound; the rows written beyond it are counted as left out.
#pragma once

#include <algorithm>
#include <cstdint>

#include "canvas/page.h"

namespace formats {

class CellCursor {
 public:
  explicit CellCursor(canvas::Page& page) : page_(page) {}

  int64_t Row() const { return row_; }
  int Column() const { return column_; }
  // Whether the cursor is below every row the page may hold.
  bool BeyondBound() const { return row_ >= page_.MaxRows(); }

  // Writes the cell (and its colours, where it has its own) at the cursor and moves on.
  void Put(canvas::Cell cell, canvas::CellColours colours = {}) {
    if (row_ >= page_.Rows() &&
        !page_.Reach(static_cast<int>(std::min<int64_t>(row_ + 1, page_.MaxRows() + int64_t{1})))) {
      lastRowOutside_ = std::max(lastRowOutside_, row_);
    } else {
      page_.At(static_cast<int>(row_), column_) = cell;
      if (colours != canvas::CellColours{} || page_.HasColours())
        page_.SetColours(static_cast<int>(row_), column_, colours);
    }
    if (++column_ == page_.Width()) NewLine();
  }
  // Writes the cell count times; beyond the bound only the cursor moves.
  void PutMany(canvas::Cell cell, uint64_t count) {
    for (; count > 0 && !BeyondBound(); --count)
      Put(cell);
    if (count == 0) return;
    const auto width = static_cast<uint64_t>(page_.Width());
    const uint64_t through = static_cast<uint64_t>(column_) + count;
    lastRowOutside_ = std::max(lastRowOutside_, row_ + static_cast<int64_t>((through - 1) / width));
    row_ += static_cast<int64_t>(through / width);
    column_ = static_cast<int>(through % width);
  }
  void NewLine() {
    column_ = 0;
    ++row_;
  }
  // To the row and column (row at least 0, column clamped to the page).
  void MoveTo(int64_t row, int column) {
    row_ = std::max<int64_t>(row, 0);
    column_ = std::clamp(column, 0, page_.Width() - 1);
  }

  // Back to the top left of a page that was cleared; nothing written so far is counted.
  void Restart() {
    row_ = 0;
    column_ = 0;
    lastRowOutside_ = -1;
  }

  // The rows written beyond the bound, given to the page as left out.
  void Finish() {
    if (lastRowOutside_ >= page_.Rows())
      page_.omittedRows = static_cast<uint64_t>(lastRowOutside_ + 1 - page_.Rows());
  }

 private:
  canvas::Page& page_;
  int64_t row_ = 0;
  int column_ = 0;
  int64_t lastRowOutside_ = -1;
};

}  // namespace formats
