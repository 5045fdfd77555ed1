// SPDX-License-Identifier: MIT
// The state of the console's ANSI driver and what each event does to it and to the screen:
// the cursor (0-based row and column on the 80-column screen), the current attribute with its
// colours and flags, the saved cursor and the wrap mode. Everything but the cursor lasts for
// the life of the device; the cursor is taken from the BIOS at the start of each write and
// handed back at its end, since programs move it between writes.
//
// The same driver draws on an editor's page (PageScreen) instead: as wide as the page, the
// page growing where the screen would scroll, positions counting from the page's top, ESC[2J
// starting the page again empty.
//
// The colours beyond the attribute's 16 that later files give (SGR 38 and 48 with 2;R;G;B or
// 5;N, and ESC[0;R;G;Bt / ESC[1;R;G;Bt for the background / foreground) are kept only on a
// page, as the pen of an editor's page: the DOS console's driver knew none of them and its
// attribute never changes by them.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "canvas/page.h"
#include "platform/console/console_parser.h"
#include "platform/console/console_screen.h"
#include "platform/console/page_screen.h"
#include "platform/pc/text_screen.h"

namespace platform {

// Screen: ConsoleScreen (the PC's screen) or PageScreen (an editor's page).
template <typename Screen>
class DriverState final : public ConsoleEvents {
 public:
  static constexpr bool kOnAPage = std::is_same_v<Screen, PageScreen>;

  // Begins a write: the events that follow draw into screen (which must outlast them), from
  // the cursor word (row high, column low; a position off the screen is taken as the nearest
  // cell on it). Underline is shown as the monochrome adapter shows it when monochrome.
  void Begin(Screen& screen, uint16_t cursorWord, bool monochrome);
  // The cursor as a BIOS cursor word.
  uint16_t CursorWord() const { return static_cast<uint16_t>(row_ << 8 | column_); }
  // True when a BEL came since Begin.
  bool BellRequested() const { return bellRequested_; }

  // The attribute that glyphs and blanks are written in now.
  uint8_t Attribute() const { return attribute_; }
  bool WrapMode() const { return wrap_; }
  // The saved cursor as a BIOS cursor word.
  uint16_t SavedCursorWord() const { return static_cast<uint16_t>(savedRow_ << 8 | savedColumn_); }

  // The 24-bit colours glyphs are drawn in now beside the attribute, reverse and concealed
  // applied as to the attribute: each kNoColour where the attribute's own colour shows
  // (always, on the PC's screen).
  canvas::CellColours PenColours() const { return pen_; }

  // ---- ConsoleEvents
  // Most runs of glyphs end before the row does: those are drawn here, inline where the
  // parser calls.
  void Glyphs(std::span<const uint8_t> bytes) override {
    if (wrap_ && bytes.size() < static_cast<size_t>(screen_->Columns() - column_)) {
      Put(bytes);
      column_ += static_cast<int>(bytes.size());
    } else {
      GlyphsToTheRowEnd(bytes);
    }
  }
  void Control(uint8_t byte) override;
  void Sequence(const ControlSequence& sequence) override;
  void MusicBytes(std::span<const uint8_t> /*bytes*/) override {}  // nothing is played

 private:
  // Writes glyphs at the cursor, which does not move.
  void Put(std::span<const uint8_t> glyphs) {
    if constexpr (kOnAPage) {
      screen_->Put(row_, column_, glyphs, attribute_, pen_);
    } else {
      screen_->Put(row_, column_, glyphs, attribute_);
    }
  }
  // Blanks cells first to last (indices as the screen counts them) in the current attribute.
  void Blank(int64_t first, int64_t last) {
    if constexpr (kOnAPage) {
      screen_->Blank(first, last, attribute_, pen_);
    } else {
      screen_->Blank(static_cast<int>(first), static_cast<int>(last), attribute_);
    }
  }
  // Glyphs that reach the last column, or any with wrap off.
  void GlyphsToTheRowEnd(std::span<const uint8_t> bytes);
  // Moves to the next row, scrolling the screen when the cursor is on the last one.
  void NextRow();
  void SelectGraphicRendition(const ControlSequence& sequence);
  // SGR 38 or 48 at parameter i: its colour, on a page; answers the index of its last
  // sub-parameter.
  int ExtendedColour(const ControlSequence& sequence, int i);
  // ESC[0;R;G;Bt and ESC[1;R;G;Bt.
  void TrueColourSequence(const ControlSequence& sequence);
  void EraseInDisplay(uint16_t mode);
  void EraseInLine(uint16_t mode);
  void ComposeAttribute();
  int LastRow() const { return screen_->Rows() - 1; }
  int Columns() const { return screen_->Columns(); }
  int64_t CursorCell() const { return int64_t{row_} * Columns() + column_; }

  Screen* screen_ = nullptr;
  bool monochrome_ = false;
  bool bellRequested_ = false;
  int row_ = 0;
  int column_ = 0;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  bool wrap_ = true;
  // What SGR sets, packed as the attribute byte packs it: the foreground colour in bits 0-2
  // and the background colour in bits 4-6 (PC order: 0 black, 1 blue, ... 7 light grey),
  // bold in bit 3, blink in bit 7; above them reverse (bit 8) and concealed (bit 9).
  uint16_t rendition_ = kPlainAttribute;
  uint8_t attribute_ = kPlainAttribute;
  // The extended colours SGR and t set, as set (extended_), and as drawn (pen_).
  canvas::CellColours extended_;
  canvas::CellColours pen_;
};

// The DOS console's driver, and the same on an editor's page.
using ConsoleState = DriverState<ConsoleScreen>;
using PageState = DriverState<PageScreen>;

}  // namespace platform
