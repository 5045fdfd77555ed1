// SPDX-License-Identifier: MIT
// A screen that scrolled: a frame whose rows are those drawn last moved up by a few rows (a
// picture that scrolls as it draws) is found by the rows' hashes, so that the terminal's own
// scroll moves the rows it shows (presenter_view_scroll.cpp) and only the rows that came in
// are sent. Rows are the terminal's, 0-based from its top (the frame's rows from the first in
// sight); a row's bytes are video memory's.
#include <algorithm>
#include <cstring>

#include "platform/terminal/terminal_presenter.h"

namespace platform {

namespace {

// A scroll is worth it where the rows it keeps would cost more than this many cells to write
// again: about the bytes of the scroll itself (the region, the cursor, the index, the region
// reset and the pen).
constexpr int kScrollWorthCells = 24;

// The cells of a row that an erase of its end would not leave: those before the run of its
// last cell, the row's cost to write in cells.
int RowWeight(const uint8_t* row) {
  int end = kScreenColumns - 1;
  while (end > 0 &&
         std::memcmp(row + size_t(end - 1) * 2, row + size_t(kScreenColumns - 1) * 2, 2) == 0)
    --end;
  return end;
}

}  // namespace

uint64_t TerminalPresenter::RowHash(const uint8_t* row) {
  uint64_t hash = 0x9E3779B97F4A7C15ULL;
  for (size_t i = 0; i < size_t{kScreenColumns} * 2; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, row + i, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 29;
  }
  return hash;
}

int TerminalPresenter::ScreenScroll() {
  const size_t rowBytes = size_t{kScreenColumns} * 2;
  const int rows = rows_;
  if (!hasImage_ || redrawDue_ || noticeShown_ || rows < 2 ||
      drawnCells_.size() != size_t(rows) * rowBytes || rowDrawn_.size() != size_t(rows) ||
      drawnHash_.size() != size_t(rows) || cells_.size() < (size_t(top_) + size_t(rows)) * rowBytes)
    return 0;
  // The terminal's row r shows the frame's row top_ + r.
  const uint8_t* frame = cells_.data() + size_t(top_) * rowBytes;
  // The rows as drawn have their hashes; only those of the frame that changed are worked out
  // (a row not as drawn matches nothing). Most frames change a row or none: those are not
  // looked at any further.
  newHash_.resize(size_t(rows));
  int changed = 0;
  for (int r = 0; r < rows; ++r) {
    const size_t at = size_t(r) * rowBytes;
    if (rowDrawn_[size_t(r)] && std::memcmp(frame + at, drawnCells_.data() + at, rowBytes) == 0) {
      newHash_[size_t(r)] = drawnHash_[size_t(r)];
    } else {
      newHash_[size_t(r)] = RowHash(frame + at);
      if (!rowDrawn_[size_t(r)]) drawnHash_[size_t(r)] = ~newHash_[size_t(r)];
      ++changed;
    }
  }
  if (changed < 2) return 0;
  rowWeight_.resize(size_t(rows));
  for (int r = 0; r < rows; ++r)
    rowWeight_[size_t(r)] = RowWeight(frame + size_t(r) * rowBytes);
  // What the rows left in place keep, against what those moved up by k keep; the scroll that
  // keeps the most, when that is worth a scroll (a false match of two hashes only costs bytes:
  // each row is compared whole before it is left as it is).
  int inPlace = 0;
  for (int r = 0; r < rows; ++r) {
    if (newHash_[size_t(r)] == drawnHash_[size_t(r)]) inPlace += rowWeight_[size_t(r)];
  }
  int best = 0;
  int bestKept = inPlace + kScrollWorthCells;
  for (int k = 1; k < rows; ++k) {
    int kept = 0;
    for (int r = 0; r + k < rows; ++r) {
      if (newHash_[size_t(r)] == drawnHash_[size_t(r) + size_t(k)]) kept += rowWeight_[size_t(r)];
    }
    if (kept > bestKept) {
      bestKept = kept;
      best = k;
    }
  }
  return best;
}

}  // namespace platform
