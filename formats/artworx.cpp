// SPDX-License-Identifier: MIT
// ArtWorx (ADF): a version byte, a palette of the EGA's 64 colours (6-bit values), an 8x16 font
// of 256 glyphs, then 80-column cells. The 16 text colours are the palette entries of the
// EGA's default palette registers; bit 7 is always a bright background. A file cut short in
// its palette or font keeps no cells; a last row cut short is kept as far as it goes.
#include <array>

#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"
#include "formats/stored_parts.h"

namespace formats {
namespace {

constexpr std::array<uint8_t, 16> kRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

canvas::Page DecodeArtworx(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  canvas::Page page(canvas::kDefaultColumns);
  page.nonBlink = true;
  ByteReader in(readAt, 0, facts.dataBytes);
  uint8_t version = 0;
  std::array<uint8_t, 64 * 3> stored{};
  if (!in.Next(version) || !in.Take(stored)) return page;
  canvas::Palette palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = StoredColour(stored, kRegisters[i]);
  page.palette = palette;
  page.font = TakeFont(in, 16, 256);
  if (!page.font) return page;

  CellCursor at(page);
  uint8_t cell[2];
  while (!at.BeyondBound() && in.Take(cell))
    at.Put({cell[0], cell[1]});
  if (at.BeyondBound()) page.omittedRows = (in.Left() / 2 + 79) / 80;
  return page;
}

}  // namespace formats
