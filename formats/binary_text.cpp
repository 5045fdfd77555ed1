// SPDX-License-Identifier: MIT
// BIN: a copy of text-mode video memory, (character, attribute) cells row after row, as wide as
// the record says (160 columns when it says nothing). A last row cut short is kept as far as
// it goes; a last byte without its attribute is half a cell and dropped.
#include "formats/byte_reader.h"
#include "formats/cell_cursor.h"
#include "formats/decode.h"

namespace formats {

canvas::Page DecodeBinaryText(const FileFacts& facts, const sauce::ReadAtFunction& readAt) {
  canvas::Page page(facts.width);
  page.nonBlink = facts.ice;
  ByteReader in(readAt, 0, facts.dataBytes);
  CellCursor at(page);
  uint8_t cell[2];
  while (!at.BeyondBound() && in.Take(cell))
    at.Put({cell[0], cell[1]});
  if (at.BeyondBound()) {
    // The rows the rest of the data holds, without reading it.
    const uint64_t width = static_cast<uint64_t>(page.Width());
    page.omittedRows = (in.Left() / 2 + width - 1) / width;
  }
  return page;
}

}  // namespace formats
