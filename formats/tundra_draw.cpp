// SPDX-License-Identifier: MIT
// TundraDraw (TND): a version byte and "TUNDRA24", then a stream of characters and commands:
// 0x01 a position (row, column: 32-bit big-endian, from 0), 0x02 / 0x04 / 0x06 a character
// drawn after a new foreground / background / both, each colour four bytes (one unused, then
// R, G, B); any other byte a character in the current colours, wrapping at the page's width.
// Cells keep their 24-bit colours, with the nearest attribute beside them. A command cut short
// ends the stream; a position off the page is not taken.
#include <array>

#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"
#include "formats/stored_parts.h"

namespace formats {
namespace {

constexpr size_t kHeaderBytes = 9;
// A position at this row or below is damage, not a picture.
constexpr uint32_t kMostRows = 65535;

canvas::Rgb ColourAt(std::span<const uint8_t> bytes, size_t at) {
  return canvas::Rgb{bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

}  // namespace

canvas::Page DecodeTundraDraw(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  canvas::Page page(facts.width);
  page.nonBlink = true;  // no blink: every background is a colour
  ByteReader in(readAt, kHeaderBytes, facts.dataBytes);
  CellCursor at(page);
  canvas::Rgb foreground = canvas::kVgaPalette[7];
  canvas::Rgb background = canvas::kVgaPalette[0];
  const auto draw = [&](uint8_t character) {
    at.Put(NearestCell(character, foreground, background),
           {canvas::TrueColour(foreground), canvas::TrueColour(background)});
  };
  uint8_t b = 0;
  std::array<uint8_t, 9> operands{};
  while (in.Next(b)) {
    switch (b) {
      case 0x01: {
        if (!in.Take(std::span(operands).first(8))) break;
        const uint32_t row = BigEndian32(operands, 0);
        const uint32_t column = BigEndian32(operands, 4);
        if (row < kMostRows && column < static_cast<uint32_t>(page.Width()))
          at.MoveTo(row, static_cast<int>(column));
        continue;
      }
      case 0x02:
      case 0x04:
        if (!in.Take(std::span(operands).first(5))) break;
        (b == 0x02 ? foreground : background) = ColourAt(operands, 1);
        draw(operands[0]);
        continue;
      case 0x06:
        if (!in.Take(std::span(operands).first(9))) break;
        foreground = ColourAt(operands, 1);
        background = ColourAt(operands, 5);
        draw(operands[0]);
        continue;
      default:
        draw(b);
        continue;
    }
    break;  // a command cut short
  }
  at.Finish();
  return page;
}

}  // namespace formats
