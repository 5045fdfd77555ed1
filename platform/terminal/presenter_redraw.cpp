// SPDX-License-Identifier: MIT
// Whole-screen redraws: the terminal cleared (or, without an erase that leaves black, the cells
// beside and below the screen painted black), and the size notice of a terminal too small.
#include "platform/terminal/terminal_presenter.h"

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

void TerminalPresenter::BeginFullRedraw() {
  redrawDue_ = false;
  out_ += escape::kResetPen;
  pen_ = {true, kNoColour, kNoColour, 0};
  if (ColourMode()) {
    out_.append(escape::kCsi).append(colours_.Background(0)).append("m");
    pen_.bg = 0;
  }
  out_ += escape::kHome;
  cursorRow_ = 0;
  cursorColumn_ = 0;
  cursorVisible_ = -1;
  cursorStyle_ = -1;
  const size_t cells = size_t{rows_} * kColumns;
  drawnCells_.assign(cells * 2, 0);
  rowDrawn_.assign(rows_, 0);
  if (caps_.eraseBelow && (caps_.backColourErase || !ColourMode())) {
    // The clear leaves black (or, without colour, plain) blank cells everywhere.
    out_ += escape::kEraseScreen;
    shown_.assign(cells, Cell{0x20, 0, 0, kFgAny});
  } else {
    shown_.assign(cells, Cell{0, 0, 0, kUnknown});
    PaintOutsideScreen();
  }
}

void TerminalPresenter::PaintOutsideScreen() {
  // Without background colour erase a clear would leave the terminal's default background,
  // so the cells beside and below the screen are written as black spaces (also where the
  // terminal cannot erase them).
  for (int r = 0; r < termRows_; ++r) {
    int from = r < rows_ ? kColumns : 0;
    int to = termColumns_;
    if (!caps_.lastCellSafe && r == termRows_ - 1) --to;
    if (from >= to) continue;
    Motion(r, from, &out_);
    out_.append(size_t(to - from), ' ');
    cursorColumn_ = to;
    if (to >= termColumns_) {
      cursorColumn_ = -1;
      if (!caps_.lastCellSafe) cursorRow_ = -1;
    }
  }
}

void TerminalPresenter::DrawNotice() {
  noticeShown_ = true;
  noticeColumns_ = termColumns_;
  noticeRows_ = termRows_;
  redrawDue_ = true;
  out_ += escape::kResetPen;
  pen_ = {true, kNoColour, kNoColour, 0};
  if (!caps_.hideCursor.empty() && cursorVisible_ != 0) {
    out_ += caps_.hideCursor;
    cursorVisible_ = 0;
  }
  escape::Append out{out_};
  if (caps_.eraseBelow) {
    out_.append(escape::kHome).append(escape::kEraseScreen);
  } else {
    // Without an erase every row is written blank, the last cell left where writing it would
    // scroll.
    for (int r = 0; r < termRows_; ++r) {
      escape::CursorAddress(out, r, 0);
      out_.append(size_t(termColumns_ - (!caps_.lastCellSafe && r == termRows_ - 1)), ' ');
    }
  }
  const std::string need = std::to_string(kColumns) + "x" + std::to_string(frameRows_);
  const std::string have = std::to_string(termColumns_) + "x" + std::to_string(termRows_);
  std::string text =
      "TERMSHOW needs a terminal of at least " + need + "; this one is " + have + ".";
  if (text.size() > size_t(termColumns_)) text = "Needs " + need + ", is " + have;
  if (text.size() > size_t(termColumns_)) text.resize(size_t(termColumns_));
  const int row = (termRows_ - 1) / 2;
  const int column = (termColumns_ - static_cast<int>(text.size())) / 2;
  escape::CursorAddress(out, row, column);
  out_ += text;
  cursorRow_ = -1;
  cursorColumn_ = -1;
}

}  // namespace platform
