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

// A space in attribute, as the two bytes of a cell in memory order.
uint16_t BlankCell(uint8_t attribute) {
  const uint8_t bytes[2] = {' ', attribute};
  uint16_t blank;
  std::memcpy(&blank, bytes, sizeof blank);
  return blank;
}

// Fills count cells (at most a row) with blank, four cells a store.
inline void BlankCells(uint8_t* cells, size_t count, uint16_t blank) {
  const uint64_t blanks = uint64_t{blank} * 0x0001000100010001;
  const size_t whole = count / 4 * 4;
  for (size_t i = 0; i < whole; i += 4)
    std::memcpy(cells + i * 2, &blanks, sizeof blanks);
  for (size_t i = whole; i < count; ++i)
    std::memcpy(cells + i * 2, &blank, sizeof blank);
}

}  // namespace

void ConsoleScreen::Blank(int first, int last, uint8_t attribute) {
  assert(first >= 0 && first <= last && last <= CellCount());
  // Up to a row (a scroll's new row, an erase in the line), four cells a store. More, a few
  // cells as 16-bit stores, then copies of what is filled so far, doubling: a whole page
  // costs a handful of stores and about fifteen copies, also where every store and copy is
  // checked (the sanitizer builds, whose executions a store a cell dominated).
  const uint16_t blank = BlankCell(attribute);
  uint8_t* const cells = cells_ + first * 2;
  const int count = last - first;
  if (count <= kColumns) {
    BlankCells(cells, static_cast<size_t>(count), blank);
    return;
  }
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
  BlankCells(cells_ + PageBytes() - kRowBytes, kColumns, BlankCell(attribute));
}

void ConsoleScreen::Finish() {
  if (cells_ != page_) std::memcpy(page_, cells_, PageBytes());
  cells_ = page_;
}

}  // namespace platform
