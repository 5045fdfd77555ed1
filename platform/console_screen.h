// The cells the console device draws into: page 0 of a text segment of video memory, 80
// columns by `rows`, row-major, two bytes a cell (character, then attribute). Rows and columns
// are 0-based; a cell index is row * 80 + column. Callers keep their arguments inside the
// screen (checked by assertions); nothing here touches a byte beyond the page.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>

namespace platform {

class ConsoleScreen {
 public:
  static constexpr int kColumns = 80;

  // segment: a whole 64 KiB text segment; rows: 1 to 255, so the page always fits in it.
  ConsoleScreen(std::span<uint8_t> segment, int rows) : cells_(segment.data()), rows_(rows) {
    assert(rows >= 1 && segment.size() >= static_cast<size_t>(rows) * kColumns * 2);
  }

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

  // Moves every row up by one; the bottom row becomes spaces in attribute.
  void ScrollUp(uint8_t attribute);

 private:
  uint8_t* cells_;
  int rows_;
};

}  // namespace platform
