// The console device's cell writes: blanking and scrolling page 0.
#include "platform/console_screen.h"

#include <cstring>

namespace platform {

// Works on the page in place: a scroll shifts the rows within cells_, then Blank clears the bottom
// row that is left over.
void ConsoleScreen::Blank(int first, int last, uint8_t attribute) {
  assert(first >= 0 && first <= last && last <= CellCount());
  for (uint8_t* cell = cells_ + first * 2; cell < cells_ + last * 2; cell += 2) {
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

void ConsoleScreen::ScrollUp(uint8_t attribute) {
  const int rowBytes = kColumns * 2;
  // Source and destination overlap, so memcpy would not do; 25 rows move 24 * 160 = 3840 bytes.
  std::memmove(cells_, cells_ + rowBytes, static_cast<size_t>((rows_ - 1) * rowBytes));
  Blank(CellCount() - kColumns, CellCount(), attribute);
}

}  // namespace platform
