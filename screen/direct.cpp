// SPDX-License-Identifier: MIT
// Direct writing into the text cell array, the current window, scrolling and clearing.
// Rows and columns are 1-based screen coordinates; a cell's byte offset is computed in 16-bit
// arithmetic, so a start before column 1 counts back into the row above, as on the PC. Cells
// outside the addressed array are skipped, never touched.
#include <cstring>

#include "screen/screen.h"

namespace screen {

using platform::Registers;

namespace {

// Stores characters and attributes straight into a text cell array, two bytes to a cell with the
// character first, and builds fills, aligned text and scrolling on top. The writers take their
// target and its row width from state.WriteSegment and state.WriteColumns, and CellOffset turns a
// position into a byte offset. Scrolling works instead on DisplayArray with 0-based corners,
// through the BIOS or through MoveCells and StoreCell. With AvoidSnow set, stores into a colour
// text segment first wait for a retrace, which rules out the block copies.
constexpr size_t kMaxStringLength = 255;

// The result is a view of the caller's characters, not a copy. The aligned writers cap before they
// measure, so that the column is worked out from the length really written.
std::string_view Capped(std::string_view s) {
  return s.substr(0, kMaxStringLength);
}

// Only the high byte counts, so a segment such as 0xB8A0 inside the colour text area qualifies as
// well, while 0xB000 does not.
bool IsColourTextSegment(uint16_t segment) {
  return (segment >> 8) == 0xB8;
}

}  // namespace

// Column -9 of row 3 arrives as 65527. With 80 columns that gives (160 + 65526) * 2 = 131372,
// which the cast cuts to 300: cell 150, or row 2, column 71.
uint16_t Screen::CellOffset(uint16_t row, uint16_t column) const {
  return static_cast<uint16_t>(
      (static_cast<uint16_t>(row - 1) * state.WriteColumns + static_cast<uint16_t>(column - 1)) *
      2);
}

void Screen::WriteWait(uint16_t /*segment*/) {
  // Wait for a retrace edge before storing into CGA memory: at once during the vertical
  // retrace, otherwise let a horizontal retrace under way end and the next one begin.
  if (machine_.In(0x3DA) & 0x08) return;
  while (machine_.In(0x3DA) & 0x01) {
  }
  while (!(machine_.In(0x3DA) & 0x01)) {
  }
}

// Unlike WriteWait this takes no shortcut during the vertical retrace: it lets a blank interval
// under way end and returns at the start of the next one.
void Screen::MoveWait() {
  while (machine_.In(0x3DA) & 0x01) {
  }
  while (!(machine_.In(0x3DA) & 0x01)) {
  }
}

void Screen::StoreCell(CellArray array, uint16_t offset, uint8_t character, uint8_t attribute,
                       bool wait) {
  // The sum is made in size_t so that offset 65535 cannot wrap to 0 and pass. In a 20-byte array
  // offset 18 is the last one accepted. Testing before the wait spares dropped cells the retrace
  // delay.
  if (size_t{offset} + 1 >= array.bytes.size()) return;
  if (wait) WriteWait(array.segment);
  array.bytes[offset] = character;
  array.bytes[offset + 1] = attribute;
}

void Screen::WriteAt(std::string_view s, uint16_t row, uint16_t column, uint8_t attribute) {
  const CellArray array = state.WriteSegment;
  const bool wait = state.AvoidSnow && IsColourTextSegment(array.segment);
  uint16_t offset = CellOffset(row, column);
  for (char c : Capped(s)) {
    StoreCell(array, offset, static_cast<uint8_t>(c), attribute, wait);
    // The offset wraps at 16 bits on purpose: a start at row 1, column 0 has offset 65534, and the
    // next character lands at offset 0, the first cell.
    offset = static_cast<uint16_t>(offset + 2);
  }
}

void Screen::RepeatAt(uint16_t count, uint8_t character, uint16_t row, uint16_t column,
                      uint8_t attribute) {
  const CellArray array = state.WriteSegment;
  const bool wait = state.AvoidSnow && IsColourTextSegment(array.segment);
  uint16_t offset = CellOffset(row, column);
  // The quick fill needs the whole run inside the array. A run of 400 from offset 14 in a 20-byte
  // array would end at 814, so it takes the loop below, where StoreCell keeps three cells and
  // drops the rest.
  if (!wait && size_t{offset} + size_t{count} * 2 <= array.bytes.size()) {
    uint8_t* cell = array.bytes.data() + offset;
    for (uint16_t i = 0; i < count; ++i, cell += 2) {
      cell[0] = character;
      cell[1] = attribute;
    }
    return;
  }
  for (uint16_t i = 0; i < count; ++i) {
    StoreCell(array, offset, character, attribute, wait);
    offset = static_cast<uint16_t>(offset + 2);
  }
}

void Screen::WriteDownAt(std::string_view s, uint16_t row, uint16_t column, uint8_t attribute) {
  const CellArray array = state.WriteSegment;
  const bool wait = state.AvoidSnow && IsColourTextSegment(array.segment);
  uint16_t offset = CellOffset(row, column);
  for (char c : Capped(s)) {
    StoreCell(array, offset, static_cast<uint8_t>(c), attribute, wait);
    // One full row in bytes, 160 for 80 columns, keeps the column and goes down a line.
    offset = static_cast<uint16_t>(offset + state.WriteColumns * 2);
  }
}

void Screen::SetAttributesAt(uint16_t count, uint16_t row, uint16_t column, uint8_t attribute) {
  const CellArray array = state.WriteSegment;
  const bool wait = state.AvoidSnow && IsColourTextSegment(array.segment);
  uint16_t offset = CellOffset(row, column);
  for (uint16_t i = 0; i < count; ++i) {
    // The same bound as in StoreCell, which cannot be used here because it would overwrite the
    // character too.
    if (size_t{offset} + 1 < array.bytes.size()) {
      if (wait) WriteWait(array.segment);
      array.bytes[offset + 1] = attribute;
    }
    offset = static_cast<uint16_t>(offset + 2);
  }
}

// The offsets are in bytes but count is in cells. Overlapping ranges of one array come out as if
// the source had been read completely before the first store, on both the block path and the cell
// path.
void Screen::MoveCells(CellArray source, uint16_t sourceOffset, CellArray destination,
                       uint16_t destinationOffset, uint16_t count) {
  if (count == 0) return;
  const bool sameArray = source == destination;
  const bool snow = state.AvoidSnow && (IsColourTextSegment(source.segment) ||
                                        IsColourTextSegment(destination.segment));
  auto copyCell = [&](uint16_t i) {
    // Offsets wrap at 16 bits cell by cell, as in the writers, before the bounds check that skips
    // a cell if either end is outside.
    size_t s = static_cast<uint16_t>(sourceOffset + i * 2);
    size_t d = static_cast<uint16_t>(destinationOffset + i * 2);
    if (s + 1 >= source.bytes.size() || d + 1 >= destination.bytes.size()) return;
    if (snow) {
      if (sameArray) {
        MoveWait();
      } else {
        WriteWait(destination.segment);
      }
    }
    destination.bytes[d] = source.bytes[s];
    destination.bytes[d + 1] = source.bytes[s + 1];
  };
  const size_t bytes = size_t{count} * 2;
  const bool contiguous = size_t{sourceOffset} + bytes <= source.bytes.size() &&
                          size_t{destinationOffset} + bytes <= destination.bytes.size();
  if (!snow && contiguous) {
    // memmove copies overlapping runs as if through a temporary buffer.
    std::memmove(destination.bytes.data() + destinationOffset, source.bytes.data() + sourceOffset,
                 bytes);
    return;
  }
  // Moving ten cells from offset 100 to 102 front to back would overwrite the second cell before
  // it was read. Going from the last cell down reads each one first.
  if (sameArray && sourceOffset < destinationOffset) {
    // The test comes before the decrement, so the body still runs for cell 0 although i is
    // unsigned.
    for (uint16_t i = count; i-- > 0;)
      copyCell(i);
  } else {
    for (uint16_t i = 0; i < count; ++i)
      copyCell(i);
  }
}

void Screen::FillRectangle(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                           uint8_t character, uint8_t attribute) {
  // The 32-bit counter can pass a bottom of 65535, where a 16-bit one would wrap and never end the
  // loop. A top below bottom makes no pass.
  for (uint32_t row = top; row <= bottom; ++row) {
    RepeatAt(static_cast<uint16_t>(right - left + 1), character, static_cast<uint16_t>(row), left,
             attribute);
  }
}

void Screen::WriteCentered(std::string_view s, uint8_t windowRow, uint8_t attribute) {
  s = Capped(s);
  uint8_t sum = static_cast<uint8_t>(state.WindowLeft + state.WindowRight);
  // Edges 19 and 49 with three characters give 69 / 2 = 34, less 1, plus 1: column 34. Text wider
  // than the window can make this zero or negative, which CellOffset turns into cells of the row
  // above.
  int column = (sum + 1) / 2 - static_cast<int>(s.size()) / 2 + 1;
  // The 1-based window row plus the 0-based window top is already a 1-based screen row: 2 + 4 = 6.
  int row = windowRow + state.WindowTop;
  WriteAt(s, static_cast<uint16_t>(row), static_cast<uint16_t>(column), attribute);
}

void Screen::WriteRightAligned(std::string_view s, uint8_t windowRow, uint8_t attribute) {
  s = Capped(s);
  // For right edge 49 and three characters the start is 48, so the last one falls in column 50,
  // the same edge counted from 1.
  int column = state.WindowRight + 2 - static_cast<int>(s.size());
  int row = windowRow + state.WindowTop;
  WriteAt(s, static_cast<uint16_t>(row), static_cast<uint16_t>(column), attribute);
}

void Screen::DefineWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  CheckDeviceOwner();
  // A coordinate of 0 wraps to 255 here, so a left or top of 0 is turned away by the check below.
  uint8_t l = static_cast<uint8_t>(left - 1);
  uint8_t t = static_cast<uint8_t>(top - 1);
  uint8_t r = static_cast<uint8_t>(right - 1);
  uint8_t b = static_cast<uint8_t>(bottom - 1);
  // A rejected rectangle leaves the former window and the cursor as they were.
  if (l > r || t > b || r >= state.ScreenColumns || b >= state.ScreenRows) return;
  state.WindowLeft = l;
  state.WindowTop = t;
  state.WindowRight = r;
  state.WindowBottom = b;
  PlaceCursor(t, l);
}

