// SPDX-License-Identifier: MIT
// The state of the console's ANSI driver and what each event does to it and to the screen:
// the cursor (0-based row and column on the 80-column screen), the current attribute with its
// colours and flags, the saved cursor and the wrap mode. Everything but the cursor lasts for
// the life of the device; the cursor is taken from the BIOS at the start of each write and
// handed back at its end, since programs move it between writes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/console/console_parser.h"
#include "platform/console/console_screen.h"
#include "platform/pc/text_screen.h"

namespace platform {

class ConsoleState final : public ConsoleEvents {
 public:
  // Begins a write: the events that follow draw into screen (which must outlast them), from
  // the cursor word (row high, column low; a position off the screen is taken as the nearest
  // cell on it). Underline is shown as the monochrome adapter shows it when monochrome.
  void Begin(ConsoleScreen& screen, uint16_t cursorWord, bool monochrome);
  // The cursor as a BIOS cursor word.
  uint16_t CursorWord() const { return static_cast<uint16_t>(row_ << 8 | column_); }
  // True when a BEL came since Begin.
  bool BellRequested() const { return bellRequested_; }

  // The attribute that glyphs and blanks are written in now.
  uint8_t Attribute() const { return attribute_; }
  bool WrapMode() const { return wrap_; }
  // The saved cursor as a BIOS cursor word.
  uint16_t SavedCursorWord() const { return static_cast<uint16_t>(savedRow_ << 8 | savedColumn_); }

  // ---- ConsoleEvents
  // Most runs of glyphs end before the row does: those are drawn here, inline where the
  // parser calls.
  void Glyphs(std::span<const uint8_t> bytes) override {
    if (wrap_ && bytes.size() < static_cast<size_t>(ConsoleScreen::kColumns - column_)) {
      screen_->Put(row_, column_, bytes, attribute_);
      column_ += static_cast<int>(bytes.size());
    } else {
      GlyphsToTheRowEnd(bytes);
    }
  }
  void Control(uint8_t byte) override;
  void Sequence(const ControlSequence& sequence) override;
  void MusicBytes(std::span<const uint8_t> /*bytes*/) override {}  // nothing is played

 private:
  // Glyphs that reach the last column, or any with wrap off.
  void GlyphsToTheRowEnd(std::span<const uint8_t> bytes);
  // Moves to the next row, scrolling the screen when the cursor is on the last one.
  void NextRow();
  void SelectGraphicRendition(const ControlSequence& sequence);
  void EraseInDisplay(uint16_t mode);
  void EraseInLine(uint16_t mode);
  void ComposeAttribute();
  int LastRow() const { return screen_->Rows() - 1; }
  int CursorCell() const { return row_ * ConsoleScreen::kColumns + column_; }

  ConsoleScreen* screen_ = nullptr;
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
};

}  // namespace platform
