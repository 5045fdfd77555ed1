// SPDX-License-Identifier: MIT
// A screen as a person would see it: the cells of the displayed page (character, attribute)
// row by row from the top left, 0-based, and the BIOS cursor of page 0; or a whole picture, the
// rows it scrolled off the screen above the page. The one frame type: the terminal's presenter
// shows frames, the headless front end keeps them, render/ prints and paints them, tests read
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/row_history.h"
#include "platform/pc/text_screen.h"

namespace platform {

class Pc;

// The cursor position of a frame whose cursor is below the rows in view (a view moved up into
// a picture's history): a row past every screen, so it is shown nowhere.
constexpr uint16_t kCursorBelowView = 0xFF00;

struct Frame {
  std::vector<uint8_t> cells;  // rows * columns * 2 bytes, character then attribute
  uint16_t rows = 0;
  uint16_t cursorPosition = 0;  // 0-based, row high, column low, of the page
  uint16_t cursorShape = 0;     // start scan line in the high byte, end line in the low byte
  bool monochrome = false;      // mode 7: attributes are normal, bright, underline, reverse
  // Whether attribute bit 7 blinks, or selects a bright background (Pc::BlinkEnabled).
  bool blink = true;
  // Where the rows in view stand in a picture (Pc::PictureView): its history, the rows the
  // history held then, and how far the view is moved up into them (0 to historyRows; a view
  // of fewer rows than the page, on a shorter terminal, goes on up through the frame's first
  // rows, as many as it leaves out). A presenter that sees the view of the same picture move
  // by a few rows scrolls its rows.
  struct ViewPlace {
    const picture::RowHistory* history = nullptr;  // null: the page alone
    size_t historyRows = 0;
    int rowsUp = 0;
  };
  ViewPlace view{};
  uint16_t columns = kScreenColumns;
  // Rows above the page: those of a whole picture's history (the page's row r is frame row
  // rowsAbovePage + r); 0 for a screen.
  uint16_t rowsAbovePage = 0;

  // A window of an editor's page (see PageWindowSource): every cell's colours as 24-bit RGB
  // (0xRRGGBB), foreground then background, two a cell in the order of cells; empty for a
  // screen of video memory, whose attributes give its colours. In a page's window attribute
  // bit 7 is blink only where blink is set.
  std::vector<uint32_t> rgb{};
  // Which page and where its window stands (page rows and columns of the frame's top left);
  // page null for a screen. A presenter that sees the window of the same page move by a few
  // rows scrolls its rows.
  struct PagePlace {
    const void* page = nullptr;
    int top = 0;
    int left = 0;
  };
  PagePlace pagePlace{};

  uint8_t CharAt(int row, int column) const { return cells[(row * columns + column) * 2]; }
  uint8_t AttrAt(int row, int column) const { return cells[(row * columns + column) * 2 + 1]; }
  // The characters of one 0-based row as bytes.
  std::string RowText(int row) const;
};

// A page shown in place of the screen (an art editor's page of any size, in a view of the
// terminal's size): the frame of the window of columns x rows cells where the view stands,
// cells beyond the page blank and black, the cursor hidden.
class PageWindowSource {
 public:
  virtual ~PageWindowSource() = default;
  virtual void ComposeWindow(Frame& frame, int columns, int rows) const = 0;
};

// Captures the displayed page of a PC as a frame, as its view shows it (Pc::View): moved up
// into a picture's history, the rows in view, the cursor moved down with them (off the frame
// when it leaves the view). The second form reuses the frame's memory.
Frame CaptureFrame(const Pc& pc);
void CaptureFrame(const Pc& pc, Frame& frame);

// Moves a frame of the page up into a picture's history by rowsUp rows (at most its size): the
// newest rows of the history above the page's first rows, the cursor moved down with them, and
// the frame's view place set (with rowsUp as it is: the rows beyond the history's say where a
// shorter view stands in the frame).
void ApplyView(Frame& frame, const picture::RowHistory& history, int rowsUp);

// The whole picture: every row of the history, oldest first, then the displayed page.
Frame CaptureWholePicture(const Pc& pc, const picture::RowHistory& history);

}  // namespace platform
