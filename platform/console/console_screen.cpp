// SPDX-License-Identifier: MIT
// The console device's cell writes: blanking, scrolling in the spare buffer, and putting the
// page back into video memory.
#include "platform/console/console_screen.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ConsoleScreen::Blank(int first, int last, uint8_t attribute) {
  assert(first >= 0 && first <= last && last <= CellCount());
  // The cell as one 16-bit store, counted by index, so that the compiler fills whole vector
  // registers of blanks (the byte-pair loop was not vectorised). Only a row's worth is
  // stored so; the rest is copied from it a row at a time, so that a whole page costs a row
  // of stores and a few copies, also where every store is checked (the sanitizer builds).
  const uint8_t blankBytes[2] = {' ', attribute};
  uint16_t blank;
  std::memcpy(&blank, blankBytes, sizeof blank);
  uint8_t* const cells = cells_ + first * 2;
  const int count = last - first;
  const int row = std::min(count, kColumns);
  for (int i = 0; i < row; ++i)
    std::memcpy(cells + i * 2, &blank, sizeof blank);
  for (int done = row; done < count; done += row)
    std::memcpy(cells + done * 2, cells, size_t(std::min(row, count - done)) * 2);
}

void ConsoleScreen::ScrollUp(uint8_t attribute) {
  if (history_ != nullptr)
    history_->Add(std::span<const uint8_t, RowHistory::kRowBytes>(cells_, RowHistory::kRowBytes));
  const size_t keptBytes = PageBytes() - kRowBytes;
  uint8_t* const spareEnd = spare_.data() + spare_.size();
  if (cells_ == page_) {
    std::memcpy(spare_.data(), page_ + kRowBytes, keptBytes);
    cells_ = spare_.data();
  } else if (cells_ + kRowBytes + PageBytes() > spareEnd) {
    std::memmove(spare_.data(), cells_ + kRowBytes, keptBytes);
    cells_ = spare_.data();
  } else {
    cells_ += kRowBytes;
  }
  Blank(CellCount() - kColumns, CellCount(), attribute);
}

void ConsoleScreen::Finish() {
  if (cells_ != page_) std::memcpy(page_, cells_, PageBytes());
  cells_ = page_;
}

}  // namespace platform
