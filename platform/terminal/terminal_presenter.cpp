// SPDX-License-Identifier: MIT
// The presenter's frame: a frame taken in, the rows whose cells changed since they were drawn
// rendered into terminal cells and compared, what differs sent (presenter_spans.cpp), the
// cursor placed last. The other presenter_*.cpp files hold its other jobs, one a file.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>

#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

TerminalPresenter::TerminalPresenter(const TerminalCaps& caps)
    : caps_(caps), colours_(caps.colours, caps.brightBackgrounds) {
  for (int c = 0; c < 256; ++c) {
    const std::string_view utf8 = Cp437Utf8(static_cast<uint8_t>(c));
    std::copy(utf8.begin(), utf8.end(), glyphs_[size_t(c)].bytes.begin());
    glyphs_[size_t(c)].length = static_cast<uint8_t>(utf8.size());
  }
}

void TerminalPresenter::SetTerminalSize(int columns, int rows) {
  termColumns_ = std::max(columns, 1);
  termRows_ = std::max(rows, 1);
  Invalidate();
}

void TerminalPresenter::Invalidate() {
  redrawDue_ = true;
  noticeShown_ = false;
  pen_.known = false;
  cursorRow_ = -1;
  cursorColumn_ = -1;
  cursorVisible_ = -1;
  cursorStyle_ = -1;
}

void TerminalPresenter::Present(const Frame& frame, uint64_t nowMs) {
  if (frame.rows != frameRows_ || frame.monochrome != monochrome_) redrawDue_ = true;
  if (frame.blink != blink_) rowDrawn_.assign(rowDrawn_.size(), 0);  // every cell looks anew
  const int viewShift = redrawDue_ ? 0 : ViewShift(frame);
  const int topBefore = top_;
  frameRows_ = frame.rows;
  monochrome_ = frame.monochrome;
  blink_ = frame.blink;
  view_ = frame.view;
  cursorPosition_ = frame.cursorPosition;
  cursorShape_ = frame.cursorShape;
  const size_t bytes = size_t{frameRows_} * kColumns * 2;
  if (frame.cells.size() >= bytes) {
    cells_.assign(frame.cells.begin(), frame.cells.begin() + std::ptrdiff_t(bytes));
  } else {
    cells_.assign(bytes, 0);
    for (size_t i = 0; i < bytes; i += 2) {
      cells_[i] = i < frame.cells.size() ? frame.cells[i] : 0x20;
      cells_[i + 1] = i + 1 < frame.cells.size() ? frame.cells[i + 1] : kPlainAttribute;
    }
  }
  rowBlinks_.assign(frameRows_, 0);
  for (int r = 0; r < frameRows_; ++r)
    rowBlinks_[size_t(r)] = RowBlinks(r);
  hasImage_ = true;
  // The rows in sight move with the view's rows and against the rows in sight themselves; a
  // screen that scrolled as a picture drew is scrolled on the terminal too.
  if (Fits()) PlaceRowsInSight();
  const int shift = redrawDue_ ? 0 : viewShift + topBefore - top_;
  ScrollShown(shift != 0 ? shift : -ScreenScroll());
  Draw(nowMs);
}

void TerminalPresenter::Refresh(uint64_t nowMs) {
  Draw(nowMs);
}

void TerminalPresenter::Draw(uint64_t nowMs) {
  if (!hasImage_) return;
  if (!Fits()) {
    if (!noticeShown_ || noticeColumns_ != termColumns_ || noticeRows_ != termRows_) {
      DrawNotice();
    }
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    redrawDue_ = true;
  }
  PlaceRowsInSight();
  if (redrawDue_) BeginFullRedraw();
  hasBlink_ = std::any_of(rowBlinks_.begin() + top_, rowBlinks_.begin() + top_ + rows_,
                          [](uint8_t blinks) { return blinks != 0; });
  blinkPhaseShown_ = BlinkPhaseAt(nowMs);
  const bool blinkOff = BlinkOffIn(blinkPhaseShown_);
  // Only rows whose cells changed since they were drawn (or that blink into another phase)
  // are rendered and compared.
  const size_t rowBytes = size_t{kColumns} * 2;
  rowInFrame_.assign(rows_, 0);
  drawnHash_.resize(rows_);
  wanted_.resize(shown_.size());
  bool any = false;
  for (int r = 0; r < rows_; ++r) {
    const size_t at = size_t(r) * rowBytes;
    const size_t frameRow = size_t(top_) + size_t(r);
    const size_t from = frameRow * rowBytes;
    const bool same = rowDrawn_[size_t(r)] &&
                      std::equal(cells_.begin() + std::ptrdiff_t(from),
                                 cells_.begin() + std::ptrdiff_t(from + rowBytes),
                                 drawnCells_.begin() + std::ptrdiff_t(at)) &&
                      (blinkOff == drawnBlinkOff_ || !rowBlinks_[frameRow]);
    if (same) continue;
    rowInFrame_[size_t(r)] = 1;
    any = true;
    RenderRow(r, blinkOff);
  }
  if (any) {
    spans_.clear();
    EraseToScreenEnd();
    for (int r = 0; r < rows_; ++r) {
      if (rowInFrame_[size_t(r)]) PlanRow(r);
    }
    SendSpans();
    for (int r = 0; r < rows_; ++r) {
      if (!rowInFrame_[size_t(r)]) continue;
      std::copy_n(cells_.begin() + std::ptrdiff_t((size_t(top_) + size_t(r)) * rowBytes), rowBytes,
                  drawnCells_.begin() + std::ptrdiff_t(size_t(r) * rowBytes));
      rowDrawn_[size_t(r)] = 1;
      drawnHash_[size_t(r)] = RowHash(&drawnCells_[size_t(r) * rowBytes]);
    }
  }
  drawnBlinkOff_ = blinkOff;
  PlaceCursor();
}

void TerminalPresenter::PlaceRowsInSight() {
  const int rows = std::min<int>(frameRows_, termRows_);
  if (rows != rows_) {
    rows_ = static_cast<uint16_t>(rows);
    redrawDue_ = true;
  }
  const int most = frameRows_ - rows_;
  if (view_.history != nullptr) {
    // The view's rows are the frame's last rows until the view is moved up past the history's
    // first row; from there on it moves up through the frame's rows.
    top_ = most - std::max(0, view_.rowsUp - static_cast<int>(view_.historyRows));
  } else if (const int row = cursorPosition_ >> 8; row < frameRows_) {
    // The screen's first rows, or as far down as the cursor needs: the same screen is always
    // shown the same way (the list as it was after a picture seen to its last row).
    top_ = row - rows_ + 1;
  }
  top_ = std::clamp(top_, 0, most);
}

}  // namespace platform