void Screen::EraseWindow() {
  // A row count of 0 blanks the whole region instead of moving it.
  ScrollRegionUp(0, state.TextAttribute, state.WindowTop, state.WindowLeft, state.WindowBottom,
                 state.WindowRight);
  PlaceCursor(state.WindowTop, state.WindowLeft);
  CheckDeviceOwner();
}

void Screen::ScrollRegionUp(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                            uint8_t right) {
  ScrollRegion(true, n, attribute, top, left, bottom, right);
}

void Screen::ScrollRegionDown(uint8_t n, uint8_t attribute, uint8_t top, uint8_t left,
                              uint8_t bottom, uint8_t right) {
  ScrollRegion(false, n, attribute, top, left, bottom, right);
}

void Screen::ScrollRegion(bool up, uint8_t n, uint8_t attribute, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right) {
  // Blanks of spaces are the BIOS's work; any other fill character is done here, once.
  if (settings.BiosScrollForBlanks && settings.ScrollFillChar == ' ') {
    Registers regs;
    regs.ax = platform::MakeWord(up ? 0x06 : 0x07, n);
    regs.SetBh(attribute);
    regs.cx = platform::MakeWord(top, left);
    regs.dx = platform::MakeWord(bottom, right);
    Bios(0x10, regs);
    return;
  }
  const uint8_t fill = settings.ScrollFillChar;
  // The fill character serves one scroll only. It is reset before the rectangle is checked, so
  // even an empty rectangle uses it up.
  settings.ScrollFillChar = ' ';
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // With n equal to the height, the move loops make no pass and all rows are blanked.
  if (n == 0 || n > height) n = static_cast<uint8_t>(height);
  const uint16_t width = static_cast<uint16_t>(right - left + 1);
  const CellArray page = DisplayArray();
  const bool wait = state.AvoidSnow && IsColourTextSegment(page.segment);
  // The row width is ScreenColumns because the target is the displayed page, whatever array the
  // writers are set to.
  auto offsetOf = [&](int row, int column) {
    return static_cast<uint16_t>((row * state.ScreenColumns + column) * 2);
  };
  if (up) {
    // Rows go from the top so that each is read before it is overwritten. For rows 1 to 5 and n =
    // 2, rows 3, 4 and 5 move to 1, 2 and 3, and 4 and 5 are blanked.
    for (int row = top; row + n <= bottom; ++row) {
      MoveCells(page, offsetOf(row + n, left), page, offsetOf(row, left), width);
    }
  } else {
    // Scrolling down starts at the bottom for the same reason.
    for (int row = bottom; row - n >= top; --row) {
      MoveCells(page, offsetOf(row - n, left), page, offsetOf(row, left), width);
    }
  }
  const int firstBlank = up ? bottom - n + 1 : top;
  for (int row = firstBlank; row < firstBlank + n; ++row) {
    for (int column = left; column <= right; ++column) {
      StoreCell(page, offsetOf(row, column), fill, attribute, wait);
    }
  }
}

}  // namespace screen
