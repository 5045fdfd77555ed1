// The console device's cell writes: blanking, scrolling in the spare buffer, and putting the
// page back into video memory.
#include "platform/console/console_screen.h"

#include <cstring>

namespace platform {

void ConsoleScreen::Blank(int first, int last, uint8_t attribute) {
  assert(first >= 0 && first <= last && last <= CellCount());
  for (uint8_t* cell = cells_ + first * 2; cell < cells_ + last * 2; cell += 2) {
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

void ConsoleScreen::ScrollUp(uint8_t attribute) {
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
