// SPDX-License-Identifier: MIT
// The window of a page as a frame: the room's place kept within the page at this size.
#include "platform/page_window.h"

#include <algorithm>

namespace platform {
namespace {

uint32_t Packed(Rgb c) {
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

}  // namespace

void PageWindow::ComposeWindow(Frame& frame, int columns, int rows) const {
  columns = std::clamp(columns, 1, 0xFFFF);
  rows = std::clamp(rows, 1, 0xFFFF);
  const picture::ViewedPicture::PageWindow place = room_.CurrentPageWindow();
  const int top = std::clamp(place.top, 0, std::max(0, page_.Rows() - rows));
  const int left = std::clamp(place.left, 0, std::max(0, page_.Width() - columns));
  const size_t cells = size_t(columns) * size_t(rows);
  frame.columns = static_cast<uint16_t>(columns);
  frame.rows = static_cast<uint16_t>(rows);
  frame.cells.assign(cells * 2, 0);
  frame.rgb.assign(cells * 2, 0);
  frame.cursorPosition = kCursorBelowView;
  frame.cursorShape = 0x2000;  // hidden
  frame.monochrome = false;
  frame.blink = !page_.nonBlink;
  frame.view = {};
  frame.rowsAbovePage = 0;
  frame.pagePlace = {.page = this, .top = top, .left = left};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const size_t i = size_t(r) * size_t(columns) + size_t(c);
      const int pageRow = top + r;
      const int pageColumn = left + c;
      if (!page_.Holds(pageRow, pageColumn)) {
        frame.cells[i * 2] = ' ';  // beyond the page: blank and black
        continue;
      }
      // The colours as termshow-render --canvas shows them (canvas::LookOf).
      const canvas::Cell cell = page_.At(pageRow, pageColumn);
      const canvas::CellLook look = canvas::LookOf(page_, pageRow, pageColumn);
      frame.cells[i * 2] = cell.character;
      // Bit 7 blinks where the frame blinks (Frame::blink), as on the page (look.blink).
      frame.cells[i * 2 + 1] = cell.attribute;
      frame.rgb[i * 2] = Packed(look.foreground);
      frame.rgb[i * 2 + 1] = Packed(look.background);
    }
  }
}

}  // namespace platform
