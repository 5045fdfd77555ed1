// SPDX-License-Identifier: MIT
// XBin: an 11-byte header ("XBIN", 0x1A, width, height, font height, flags), then the palette,
// the font (256 or 512 glyphs) and the image, width x height cells stored as they are or in
// runs of up to 64. A damaged header, palette or font leaves the page without cells (what it
// kept of palette and font stays); a short image gives the cells it holds; runs may go on into
// the next row; bytes after the last cell are not read.
#include <algorithm>
#include <array>
#include <cstring>

#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"
#include "formats/stored_parts.h"

namespace formats {
namespace {

constexpr size_t kHeaderBytes = 11;
constexpr uint8_t kHasPalette = 0x01;
constexpr uint8_t kHasFont = 0x02;
constexpr uint8_t kCompressed = 0x04;
constexpr uint8_t kNonBlink = 0x08;
constexpr uint8_t kFiveTwelveCharacters = 0x10;
constexpr int kMostFontHeight = 32;

// The compressed image: runs of count cells, the byte before each giving its type (bits 7-6)
// and count - 1 (bits 5-0). Stops after cells, or where the data ends (a run cut short gives
// the cells it holds).
void TakeRuns(ByteReader& in, uint64_t cells, CellCursor& at) {
  uint8_t run = 0;
  while (cells > 0 && in.Next(run)) {
    const uint64_t count = std::min<uint64_t>((run & 0x3F) + 1, cells);
    cells -= count;
    uint8_t character = 0;
    uint8_t attribute = 0;
    switch (run >> 6) {
      case 0:  // count cells as they are
        for (uint64_t i = 0; i < count; ++i) {
          if (!in.Next(character) || !in.Next(attribute)) return;
          at.Put({character, attribute});
        }
        break;
      case 1:  // one character, count attributes
        if (!in.Next(character)) return;
        for (uint64_t i = 0; i < count; ++i) {
          if (!in.Next(attribute)) return;
          at.Put({character, attribute});
        }
        break;
      case 2:  // one attribute, count characters
        if (!in.Next(attribute)) return;
        for (uint64_t i = 0; i < count; ++i) {
          if (!in.Next(character)) return;
          at.Put({character, attribute});
        }
        break;
      default:  // one cell, count times
        if (!in.Next(character) || !in.Next(attribute)) return;
        at.PutMany({character, attribute}, count);
        break;
    }
  }
}

}  // namespace

canvas::Page DecodeXBin(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  ByteReader in(readAt, 0, facts.dataBytes);
  std::array<uint8_t, kHeaderBytes> header{};
  if (!in.Take(header) || std::memcmp(header.data(), "XBIN", 4) != 0) return canvas::Page();
  const int width = LittleEndian16(header, 5);
  const int height = LittleEndian16(header, 7);
  const int fontHeight = header[9] == 0 ? 16 : header[9];
  const uint8_t flags = header[10];
  const bool widthSound = width >= 1 && width <= canvas::kMaxColumns;
  canvas::Page page(widthSound ? width : canvas::kDefaultColumns);
  page.nonBlink = (flags & kNonBlink) != 0;

  if (flags & kHasPalette) {
    std::array<uint8_t, 48> stored{};
    if (!in.Take(stored)) return page;
    page.palette = StoredPalette(stored);
  }
  // Without a font of its own the file is drawn in the VGA font, whatever height and
  // character count the header names.
  if (flags & kHasFont) {
    if (fontHeight > kMostFontHeight) return page;
    page.font = TakeFont(in, fontHeight, (flags & kFiveTwelveCharacters) ? 512 : 256);
    if (!page.font) return page;
  }
  if (!widthSound) return page;

  CellCursor at(page);
  const uint64_t cells = uint64_t(width) * uint64_t(height);
  if (flags & kCompressed) {
    TakeRuns(in, cells, at);
  } else {
    uint8_t cell[2];
    for (uint64_t i = 0; i < cells && in.Take(cell); ++i)
      at.Put({cell[0], cell[1]});
  }
  at.Finish();
  return page;
}

}  // namespace formats
