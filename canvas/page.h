// SPDX-License-Identifier: MIT
// An art editor's page: a picture as wide as its file says, rows of (character, attribute)
// cells that come into being as they are reached, blank and black, and grow downward up to a
// memory bound; with the 24-bit colours, the palette and the font of the file where it has
// them. Rows and columns are 0-based from the page's top left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pc/cp437.h"

namespace canvas {

using platform::kVgaPalette;
using platform::Rgb;

// The widest page: the XBin and iCE Draw headers and the editors allow no more.
constexpr int kMaxColumns = 4096;
constexpr int kDefaultColumns = 80;
// A page holds at most this many bytes of cells and colours together.
constexpr size_t kMaxPageBytes = size_t{64} << 20;

// A cell as video memory holds it: the code page 437 character, then the attribute byte
// (foreground bits 0-3, background bits 4-6, blink or bright background bit 7).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// What a cell is before anything is drawn into it: a space, black background.
constexpr Cell kBlankCell{};

// A cell's own colours where the file gives 24-bit ones: each is kNoColour (the attribute's
// palette colour shows) or TrueColour(rgb).
struct CellColours {
  uint32_t foreground = 0;
  uint32_t background = 0;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};
constexpr uint32_t kNoColour = 0;
constexpr uint32_t TrueColour(Rgb c) {
  return 0x01000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}
constexpr bool IsTrueColour(uint32_t colour) {
  return (colour & 0x01000000u) != 0;
}
constexpr Rgb RgbOf(uint32_t colour) {
  return Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
             static_cast<uint8_t>(colour)};
}

// The 16 colours of the attribute byte, in attribute order, 8 bits a component.
using Palette = std::array<Rgb, 16>;

// A file's own font: glyphCount glyphs (256, or 512 where attribute bit 3 picks the second
// half) of 8 pixels by height rows; glyph c is the height bytes from c * height, one a pixel
// row from the top, bit 7 the leftmost pixel.
struct Font {
  int height = 16;  // 1 to 32
  int glyphCount = 256;
  std::vector<uint8_t> bits;
  friend bool operator==(const Font&, const Font&) = default;
};

// A palette entry of a file: three 6-bit VGA DAC values made 8-bit as the VGA's DAC shows
// them (0 to 0, 21 to 85, 42 to 170, 63 to 255); bits above the sixth are ignored.
Rgb DacColour(uint8_t red, uint8_t green, uint8_t blue);

// The VGA text colour (0-15, attribute order) nearest to a 24-bit colour, by the squared
// distance of its components; the first of equally near ones.
uint8_t NearestVgaColour(Rgb colour);

class Page {
 public:
  // A page of width columns (1 to kMaxColumns) and no rows.
  explicit Page(int width = kDefaultColumns);

  int Width() const { return width_; }
  int Rows() const { return rows_; }
  // The most rows a page of this width may have: its cells and colours together stay within
  // kMaxPageBytes.
  int MaxRows() const { return maxRows_; }

  // Makes the page at least rows tall (new rows blank), at most MaxRows(); false when the
  // bound kept some of them out.
  bool Reach(int rows);
  // Whether the cell is on the page (rows are not added).
  bool Holds(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < width_;
  }

  const Cell& At(int row, int column) const { return RowOf(cellBlocks_, row)[column]; }
  Cell& At(int row, int column) { return RowOf(cellBlocks_, row)[column]; }
  // The bytes the page holds for its cells and colours, rows not yet reached included.
  size_t HeldBytes() const { return heldBytes_; }

  // Whether cells have colours of their own (the colours are then one a cell).
  bool HasColours() const { return !colourBlocks_.empty(); }
  // The cell's own colours; both kNoColour while the page has none.
  CellColours ColoursAt(int row, int column) const {
    return colourBlocks_.empty() ? CellColours{} : RowOf(colourBlocks_, row)[column];
  }
  // Gives the cell colours of its own (the page then keeps colours for every cell).
  void SetColours(int row, int column, CellColours colours);

  // Blanks every row and removes them: the page starts again empty at the top.
  void Clear();

  // Rows the file holds beyond MaxRows(), which the page left out.
  uint64_t omittedRows = 0;
  // The file's palette and font, where it has them.
  std::optional<Palette> palette;
  std::optional<Font> font;
  // Attribute bit 7 is a bright background (iCE colours), not blink.
  bool nonBlink = false;

 private:
  // The rows are held in blocks of 1 << blockShift_ rows (of at least kBlockCells cells),
  // each made blank when it is made, so a growing page never copies or refills the rows it
  // has.
  static constexpr int kBlockCells = 8192;
  template <typename T>
  using Blocks = std::vector<std::unique_ptr<T[]>>;

  int BlockRows() const { return 1 << blockShift_; }
  template <typename T>
  T* RowOf(const Blocks<T>& blocks, int row) const {
    return blocks[size_t(row >> blockShift_)].get() +
           size_t(row & (BlockRows() - 1)) * size_t(width_);
  }
  // Adds to blocks the block after its last: as many rows as the bound leaves, BlockRows() at
  // most.
  template <typename T>
  void AddBlock(Blocks<T>& blocks);

  int width_;
  int rows_ = 0;
  int maxRows_;
  int blockShift_ = 0;
  size_t heldBytes_ = 0;
  Blocks<Cell> cellBlocks_;
  Blocks<CellColours> colourBlocks_;
};

// The colours a cell of the page shows, from the cell's own colours where it has them, else
// from the page's palette (the VGA's without one of its own): the foreground of bits 0-3 (0-2
// where a font of 512 glyphs takes bit 3), the background of bits 4-6, or of bits 4-7 where
// the page's bit 7 is a bright background; blink where it blinks.
// The palette of the page: the file's own, else the VGA's.
const Palette& PaletteOf(const Page& page);
// The palette indices of the colours an attribute shows on the page, and whether it blinks.
struct AttributeColours {
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool blink = false;
};
AttributeColours AttributeColoursOf(const Page& page, uint8_t attribute);

struct CellLook {
  Rgb foreground;
  Rgb background;
  bool blink = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOf(const Page& page, int row, int column);

}  // namespace canvas
