// SPDX-License-Identifier: MIT
// The cells the console's driver draws into on an editor's page instead of the PC's screen: a
// canvas::Page as wide as the file says that grows downward where the screen would scroll.
// Rows and columns are 0-based from the page's top left; a cell index is row * Columns() +
// column. Rows come into being when written into, blank and black; rows beyond the page's
// memory bound are not kept, only counted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "canvas/page.h"

namespace platform {

class PageScreen {
 public:
  // The lowest row the cursor can reach, far below any page's bound.
  static constexpr int kMostRows = 1 << 24;

  // The page must outlive the screen.
  explicit PageScreen(canvas::Page& page) : page_(page) {}
  PageScreen(const PageScreen&) = delete;
  PageScreen& operator=(const PageScreen&) = delete;

  int Columns() const { return page_.Width(); }
  int Rows() const { return kMostRows; }
  int64_t CellCount() const { return int64_t{kMostRows} * Columns(); }

  // Writes the glyphs into consecutive cells of one row from column on, in attribute and the
  // pen's colours; column + glyphs.size() must not exceed Columns().
  void Put(int row, int column, std::span<const uint8_t> glyphs, uint8_t attribute,
           canvas::CellColours pen) {
    if (!Reach(row)) return;
    for (size_t i = 0; i < glyphs.size(); ++i)
      page_.At(row, column + static_cast<int>(i)) = canvas::Cell{glyphs[i], attribute};
    if (pen != canvas::CellColours{} || page_.HasColours()) {
      for (size_t i = 0; i < glyphs.size(); ++i)
        page_.SetColours(row, column + static_cast<int>(i), pen);
    }
  }

  // Fills the cells from index first up to, not including, index last with spaces in
  // attribute and the pen's background: on the rows the page has, and on the row of first,
  // which comes into being (a page has no end for the blanks to reach).
  void Blank(int64_t first, int64_t last, uint8_t attribute, canvas::CellColours pen);

  // A page never scrolls: it grows. (Only a cursor at kMostRows could ask.)
  void ScrollUp(uint8_t /*attribute*/) {}

  // Everything drawn so far is thrown away, the rows left out too: the page starts again
  // empty.
  void Clear() {
    page_.Clear();
    lastRowOutside_ = -1;
  }

  // The rows written beyond the page's bound, counted on the page as left out.
  void Finish() {
    if (lastRowOutside_ >= page_.Rows())
      page_.omittedRows = static_cast<uint64_t>(lastRowOutside_ + 1 - page_.Rows());
  }

 private:
  // Makes the row exist; false when it is beyond the bound (it is then counted).
  bool Reach(int row) {
    if (row < page_.Rows() || page_.Reach(row + 1)) return true;
    lastRowOutside_ = std::max(lastRowOutside_, row);
    return false;
  }

  canvas::Page& page_;
  int lastRowOutside_ = -1;
};

}  // namespace platform
