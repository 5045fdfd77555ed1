// SPDX-License-Identifier: MIT
// Video memory cells to terminal cells: a PC attribute as colours, or, in monochrome, as the
// monochrome adapter shows it (bold, underline, reverse, invisible; MonochromeLook).
#include "platform/terminal/terminal_presenter.h"

#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

namespace {

bool IsBlankGlyph(uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

}  // namespace

namespace presenter {

MonochromeCell MonochromeLook(uint8_t character, uint8_t attribute, bool blinkHidden) {
  uint8_t glyph = IsBlankGlyph(character) ? 0x20 : character;
  const uint8_t fg = attribute & 0x07;
  const uint8_t bg = (attribute >> 4) & 0x07;
  uint8_t flags = (attribute & 0x08) ? kBold : 0;
  // Tested before the foreground, or 0x70 (foreground 0) would come out as nothing instead of a
  // reversed glyph. Bit 7 is masked off above, so 0xF0 takes this branch too.
  if (bg == 7) {
    flags |= kReverse;
    if (fg == 7) glyph = 0x20;
  } else if (fg == 0) {
    return {};
  } else if (fg == 1) {
    flags |= kUnderline;
  }
  // Reverse stays, so the cell keeps its block while the glyph blinks.
  if (blinkHidden) {
    glyph = 0x20;
    flags &= static_cast<uint8_t>(~(kUnderline | kBold));
  }
  // Bold is dropped so that blanks differing only in intensity compare equal; an underline still
  // shows under a blank. A space with 0x09 ends as kUnderline | kFgAny.
  if (glyph == 0x20 && !(flags & kReverse)) {
    flags = static_cast<uint8_t>((flags & kUnderline) | kFgAny);
  }
  return {glyph, flags};
}

}  // namespace presenter

TerminalPresenter::Cell TerminalPresenter::RenderCell(uint8_t character, uint8_t attribute,
                                                      bool blinkOff) const {
  const CellColours colours = ColoursOf(attribute, blink_);
  const bool blinkHidden = colours.blinks && blinkOff;
  uint8_t glyph = IsBlankGlyph(character) ? 0x20 : character;
  if (ColourMode()) {
    const uint8_t fg = colours.foreground;
    const uint8_t bg = colours_.BackgroundSet(colours.background);
    // Foreground 0 for every blank makes a blinking space equal in both phases, so RowBlinks does
    // not count it.
    if (blinkHidden || fg == bg || glyph == 0x20) return {0x20, 0, bg, kFgAny};
    return {glyph, fg, bg, 0};
  }
  const MonochromeCell look = MonochromeLook(glyph, attribute, blinkHidden);
  return {look.glyph, 0, 0, look.flags};
}

void TerminalPresenter::RenderRow(int row, bool blinkOff) {
  // Only the source is offset by top_: with top_ 5, row 2 reads row 7 of cells_ and fills row 2 of
  // wanted_.
  const uint8_t* cells = &cells_[(size_t(top_) + size_t(row)) * kColumns * 2];
  Cell* want = &wanted_[size_t(row) * kColumns];
  for (int c = 0; c < kColumns; ++c)
    want[c] = RenderCell(cells[2 * c], cells[2 * c + 1], blinkOff);
}

}  // namespace platform
