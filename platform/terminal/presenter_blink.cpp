// SPDX-License-Identifier: MIT
// Blinking cells: which rows look different in the two blink phases, and when the next phase
// is due.
#include "platform/terminal/terminal_presenter.h"

#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

bool TerminalPresenter::RowBlinks(int row) const {
  const uint8_t* cells = &cells_[size_t(row) * kColumns * 2];
  // Most rows have no attribute with the blink bit: one pass over them finds that.
  uint8_t attributes = 0;
  for (int c = 0; c < kColumns; ++c)
    attributes |= cells[2 * c + 1];
  if (!blink_ || (attributes & 0x80) == 0) return false;
  for (int c = 0; c < kColumns; ++c) {
    const uint8_t character = cells[2 * c];
    const uint8_t attribute = cells[2 * c + 1];
    if (Blinks(attribute) &&
        !(RenderCell(character, attribute, false) == RenderCell(character, attribute, true))) {
      return true;
    }
  }
  return false;
}

int TerminalPresenter::MsUntilRefresh(uint64_t nowMs) const {
  if (!hasImage_ || noticeShown_) return -1;
  if (redrawDue_) return 0;
  if (!hasBlink_) return -1;
  return MsUntilBlinkPhaseEnds(blinkPhaseShown_, nowMs);
}

}  // namespace platform
