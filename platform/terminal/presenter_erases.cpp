// SPDX-License-Identifier: MIT
// Erases: where the terminal's erase of a row's end or of the screen's end leaves exactly the
// blanks wanted, and where it is worth more than writing them.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

namespace {

// An erase is used where it saves bytes: for more than this many changed cells.
constexpr int kEraseAtLeast = 3;

}  // namespace

bool TerminalPresenter::ErasesTo(const Cell& cell) const {
  if (cell.glyph != 0x20 || cell.flags != kFgAny) return false;
  // An erase leaves the current background where the terminal has background colour erase,
  // else its default colours; without colour, a plain blank is in the default colours.
  return ColourMode() ? caps_.backColourErase : cell.bg == 0;
}

bool TerminalPresenter::MayEraseOutside(uint8_t bg, bool toScreenEnd) const {
  if (!ColourMode() || bg == 0) return true;
  return termColumns_ == kColumns && (!toScreenEnd || termRows_ == rows_);
}

size_t TerminalPresenter::EraseStart(size_t begin, size_t end, bool toScreenEnd) const {
  const Cell blank = Wanted(end - 1);
  if (!(toScreenEnd ? caps_.eraseBelow : caps_.eraseLine) || !ErasesTo(blank) ||
      !MayEraseOutside(blank.bg, toScreenEnd))
    return end;
  size_t from = end - 1;
  while (from > begin && Wanted(from - 1) == blank)
    --from;
  size_t first = end;
  int changed = 0;
  for (size_t i = from; i < end; ++i) {
    if (shown_[i] == blank) continue;
    first = std::min(first, i);
    ++changed;
  }
  return changed > kEraseAtLeast ? first : end;
}

void TerminalPresenter::EraseToScreenEnd() {
  const size_t first = EraseStart(0, shown_.size(), true);
  if (first == shown_.size()) return;
  const Cell blank = Wanted(first);
  Motion(int(first / kColumns), int(first % kColumns), &out_);
  AppendPenChange(blank, pen_, out_);
  out_ += escape::kEraseBelow;
  std::fill(shown_.begin() + std::ptrdiff_t(first), shown_.end(), blank);
}

}  // namespace platform
