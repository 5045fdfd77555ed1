// SPDX-License-Identifier: MIT
// iCE Draw (IDF): a 12-byte header (signature, then x1, y1, x2, y2), cells with runs (the pair
// 0x01, 0x00 followed by a 16-bit count and the cell to repeat), and at the data's end an 8x16
// font and a 16-colour palette. The page is x2 - x1 + 1 columns wide (80 when that is not a
// width) and as tall as the rows the cells reach; bit 7 is always a bright background. A file
// too short for font and palette is taken as cells only, in the VGA font and palette; a run
// cut short ends the cells.
#include <array>

#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"
#include "formats/stored_parts.h"

namespace formats {
namespace {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kFontBytes = 4096;
constexpr size_t kPaletteBytes = 48;
constexpr size_t kTailBytes = kFontBytes + kPaletteBytes;

}  // namespace

canvas::Page DecodeIceDraw(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  ByteReader header(readAt, 0, facts.dataBytes);
  std::array<uint8_t, kHeaderBytes> h{};
  if (!header.Take(h)) {
    canvas::Page page;
    page.nonBlink = true;
    return page;
  }
  const int left = LittleEndian16(h, 4);
  const int right = LittleEndian16(h, 8);
  const int width = right - left + 1;
  canvas::Page page(width >= 1 && width <= canvas::kMaxColumns ? width : canvas::kDefaultColumns);
  page.nonBlink = true;

  uint64_t cellsEnd = facts.dataBytes;
  if (facts.dataBytes >= kHeaderBytes + kTailBytes) {
    cellsEnd = facts.dataBytes - kTailBytes;
    ByteReader tail(readAt, cellsEnd, facts.dataBytes);
    std::optional<canvas::Font> font = TakeFont(tail, 16, 256);
    std::array<uint8_t, kPaletteBytes> stored{};
    if (font && tail.Take(stored)) {
      page.font = std::move(font);
      page.palette = StoredPalette(stored);
    }
  }

  ByteReader in(readAt, kHeaderBytes, cellsEnd);
  CellCursor at(page);
  uint8_t cell[2];
  while (in.Take(cell)) {
    if (cell[0] != 0x01 || cell[1] != 0x00) {
      at.Put({cell[0], cell[1]});
      continue;
    }
    std::array<uint8_t, 4> run{};
    if (!in.Take(run)) break;
    at.PutMany({run[2], run[3]}, LittleEndian16(run, 0));
  }
  at.Finish();
  return page;
}

}  // namespace formats
