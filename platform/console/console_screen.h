// SPDX-License-Identifier: MIT
// The cells the console device draws into: page 0 of a text segment of video memory, 80
// columns by `rows`, row-major, two bytes a cell (character, then attribute). Rows and columns
// are 0-based; a cell index is row * 80 + column. Callers keep their arguments inside the
// screen (checked by assertions); nothing here touches a byte beyond the page.
//
// Scrolling does not move the whole page in video memory each time: from the first scroll of
// a write the page lives in a spare buffer, where a scroll moves the start of row 0 down by a
// row and the rows are moved back only when the buffer's end is reached. Finish puts the page
// back into video memory; until then video memory is not up to date.
//
// Given a history, every row that scrolls off the top is kept in it, oldest first.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/row_history.h"
#include "platform/pc/text_screen.h"

namespace platform {

class ConsoleScreen {
 public:
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kRowBytes = kColumns * 2;

  // The spare buffer that makes scrolling cheap for a page of rows: rows + spare rows.
  static constexpr size_t SpareBytes(int rows) { return size_t(rows + 256) * kRowBytes; }

  // segment: a whole 64 KiB text segment; rows: 1 to 255, so the page always fits in it.
  // spare: at least SpareBytes(rows) bytes, untouched by anything else until Finish.
  // history: where the rows scrolled off the top go; null when they are not kept.
  ConsoleScreen(std::span<uint8_t> segment, int rows, std::span<uint8_t> spare,
                picture::RowHistory* history = nullptr)
      : page_(segment.data()), cells_(page_), spare_(spare), rows_(rows), history_(history) {
    assert(rows >= 1 && segment.size() >= PageBytes() && spare.size() >= SpareBytes(rows));
    assert(history == nullptr || history->RowBytes() == kRowBytes);
  }
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  static constexpr int Columns() { return kColumns; }
  int Rows() const { return rows_; }
  int CellCount() const { return rows_ * kColumns; }

  // Writes the glyphs into consecutive cells of one row from column on, in attribute.
  // column + glyphs.size() must not exceed kColumns.
  void Put(int row, int column, std::span<const uint8_t> glyphs, uint8_t attribute) {
    assert(row >= 0 && row < rows_ && column >= 0 &&
           column + static_cast<int>(glyphs.size()) <= kColumns);
    uint8_t* cell = cells_ + (row * kColumns + column) * 2;
    for (uint8_t glyph : glyphs) {
      cell[0] = glyph;
      cell[1] = attribute;
      cell += 2;
    }
  }

  // Fills the cells from index first up to, not including, index last with spaces in
  // attribute; 0 <= first <= last <= CellCount().
  void Blank(int first, int last, uint8_t attribute);

  // Moves every row up by one (the top row into the history, when there is one); the bottom
  // row becomes spaces in attribute.
  void ScrollUp(uint8_t attribute);

  // Brings video memory up to date. Call once, after the last change.
  void Finish();

 private:
  size_t PageBytes() const { return size_t(rows_) * kRowBytes; }

  uint8_t* page_;   // the page in video memory
  uint8_t* cells_;  // where row 0 is now: page_, or in spare_ once the screen has scrolled
  std::span<uint8_t> spare_;
  int rows_;
  picture::RowHistory* history_;
};

}  // namespace platform
