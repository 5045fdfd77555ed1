// SPDX-License-Identifier: MIT
// The presenter of an editor's page: shows a frame of the terminal's size composed from a
// window of the page (Frame::rgb, one 24-bit foreground and background a cell) on the host
// terminal. It keeps its own model of what the terminal shows and sends only the cells that
// changed, each run with the cheapest pen change, colours at the terminal's depth
// (terminal_colours: exact in direct colour, the nearest at 256, 16 and 8), blinking cells by
// phases of its own as the screen's presenter blinks them (never SGR 5); a window moved by
// a few rows of the same page is sent as a scroll of the terminal's rows and the rows that come
// into view. It does no I/O: the bytes collect in Output(). Rows and columns are 0-based from
// the terminal's top left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/terminal/terminal_caps.h"

namespace platform {

class PagePresenter {
 public:
  explicit PagePresenter(const TerminalCaps& caps) : caps_(caps) {}

  // The terminal's size in cells; everything is sent again at the next Present.
  void SetTerminalSize(int columns, int rows);
  // The terminal's contents can no longer be trusted (or another presenter drew on it).
  void Invalidate();
  // Shows a frame with colours (Frame::rgb) at the terminal's top left, cut to its size, as it
  // looks at nowMs: blinking cells by their phase, as the screen's presenter shows them.
  void Present(const Frame& frame, uint64_t nowMs = 0);
  // Milliseconds until the frame shown looks different (a blink phase ends): 0 when it is due
  // to be presented again, -1 when it has no blinking cell.
  int MsUntilRefresh(uint64_t nowMs) const;

  std::string& Output() { return out_; }

 private:
  struct Cell {
    uint8_t glyph = 0;
    bool known = false;
    uint32_t fg = 0;
    uint32_t bg = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct Pen {
    bool known = false;
    bool bold = false;
    uint32_t fg = 0;
    uint32_t bg = 0;
  };

  // The cell as it looks in the blink phase (blinkOff: without its glyph); *blinks: whether it
  // looks different in the other.
  Cell WantedCell(const Frame& frame, int row, int column, bool blinkOff, bool* blinks) const;
  // Scrolls the terminal's rows by shift (positive: the rows move up, the window moved down)
  // and the model with them, where the terminal can.
  void ScrollRows(int shift);
  void SetPen(const Cell& cell);
  void MoveTo(int row, int column);

  TerminalCaps caps_;
  int termColumns_ = 80;
  int termRows_ = 25;
  int columns_ = 0;  // the model's size: the part of the last frame the terminal shows
  int rows_ = 0;
  std::vector<Cell> shown_;
  Frame::PagePlace place_{};
  bool valid_ = false;
  bool hasBlink_ = false;         // a cell of the last frame blinks
  uint64_t blinkPhaseShown_ = 0;  // the blink phase (time / kBlinkPhaseMs) last drawn
  Pen pen_;
  int cursorRow_ = -1;  // -1: unknown
  int cursorColumn_ = -1;
  std::string out_;
};

}  // namespace platform
