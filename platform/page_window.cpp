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
  const canvas::Palette& palette = page_.palette ? *page_.palette : kVgaPalette;
  const uint8_t backgroundMask = page_.nonBlink ? 0x0F : 0x07;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const size_t i = size_t(r) * size_t(columns) + size_t(c);
      const int pageRow = top + r;
      const int pageColumn = left + c;
      canvas::Cell cell{' ', 0x00};
      canvas::CellColours own;
      if (page_.Holds(pageRow, pageColumn)) {
        cell = page_.At(pageRow, pageColumn);
        own = page_.ColoursAt(pageRow, pageColumn);
      }
      frame.cells[i * 2] = cell.character;
      frame.cells[i * 2 + 1] = cell.attribute;
      frame.rgb[i * 2] = canvas::IsTrueColour(own.foreground)
                             ? Packed(canvas::RgbOf(own.foreground))
                             : Packed(palette[cell.attribute & 0x0F]);
      frame.rgb[i * 2 + 1] = canvas::IsTrueColour(own.background)
                                 ? Packed(canvas::RgbOf(own.background))
                                 : Packed(palette[(cell.attribute >> 4) & backgroundMask]);
    }
  }
}

}  // namespace platform
