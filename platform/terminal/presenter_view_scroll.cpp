// SPDX-License-Identifier: MIT
// A picture's view moved by a few rows: the terminal's rows scrolled (index and reverse index,
// in a scroll region where the screen is shorter than the terminal) and the model moved with
// them, so that only the rows that come into view are sent.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

int TerminalPresenter::ViewShift(const Frame& frame) const {
  if (frame.view.history == nullptr || frame.view.history != view_.history ||
      frame.view.historyRows != view_.historyRows || frame.rows != frameRows_)
    return 0;
  // The frame's rows move as far as the view moved through the history.
  const int historyRows = static_cast<int>(view_.historyRows);
  return std::min(frame.view.rowsUp, historyRows) - std::min(view_.rowsUp, historyRows);
}

void TerminalPresenter::ScrollShown(int shift) {
  const bool down = shift > 0;  // the rows move down: the view moved up
  const int n = down ? shift : -shift;
  if (n == 0 || n >= rows_ || !hasImage_ || redrawDue_ || noticeShown_ || !Fits() ||
      shown_.size() != size_t{rows_} * kColumns)
    return;
  if (caps_.scrollForward.empty() || caps_.scrollReverse.empty()) return;
  const bool region = rows_ < termRows_;
  if (region && !caps_.scrollRegion) return;
  // The rows scrolled in are erased, in the pen's background where the terminal has background
  // colour erase (made black first), else in its default colours; some terminals erase them in
  // their default colours all the same. So their cells are taken as unknown, to be drawn
  // whole, and the cells beside the screen on them are made black again.
  const Cell blank{0x20, 0, 0, kFgAny};
  AppendPenChange(blank, pen_, out_);
  escape::Append out{out_};
  if (region) escape::ScrollRegion(out, rows_);
  escape::CursorAddress(out, down ? 0 : rows_ - 1, 0);
  for (int i = 0; i < n; ++i)
    out_ += down ? caps_.scrollReverse : caps_.scrollForward;
  if (region) out_ += escape::kResetRegion;
  if (termColumns_ > kColumns) {
    AppendPenChange(blank, pen_, out_);
    const std::string outside(size_t(termColumns_ - kColumns), ' ');
    const int first = down ? 0 : rows_ - n;
    for (int r = first; r < first + n; ++r) {
      escape::CursorAddress(out, r, kColumns);
      out_ += outside;
    }
  }
  cursorRow_ = -1;
  cursorColumn_ = -1;
  // The model follows: shown cells and what each row was drawn from move with the rows.
  const size_t rowCells = kColumns;
  const size_t rowBytes = size_t{kColumns} * 2;
  const size_t kept = size_t(rows_ - n);
  const Cell in{0, 0, 0, kUnknown};
  if (down) {
    std::copy_backward(shown_.begin(), shown_.begin() + std::ptrdiff_t(kept * rowCells),
                       shown_.end());
    std::fill_n(shown_.begin(), size_t(n) * rowCells, in);
    std::copy_backward(drawnCells_.begin(), drawnCells_.begin() + std::ptrdiff_t(kept * rowBytes),
                       drawnCells_.end());
    std::copy_backward(rowDrawn_.begin(), rowDrawn_.begin() + std::ptrdiff_t(kept),
                       rowDrawn_.end());
    std::fill_n(rowDrawn_.begin(), n, 0);
  } else {
    std::copy(shown_.begin() + std::ptrdiff_t(size_t(n) * rowCells), shown_.end(), shown_.begin());
    std::fill(shown_.begin() + std::ptrdiff_t(kept * rowCells), shown_.end(), in);
    std::copy(drawnCells_.begin() + std::ptrdiff_t(size_t(n) * rowBytes), drawnCells_.end(),
              drawnCells_.begin());
    std::copy(rowDrawn_.begin() + n, rowDrawn_.end(), rowDrawn_.begin());
    std::fill(rowDrawn_.begin() + std::ptrdiff_t(kept), rowDrawn_.end(), 0);
    // The terminal's last row may have its last cell left unwritten (writing it would scroll):
    // moved up, that row is drawn again where the cell can be written.
    if (!caps_.lastCellSafe && rows_ == termRows_) rowDrawn_[kept - 1] = 0;
  }
}

}  // namespace platform
