// SPDX-License-Identifier: MIT
// The page's growth within its bound: its cells and colours are held in blocks of rows made as
// the rows are reached, never beyond what MaxRows() rows take, so the page's memory stays
// within kMaxPageBytes.
#include "canvas/page.h"

#include <algorithm>
#include <cassert>

namespace canvas {
namespace {

// Worst case for one cell, 2 bytes of Cell plus 8 of CellColours, so a page that gains colours
// late still fits its bound.
constexpr size_t kMostBytesOfACell = sizeof(Cell) + sizeof(CellColours);

}  // namespace

Rgb DacColour(uint8_t red, uint8_t green, uint8_t blue) {
  const auto eight = [](uint8_t v) {
    v &= 0x3F;
    // The top two bits are repeated at the bottom so that 63 becomes 255, where a plain shift
    // would stop at 252.
    return static_cast<uint8_t>(v << 2 | v >> 4);
  };
  return Rgb{eight(red), eight(green), eight(blue)};
}

uint8_t NearestVgaColour(Rgb colour) {
  uint8_t best = 0;
  int bestDistance = 0;
  for (uint8_t i = 0; i < 16; ++i) {
    const Rgb& c = platform::kVgaPalette[i];
    const int dr = c.r - colour.r;
    const int dg = c.g - colour.g;
    const int db = c.b - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (i == 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// At width 80 a row counts 800 bytes, which gives 83886 rows at most, in blocks of 128: 80 << 6 is
// 5120, still under kBlockCells, and 80 << 7 is 10240.
Page::Page(int width)
    : width_(std::clamp(width, 1, kMaxColumns)),
      maxRows_(static_cast<int>(kMaxPageBytes / (size_t(width_) * kMostBytesOfACell))) {
  while ((width_ << blockShift_) < kBlockCells)
    ++blockShift_;
}

template <typename T>
void Page::AddBlock(Blocks<T>& blocks) {
  // Callers add a block only while first is below maxRows_; otherwise the row count here would go
  // negative. The last block may be short: 46 rows at width 80.
  const int first = static_cast<int>(blocks.size()) * BlockRows();
  const size_t cells = size_t(std::min(BlockRows(), maxRows_ - first)) * size_t(width_);
  // Cell and CellColours start blank: making the block fills it.
  blocks.push_back(std::make_unique<T[]>(cells));
  heldBytes_ += cells * sizeof(T);
}

bool Page::Reach(int rows) {
  const int kept = std::min(rows, maxRows_);
  if (kept > rows_) {
    while (cellBlocks_.size() * size_t(BlockRows()) < size_t(kept)) {
      AddBlock(cellBlocks_);
      // Colour blocks stay level with cell blocks, since ColoursAt finds both by the same row.
      if (!colourBlocks_.empty()) AddBlock(colourBlocks_);
    }
    rows_ = kept;
  }
  return kept == rows;
}

void Page::SetColours(int row, int column, CellColours colours) {
  assert(Holds(row, column));
  if (colourBlocks_.empty()) {
    // Blank colours on a page without any are dropped, which spares four times the cells' memory.
    if (colours == CellColours{}) return;
    while (colourBlocks_.size() < cellBlocks_.size())
      AddBlock(colourBlocks_);
  }
  RowOf(colourBlocks_, row)[column] = colours;
}

// The palette, font, nonBlink and omittedRows stay as they were; references got from At are
// dangling afterwards.
void Page::Clear() {
  cellBlocks_.clear();
  colourBlocks_.clear();
  heldBytes_ = 0;
  rows_ = 0;
}

const Palette& PaletteOf(const Page& page) {
  static const Palette kVga = kVgaPalette;
  return page.palette ? *page.palette : kVga;
}

// For example 0x9E gives foreground 14, background 1 and blink; with nonBlink, background 9 and no
// blink; with 512 glyphs, foreground 6.
AttributeColours AttributeColoursOf(const Page& page, uint8_t attribute) {
  const bool fiveTwelve = page.font && page.font->glyphCount == 512;
  return {static_cast<uint8_t>(attribute & (fiveTwelve ? 0x07 : 0x0F)),
          static_cast<uint8_t>((attribute >> 4) & (page.nonBlink ? 0x0F : 0x07)),
          !page.nonBlink && (attribute & 0x80) != 0};
}

// Foreground and background are chosen separately, so one may be 24-bit and the other from the
// palette. The cell must be on the page.
CellLook LookOf(const Page& page, int row, int column) {
  const Palette& palette = PaletteOf(page);
  const AttributeColours colours = AttributeColoursOf(page, page.At(row, column).attribute);
  const CellColours own = page.ColoursAt(row, column);
  return {IsTrueColour(own.foreground) ? RgbOf(own.foreground) : palette[colours.foreground],
          IsTrueColour(own.background) ? RgbOf(own.background) : palette[colours.background],
          colours.blink};
}

}  // namespace canvas
