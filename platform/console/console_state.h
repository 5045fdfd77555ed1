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

#include <algorithm>
#include <array>
#include <cstddef>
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
  // What each SGR number does, as the adapter shows it (driver_state::kColourChanges or
  // kMonochromeChanges).
  const uint32_t* changes_ = nullptr;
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

// The events of nearly every byte, and what they need, are defined here so that the parser's
// loop, which is built for each kind of driver state, draws them inline.
namespace driver_state {

inline constexpr uint8_t kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// SGR colour numbers are in ANSI order; the attribute byte uses PC order.
constexpr uint8_t PcColour(int ansiColour) {
  constexpr uint8_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[ansiColour & 7];
}

// The parts of ConsoleState's rendition.
inline constexpr uint16_t kForeground = 0x0007;
inline constexpr uint16_t kBold = 0x0008;
inline constexpr uint16_t kBackground = 0x0070;
inline constexpr uint16_t kBlink = 0x0080;
inline constexpr uint16_t kReverse = 0x0100;
inline constexpr uint16_t kConcealed = 0x0200;

// What an SGR number does to the rendition, packed in a word: rendition = (rendition &
// word) | word >> 16, the rendition's ten bits kept where the low half has them set and the
// high half's set; bits 10-12 say what else the number does (kExtendedColour: 38 or 48,
// whose sub-parameters are read instead; on a page, which extended colours it ends). The
// rendition never has bits 10-15, so the marks in the low half change nothing of it.
inline constexpr uint32_t kExtendedColour = 1 << 10;
inline constexpr uint32_t kEndsForeground = 1 << 11;
inline constexpr uint32_t kEndsBackground = 1 << 12;
inline constexpr uint32_t kKeepAll = 0x03FF;

constexpr uint32_t Change(uint32_t keep, uint32_t set, uint32_t marks = 0) {
  return (keep & kKeepAll) | marks | uint32_t{set} << 16;
}

// Indexed by the parameter plus one (ChangeIndex): entry 0 is an empty parameter, read as 0,
// and the last stands for every number from 127 on and a string, which change nothing, like
// the numbers below it that mean nothing.
inline constexpr size_t kChangeEntries = 129;
constexpr std::array<uint32_t, kChangeEntries> MakeRenditionChanges(bool monochrome) {
  std::array<uint32_t, 128> changes{};
  changes.fill(Change(kKeepAll, 0));
  changes[0] = Change(0, kPlainAttribute, kEndsForeground | kEndsBackground);
  changes[1] = Change(kKeepAll, kBold);
  // The monochrome adapter underlines foreground 1 on background 0.
  if (monochrome) changes[4] = Change(~(kForeground | kBackground), 1);
  changes[5] = Change(kKeepAll, kBlink);
  changes[7] = Change(kKeepAll, kReverse);
  changes[8] = Change(kKeepAll, kConcealed);
  changes[22] = Change(~kBold, 0);
  changes[25] = Change(~kBlink, 0);
  changes[27] = Change(~kReverse, 0);
  changes[28] = Change(~kConcealed, 0);
  for (int colour = 0; colour < 8; ++colour) {
    changes[30 + colour] = Change(~kForeground, PcColour(colour), kEndsForeground);
    changes[40 + colour] = Change(~kBackground, PcColour(colour) << 4, kEndsBackground);
    changes[90 + colour] = Change(~kForeground, PcColour(colour) | kBold, kEndsForeground);
  }
  changes[38] = Change(kKeepAll, 0, kExtendedColour);
  changes[48] = Change(kKeepAll, 0, kExtendedColour);
  changes[39] = Change(~kForeground, 7, kEndsForeground);
  changes[49] = Change(~kBackground, 0, kEndsBackground);
  std::array<uint32_t, kChangeEntries> byIndex{};
  byIndex[0] = changes[0];
  for (size_t v = 0; v < changes.size(); ++v)
    byIndex[v + 1] = changes[v];
  return byIndex;
}
inline constexpr std::array<uint32_t, kChangeEntries> kColourChanges = MakeRenditionChanges(false);
inline constexpr std::array<uint32_t, kChangeEntries> kMonochromeChanges =
    MakeRenditionChanges(true);

// The entry of the changes for an SGR parameter: kEmpty wraps round to 0.
constexpr uint32_t ChangeIndex(uint16_t v) {
  return std::min<uint32_t>(static_cast<uint16_t>(v + 1), kChangeEntries - 1);
}

}  // namespace driver_state

