// SPDX-License-Identifier: MIT
// The console device's cell writes: blanking, scrolling in the spare buffer, and putting the
// page back into video memory.
#include "platform/console/console_screen.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The blanks stored one by one before the rest is copied: a vector register's worth.
constexpr int kStoredBlanks = 16;

}  // namespace

void ConsoleScreen::Blank(int first, int last, uint8_t attribute) {
  assert(first >= 0 && first <= last && last <= CellCount());
  // A few cells as 16-bit stores, then copies of what is filled so far, doubling: a whole
  // page costs a handful of stores and about fifteen copies, also where every store and copy
  // is checked (the sanitizer builds, whose executions a store a cell dominated).
  const uint8_t blankBytes[2] = {' ', attribute};
  uint16_t blank;
  std::memcpy(&blank, blankBytes, sizeof blank);
  uint8_t* const cells = cells_ + first * 2;
  const int count = last - first;
  const int head = std::min(count, kStoredBlanks);
  for (int i = 0; i < head; ++i)
    std::memcpy(cells + i * 2, &blank, sizeof blank);
  for (int done = head; done < count;) {
    const int copied = std::min(done, count - done);
    std::memcpy(cells + done * 2, cells, size_t(copied) * 2);
    done += copied;
  }
}

void ConsoleScreen::ScrollUp(uint8_t attribute) {
  if (history_ != nullptr) history_->Add(std::span<const uint8_t>(cells_, kRowBytes));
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
