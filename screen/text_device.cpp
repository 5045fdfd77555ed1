// The screen text device's character writer: one character at the cursor, inside the current
// window, in TextAttribute, with wrapping at the window's right edge, scrolling at its bottom,
// and the bell. Coordinates are 0-based screen rows and columns.
#include "screen/screen.h"

namespace screen {

using platform::Registers;

void Screen::ScreenLineFeed(uint8_t& row) {
  if (row + 1 <= state.WindowBottom) {
    ++row;
    return;
  }
  ScrollRegionUp(1, state.TextAttribute, state.WindowTop, state.WindowLeft, state.WindowBottom,
                 state.WindowRight);
}

void Screen::WriteScreenChar(uint8_t ch) {
  uint8_t row, column;
  uint16_t shape;
  LocateCursor(row, column, shape);
  switch (ch) {
    case '\r':
      column = state.WindowLeft;
      break;
    case '\n':
      ScreenLineFeed(row);
      break;
    case '\b':
      if (column != state.WindowLeft) --column;
      break;
    case 0x07: {
      Registers regs;
      regs.ax = 0x0E07;
      Bios(0x10, regs);
      return;
    }
    default:
      if (state.DirectScreenAccess && state.TextModeActive) {
        if (state.HostBufferActive) {
          Registers regs;
          regs.ax = 0x0300;
          regs.SetBh(state.ActivePage);
          Bios(0x10, regs);
          row = regs.Dh();
          column = regs.Dl();
        }
        uint16_t offset = static_cast<uint16_t>((row * state.ScreenColumns + column) * 2);
        StoreCell(DisplayArray(), offset, ch, state.TextAttribute,
                  state.AvoidSnow && (state.DisplaySegment >> 8) == 0xB8);
      } else {
        Registers regs;
        regs.ax = platform::MakeWord(0x09, ch);
        regs.bx = platform::MakeWord(state.ActivePage, state.TextAttribute);
        regs.cx = 1;
        Bios(0x10, regs);
      }
      if (++column > state.WindowRight) {
        column = state.WindowLeft;
        ScreenLineFeed(row);
      }
      break;
  }
  PlaceCursor(row, column);
}

}  // namespace screen