template <typename Screen>
inline void DriverState<Screen>::Control(uint8_t byte) {
  // The ends of lines, nearly every control byte in art, are told apart first.
  if (byte == 0x0D) {
    column_ = 0;
    return;
  }
  if (byte == 0x0A) {
    column_ = 0;
    NextRow();
    return;
  }
  switch (byte) {
    case 0x07:
      bellRequested_ = true;
      break;
    case 0x08:
      if (column_ > 0) --column_;
      break;
    case 0x09:
      // Up to the next multiple of 8, or the row's end on a page whose width is none.
      Glyphs(std::span(driver_state::kSpaces,
                       static_cast<size_t>(std::min(8 - column_ % 8, Columns() - column_))));
      break;
    default:
      break;
  }
}

template <typename Screen>
inline void DriverState<Screen>::Sequence(const ControlSequence& s) {
  if (s.malformed || s.intermediate != 0) return;
  const bool setMode = s.final == 'h';
  if (s.prefix != 0) {
    // Of the prefixed sequences only the wrap mode has an effect: video modes and cursor
    // modes leave the screen as it is.
    if ((s.prefix == '=' || s.prefix == '?') && (setMode || s.final == 'l') && s.Param(0) == 7)
      wrap_ = setMode;
    return;
  }
  if (s.final == 'm') {  // most sequences in art, tested before the table of the others
    SelectGraphicRendition(s);
    return;
  }
  const int n = s.Count(0);
  switch (s.final) {
    case 'H':
    case 'f':
      row_ = std::min(n, LastRow() + 1) - 1;
      column_ = std::min<int>(s.Count(1), Columns()) - 1;
      break;
    case 'A':
      row_ = std::max(row_ - n, 0);
      break;
    case 'B':
      row_ = std::min(row_ + n, LastRow());
      break;
    case 'C':
      column_ = std::min(column_ + n, Columns() - 1);
      break;
    case 'D':
      column_ = std::max(column_ - n, 0);
      break;
    case 'E':
      column_ = 0;
      row_ = std::min(row_ + n, LastRow());
      break;
    case 'F':
      column_ = 0;
      row_ = std::max(row_ - n, 0);
      break;
    case 'G':
      column_ = std::min(n, Columns()) - 1;
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      row_ = std::min(savedRow_, LastRow());
      column_ = savedColumn_;
      break;
    case 'J':
      EraseInDisplay(s.Param(0));
      break;
    case 'K':
      EraseInLine(s.Param(0));
      break;
    case 'h':
    case 'l':
      if (s.Param(0) == 7) wrap_ = setMode;
      break;
    case 't':
      if constexpr (kOnAPage) TrueColourSequence(s);
      break;
    default:
      // Among them ESC [ M (music, whose string the parser swallows), ESC [ 6 n (never
      // answered) and ESC [ p (keys are never reassigned).
      break;
  }
}

template <typename Screen>
inline void DriverState<Screen>::SelectGraphicRendition(const ControlSequence& s) {
  const uint32_t* const changes = changes_;
  uint32_t rendition = s.paramCount == 0 ? kPlainAttribute : rendition_;  // an empty list is a 0
  for (int i = 0; i < s.paramCount; ++i) {
    const uint32_t change = changes[driver_state::ChangeIndex(s.params[i])];
    rendition = (rendition & change) | change >> 16;
    if (change & driver_state::kExtendedColour) {
      // Their sub-parameters are never read as attributes.
      i = ExtendedColour(s, i);
      continue;
    }
    if constexpr (kOnAPage) {
      if (change & driver_state::kEndsForeground) extended_.foreground = canvas::kNoColour;
      if (change & driver_state::kEndsBackground) extended_.background = canvas::kNoColour;
    }
  }
  if (kOnAPage && s.paramCount == 0) extended_ = {};
  rendition_ = static_cast<uint16_t>(rendition);
  ComposeAttribute();
}

template <typename Screen>
inline void DriverState<Screen>::ComposeAttribute() {
  // Without reverse and concealed the rendition's low byte is the attribute.
  if ((rendition_ & (driver_state::kReverse | driver_state::kConcealed)) == 0) {
    attribute_ = static_cast<uint8_t>(rendition_);
    if constexpr (kOnAPage) pen_ = extended_;
    return;
  }
  uint8_t foreground = rendition_ & driver_state::kForeground;
  uint8_t background = (rendition_ & driver_state::kBackground) >> 4;
  canvas::CellColours pen = extended_;
  if (rendition_ & driver_state::kReverse) {
    std::swap(foreground, background);
    std::swap(pen.foreground, pen.background);
  }
  if (rendition_ & driver_state::kConcealed) {
    foreground = background;
    pen.foreground = pen.background;
  }
  attribute_ = static_cast<uint8_t>(foreground | background << 4 |
                                    (rendition_ & (driver_state::kBold | driver_state::kBlink)));
  if constexpr (kOnAPage) pen_ = pen;
}

// The DOS console's driver, and the same on an editor's page.
using ConsoleState = DriverState<ConsoleScreen>;
using PageState = DriverState<PageScreen>;

}  // namespace platform
