// SPDX-License-Identifier: MIT
// The page's growth within its bound: its cells and colours are reserved as they grow, never
// beyond what MaxRows() rows take, so the page's memory stays within kMaxPageBytes.
#include "canvas/page.h"

#include <algorithm>
#include <cassert>

namespace canvas {
namespace {

constexpr size_t kMostBytesOfACell = sizeof(Cell) + sizeof(CellColours);

// Makes cells hold count entries, new ones fill, growing its capacity by doubling but never
// beyond most.
template <typename T>
void GrowTo(std::vector<T>& cells, size_t count, size_t most, const T& fill) {
  if (count > cells.capacity())
    cells.reserve(std::min(std::max(count, cells.capacity() * 2), most));
  cells.resize(count, fill);
}

}  // namespace

Rgb DacColour(uint8_t red, uint8_t green, uint8_t blue) {
  const auto eight = [](uint8_t v) {
    v &= 0x3F;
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

Page::Page(int width)
    : width_(std::clamp(width, 1, kMaxColumns)),
      maxRows_(static_cast<int>(kMaxPageBytes / (size_t(width_) * kMostBytesOfACell))) {}

bool Page::Reach(int rows) {
  const int kept = std::min(rows, maxRows_);
  if (kept > rows_) {
    const size_t most = size_t(maxRows_) * size_t(width_);
    GrowTo(cells_, size_t(kept) * size_t(width_), most, kBlankCell);
    if (!colours_.empty()) GrowTo(colours_, cells_.size(), most, CellColours{});
    rows_ = kept;
  }
  return kept == rows;
}

void Page::SetColours(int row, int column, CellColours colours) {
  assert(Holds(row, column));
  if (colours_.empty()) {
    if (colours == CellColours{}) return;
    GrowTo(colours_, cells_.size(), size_t(maxRows_) * size_t(width_), CellColours{});
  }
  colours_[Index(row, column)] = colours;
}

void Page::Clear() {
  cells_.clear();
  colours_.clear();
  rows_ = 0;
}

const Palette& PaletteOf(const Page& page) {
  static const Palette kVga = kVgaPalette;
  return page.palette ? *page.palette : kVga;
}

AttributeColours AttributeColoursOf(const Page& page, uint8_t attribute) {
  const bool fiveTwelve = page.font && page.font->glyphCount == 512;
  return {static_cast<uint8_t>(attribute & (fiveTwelve ? 0x07 : 0x0F)),
          static_cast<uint8_t>((attribute >> 4) & (page.nonBlink ? 0x0F : 0x07)),
          !page.nonBlink && (attribute & 0x80) != 0};
}

CellLook LookOf(const Page& page, int row, int column) {
  const Palette& palette = PaletteOf(page);
  const AttributeColours colours = AttributeColoursOf(page, page.At(row, column).attribute);
  const CellColours own = page.ColoursAt(row, column);
  return {IsTrueColour(own.foreground) ? RgbOf(own.foreground) : palette[colours.foreground],
          IsTrueColour(own.background) ? RgbOf(own.background) : palette[colours.background],
          colours.blink};
}

}  // namespace canvas
