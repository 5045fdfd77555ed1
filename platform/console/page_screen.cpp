// SPDX-License-Identifier: MIT
// Blanking on an editor's page, row by row within the rows it has.
#include "platform/console/page_screen.h"

namespace platform {

void PageScreen::Blank(int64_t first, int64_t last, uint8_t attribute, canvas::CellColours pen) {
  const int64_t columns = Columns();
  if (first >= last) return;
  const auto firstRow = static_cast<int>(first / columns);
  if (!Reach(firstRow)) return;
  last = std::min(last, int64_t{page_.Rows()} * columns);
  const canvas::CellColours blank{canvas::kNoColour, pen.background};
  for (int64_t cell = first; cell < last; ++cell) {
    const auto row = static_cast<int>(cell / columns);
    const auto column = static_cast<int>(cell % columns);
    page_.At(row, column) = canvas::Cell{' ', attribute};
    if (blank != canvas::CellColours{} || page_.HasColours()) page_.SetColours(row, column, blank);
  }
}

}  // namespace platform
