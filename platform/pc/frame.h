// SPDX-License-Identifier: MIT
// A screen as a person would see it: the cells of the displayed page (character, attribute)
// row by row from the top left, 0-based, and the BIOS cursor of page 0; or a whole picture, the
// rows it scrolled off the screen above the page. The front ends show frames; render/ paints
// them; tests read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/row_history.h"

namespace platform {

class Pc;

struct Frame {
  uint16_t rows = 0;
  uint16_t columns = 0;
  std::vector<uint8_t> cells;   // rows * columns * 2 bytes
  uint16_t cursorPosition = 0;  // 0-based, row high, column low, of the page
  uint16_t cursorShape = 0;
  // Whether attribute bit 7 blinks, or selects a bright background (Pc::BlinkEnabled).
  bool blink = true;
  // Rows above the page: those of a whole picture's history (the page's row r is frame row
  // rowsAbovePage + r); 0 for a screen.
  uint16_t rowsAbovePage = 0;

  uint8_t CharAt(int row, int column) const { return cells[(row * columns + column) * 2]; }
  uint8_t AttrAt(int row, int column) const { return cells[(row * columns + column) * 2 + 1]; }
  // The characters of one 0-based row as bytes.
  std::string RowText(int row) const;
};

// Captures the displayed page of a PC as a frame, as its view shows it (Pc::View): moved up
// into a picture's history, the rows in view, the cursor moved down with them (off the frame
// when it leaves the view).
Frame CaptureFrame(const Pc& pc);

// The whole picture: every row of the history, oldest first, then the displayed page.
Frame CaptureWholePicture(const Pc& pc, const picture::RowHistory& history);

}  // namespace platform
