// SPDX-License-Identifier: MIT
// The hardware text cursor: position and shape, through the BIOS data area and the CRT
// controller when the BIOS agrees with them, otherwise through the video BIOS. Positions are
// 0-based inside the layer (row high, column low) and 1-based where other layers see them.
#include "screen/screen.h"

namespace screen {

using platform::Registers;
namespace bda = platform::bda;

namespace {

// Shapes by cursor type (thin, thick, full) for the 8x8 font, mode 7 and colour modes.
constexpr uint16_t kShapes[3][3] = {
    {0x0507, 0x0307, 0x0007},
    {0x0B0C, 0x090C, 0x000C},
    {0x0607, 0x0507, 0x0007},
};
// Bit 5 of the start line turns the cursor off. No entry of kShapes has this value, so it can be
// told from every visible shape.
constexpr uint16_t kHiddenShape = 0x2000;

}  // namespace

// Types above FullCursor give the hidden shape, which also keeps type inside the table.
uint16_t Screen::CursorShapeOf(uint8_t type) const {
  if (type > FullCursor) return kHiddenShape;
  // Picks the table's first index. A high byte of 1 in ActiveMode selects the 8x8 shapes and is
  // tested before the mode number, so it wins even over mode 7.
  int column = (state.ActiveMode >> 8) == 1 ? 0 : (state.ActiveMode & 0xFF) == 7 ? 1 : 2;
  return kShapes[column][type];
}

// Video BIOS function 01h takes the start line in CH and the end line in CL.
void Screen::SetCursorLines(uint8_t startLine, uint8_t endLine) {
  Registers regs;
  regs.ax = 0x0100;
  regs.cx = platform::MakeWord(startLine, endLine);
  Bios(0x10, regs);
}

void Screen::ApplyCursorType(uint8_t type) {
  uint16_t shape = CursorShapeOf(type);
  SetCursorLines(static_cast<uint8_t>(shape >> 8), static_cast<uint8_t>(shape));
}

void Screen::UseThinCursor() {
  ApplyCursorType(ThinCursor);
}
void Screen::UseThickCursor() {
  ApplyCursorType(ThickCursor);
}
void Screen::UseFullCursor() {
  ApplyCursorType(FullCursor);
}
void Screen::UseNoCursor() {
  ApplyCursorType(NoCursor);
}

// Looks the current shape up among those of the active mode. The mode matters: 0x0507 is the thin
// cursor with the 8x8 font but the thick one in colour modes.
uint8_t Screen::CurrentCursorType() {
  uint8_t row, column;
  uint16_t shape;
  LocateCursor(row, column, shape);
  if (shape == kHiddenShape) return NoCursor;
  for (uint8_t type = ThinCursor; type <= FullCursor; ++type) {
    if (CursorShapeOf(type) == shape) return type;
  }
  return OtherCursor;
}

void Screen::PlaceCursor(uint8_t row, uint8_t column) {
  if (state.DirectScreenAccess && !state.HostBufferActive) {
    // The controller is programmed directly below, so the BIOS's own record of this page's cursor
    // must be updated by hand. LocateCursor reads it back from here.
    machine_.SetBiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * state.ActivePage),
                         platform::MakeWord(row, column));
    // The controller counts character cells while the page offset is in bytes, two per cell. Row
    // 2, column 5 on 80 columns with offset 4096 gives 165 + 2048 = 2213, or 0x08A5.
    uint16_t index = static_cast<uint16_t>(row * state.ScreenColumns + column +
                                           machine_.BiosWord(bda::kPageOffset) / 2);
    uint16_t port = machine_.BiosWord(bda::kCrtcPort);
    // Each register is first selected through the index port and then written through the port
    // after it: 0x0E takes the high byte, 0x0F the low byte.
    machine_.Out(port, 0x0E);
    machine_.Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(index >> 8));
    machine_.Out(port, 0x0F);
    machine_.Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(index));
    return;
  }
  Registers regs;
  regs.ax = 0x0200;
  regs.SetBh(state.ActivePage);
  regs.dx = platform::MakeWord(row, column);
  Bios(0x10, regs);
}

void Screen::LocateCursor(uint8_t& row, uint8_t& column, uint16_t& shape) {
  uint16_t position;
  // This condition must stay the same as in PlaceCursor, so that a position is looked up where it
  // was stored.
  if (state.DirectScreenAccess && !state.HostBufferActive) {
    position =
        machine_.BiosWord(static_cast<uint16_t>(bda::kCursorPosition + 2 * state.ActivePage));
    shape = machine_.BiosWord(bda::kCursorShape);
  } else {
    Registers regs;
    regs.ax = 0x0300;
    regs.SetBh(state.ActivePage);
    // Function 03h returns the position in DX, row high, and the shape in CX, the same layout as
    // the BIOS words above.
    Bios(0x10, regs);
    position = regs.dx;
    shape = regs.cx;
  }
  row = static_cast<uint8_t>(position >> 8);
  column = static_cast<uint8_t>(position);
}

// The position is saved 1-based, as ReinstateCursorState expects it.
void Screen::CaptureCursorState(uint16_t& position, uint16_t& shape) {
  uint8_t row, column;
  LocateCursor(row, column, shape);
  position = platform::MakeWord(static_cast<uint8_t>(row + 1), static_cast<uint8_t>(column + 1));
}

void Screen::ReinstateCursorState(uint16_t position, uint16_t shape) {
  SetCursorLines(static_cast<uint8_t>(shape >> 8), static_cast<uint8_t>(shape));
  // MoveCursorTo takes the column first, hence the low byte first: 0x0305 goes to row 3, column 5.
  MoveCursorTo(static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8));
}

// Both arguments start at 1; a 0 would wrap to 255.
void Screen::MoveCursorTo(uint8_t column, uint8_t row) {
  PlaceCursor(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

uint8_t Screen::CursorColumn() {
  uint8_t row, column;
  uint16_t shape;
  LocateCursor(row, column, shape);
  return static_cast<uint8_t>(column + 1);
}

uint8_t Screen::CursorRow() {
  uint8_t row, column;
  uint16_t shape;
  LocateCursor(row, column, shape);
  return static_cast<uint8_t>(row + 1);
}

}  // namespace screen
