// SPDX-License-Identifier: MIT
// What the console's ANSI driver does with the rarer events: glyphs that reach the row's end
// (wrapping and scrolling), erase, the extended colours; the control bytes, the dispatch of
// the sequences and SGR are in the header, inline where the parser calls.
#include "platform/console/console_state.h"

#include <algorithm>
#include <array>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

using driver_state::PcColour;

// The colour of a 256-colour index: 0-15 the 16 colours in ANSI order (8-15 bright), 16-231
// a cube of six levels a component, 232-255 greys.
Rgb IndexedColour(int index) {
  if (index < 16) return kVgaPalette[PcColour(index) | (index & 8)];
  if (index < 232) {
    constexpr uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return Rgb{kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
  }
  const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
  return Rgb{grey, grey, grey};
}

}  // namespace

template <typename Screen>
void DriverState<Screen>::Begin(Screen& screen, uint16_t cursorWord, bool monochrome) {
  screen_ = &screen;
  changes_ =
      monochrome ? driver_state::kMonochromeChanges.data() : driver_state::kColourChanges.data();
  bellRequested_ = false;
  row_ = std::min<int>(cursorWord >> 8, LastRow());
  column_ = std::min<int>(cursorWord & 0xFF, Columns() - 1);
}

template <typename Screen>
void DriverState<Screen>::NextRow() {
  if (row_ < LastRow()) {
    ++row_;
  } else {
    screen_->ScrollUp(attribute_);
  }
}

template <typename Screen>
void DriverState<Screen>::GlyphsToTheRowEnd(std::span<const uint8_t> bytes) {
  if (!wrap_) {
    // Glyphs that reach the last column all land in it, each over the one before.
    const size_t fit = std::min<size_t>(bytes.size(), Columns() - 1 - column_);
    Put(bytes.first(fit));
    column_ += static_cast<int>(fit);
    if (fit < bytes.size()) Put(bytes.last(1));
    return;
  }
  while (!bytes.empty()) {
    // Writing into the last column moves the cursor to the next row at once.
    const size_t fit = std::min<size_t>(bytes.size(), Columns() - column_);
    Put(bytes.first(fit));
    bytes = bytes.subspan(fit);
    column_ += static_cast<int>(fit);
    if (column_ == Columns()) {
      column_ = 0;
      NextRow();
    }
  }
}

template <typename Screen>
void DriverState<Screen>::EraseInDisplay(uint16_t mode) {
  switch (mode) {
    case ControlSequence::kEmpty:
    case 0:
      Blank(CursorCell(), screen_->CellCount());
      break;
    case 1:
      Blank(0, CursorCell() + 1);
      break;
    case 2:
      // A page has no screen to clear: what was drawn is thrown away and the page starts
      // again, as an editor's does.
      if constexpr (kOnAPage) {
        screen_->Clear();
      } else {
        Blank(0, screen_->CellCount());
      }
      row_ = 0;
      column_ = 0;
      break;
    default:
      break;
  }
}

template <typename Screen>
void DriverState<Screen>::EraseInLine(uint16_t mode) {
  const int64_t rowStart = int64_t{row_} * Columns();
  switch (mode) {
    case ControlSequence::kEmpty:
    case 0:
      Blank(CursorCell(), rowStart + Columns());
      break;
    case 1:
      Blank(rowStart, CursorCell() + 1);
      break;
    case 2:
      Blank(rowStart, rowStart + Columns());
      break;
    default:
      break;
  }
}

template <typename Screen>
int DriverState<Screen>::ExtendedColour(const ControlSequence& s, int i) {
  const uint16_t form = s.Param(i + 1);
  const int last = form == 5 ? i + 2 : form == 2 ? i + 4 : i;
  if (!kOnAPage || last == i || last >= s.paramCount) return last;
  uint32_t colour = canvas::kNoColour;
  if (form == 5) {
    if (s.params[i + 2] > 255) return last;
    colour = canvas::TrueColour(IndexedColour(s.params[i + 2]));
  } else {
    for (int k = i + 2; k <= last; ++k)
      if (s.params[k] > 255) return last;  // empty, a string or too large: not a colour
    colour = canvas::TrueColour(Rgb{static_cast<uint8_t>(s.params[i + 2]),
                                    static_cast<uint8_t>(s.params[i + 3]),
                                    static_cast<uint8_t>(s.params[i + 4])});
  }
  (s.params[i] == 38 ? extended_.foreground : extended_.background) = colour;
  return last;
}

template <typename Screen>
void DriverState<Screen>::TrueColourSequence(const ControlSequence& s) {
  if (s.paramCount < 4 || s.params[0] > 1) return;
  for (int k = 1; k <= 3; ++k)
    if (s.params[k] > 255) return;
  const uint32_t colour =
      canvas::TrueColour(Rgb{static_cast<uint8_t>(s.params[1]), static_cast<uint8_t>(s.params[2]),
                             static_cast<uint8_t>(s.params[3])});
  (s.params[0] == 1 ? extended_.foreground : extended_.background) = colour;
  ComposeAttribute();
}

template class DriverState<ConsoleScreen>;
template class DriverState<PageScreen>;

}  // namespace platform
