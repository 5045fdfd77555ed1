// SPDX-License-Identifier: MIT
// What the console's ANSI driver does with each event: glyphs with wrapping and scrolling,
// the control bytes, the cursor, erase, mode and attribute sequences. Every other sequence is
// swallowed without effect.
#include "platform/console/console_state.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr int kColumns = ConsoleScreen::kColumns;
constexpr uint8_t kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// SGR colour numbers are in ANSI order; the attribute byte uses PC order.
constexpr uint8_t PcColour(int ansiColour) {
  constexpr uint8_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[ansiColour & 7];
}

// The parts of ConsoleState's rendition.
constexpr uint16_t kForeground = 0x0007;
constexpr uint16_t kBold = 0x0008;
constexpr uint16_t kBackground = 0x0070;
constexpr uint16_t kBlink = 0x0080;
constexpr uint16_t kReverse = 0x0100;
constexpr uint16_t kConcealed = 0x0200;

// What an SGR number does to the rendition: rendition = (rendition & keep) | set. Numbers
// from the size of the table on change nothing, like those in it that mean nothing; 38 and
// 48, which take sub-parameters, are not read from it.
struct RenditionChange {
  uint16_t keep = 0xFFFF;
  uint16_t set = 0;
};

constexpr std::array<RenditionChange, 128> MakeRenditionChanges(bool monochrome) {
  std::array<RenditionChange, 128> changes{};
  changes[0] = {0, kPlainAttribute};
  changes[1] = {0xFFFF, kBold};
  // The monochrome adapter underlines foreground 1 on background 0.
  if (monochrome) changes[4] = {static_cast<uint16_t>(~(kForeground | kBackground)), 1};
  changes[5] = {0xFFFF, kBlink};
  changes[7] = {0xFFFF, kReverse};
  changes[8] = {0xFFFF, kConcealed};
  changes[22] = {static_cast<uint16_t>(~kBold), 0};
  changes[25] = {static_cast<uint16_t>(~kBlink), 0};
  changes[27] = {static_cast<uint16_t>(~kReverse), 0};
  changes[28] = {static_cast<uint16_t>(~kConcealed), 0};
  for (int colour = 0; colour < 8; ++colour) {
    changes[30 + colour] = {static_cast<uint16_t>(~kForeground), PcColour(colour)};
    changes[40 + colour] = {static_cast<uint16_t>(~kBackground),
                            static_cast<uint16_t>(PcColour(colour) << 4)};
    changes[90 + colour] = {static_cast<uint16_t>(~kForeground),
                            static_cast<uint16_t>(PcColour(colour) | kBold)};
  }
  changes[39] = {static_cast<uint16_t>(~kForeground), 7};
  changes[49] = {static_cast<uint16_t>(~kBackground), 0};
  return changes;
}
constexpr std::array<RenditionChange, 128> kColourChanges = MakeRenditionChanges(false);
constexpr std::array<RenditionChange, 128> kMonochromeChanges = MakeRenditionChanges(true);

}  // namespace

void ConsoleState::Begin(ConsoleScreen& screen, uint16_t cursorWord, bool monochrome) {
  screen_ = &screen;
  monochrome_ = monochrome;
  bellRequested_ = false;
  row_ = std::min<int>(cursorWord >> 8, LastRow());
  column_ = std::min<int>(cursorWord & 0xFF, kColumns - 1);
}

void ConsoleState::NextRow() {
  if (row_ < LastRow()) {
    ++row_;
  } else {
    screen_->ScrollUp(attribute_);
  }
}

void ConsoleState::GlyphsToTheRowEnd(std::span<const uint8_t> bytes) {
  if (!wrap_) {
    // Glyphs that reach the last column all land in it, each over the one before.
    const size_t fit = std::min<size_t>(bytes.size(), kColumns - 1 - column_);
    screen_->Put(row_, column_, bytes.first(fit), attribute_);
    column_ += static_cast<int>(fit);
    if (fit < bytes.size()) screen_->Put(row_, column_, bytes.last(1), attribute_);
    return;
  }
  while (!bytes.empty()) {
    // Writing into the last column moves the cursor to the next row at once.
    const size_t fit = std::min<size_t>(bytes.size(), kColumns - column_);
    screen_->Put(row_, column_, bytes.first(fit), attribute_);
    bytes = bytes.subspan(fit);
    column_ += static_cast<int>(fit);
    if (column_ == kColumns) {
      column_ = 0;
      NextRow();
    }
  }
}

void ConsoleState::Control(uint8_t byte) {
  switch (byte) {
    case 0x07:
      bellRequested_ = true;
      break;
    case 0x08:
      if (column_ > 0) --column_;
      break;
    case 0x09:
      Glyphs(std::span(kSpaces, static_cast<size_t>(8 - column_ % 8)));
      break;
    case 0x0A:
      column_ = 0;
      NextRow();
      break;
    case 0x0D:
      column_ = 0;
      break;
    default:
      break;
  }
}

void ConsoleState::Sequence(const ControlSequence& s) {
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
      column_ = std::min<int>(s.Count(1), kColumns) - 1;
      break;
    case 'A':
      row_ = std::max(row_ - n, 0);
      break;
    case 'B':
      row_ = std::min(row_ + n, LastRow());
      break;
    case 'C':
      column_ = std::min(column_ + n, kColumns - 1);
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
      column_ = std::min(n, kColumns) - 1;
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
    default:
      // Among them ESC [ M (music, whose string the parser swallows), ESC [ 6 n (never
      // answered) and ESC [ p (keys are never reassigned).
      break;
  }
}

void ConsoleState::EraseInDisplay(uint16_t mode) {
  switch (mode) {
    case ControlSequence::kEmpty:
    case 0:
      screen_->Blank(CursorCell(), screen_->CellCount(), attribute_);
      break;
    case 1:
      screen_->Blank(0, CursorCell() + 1, attribute_);
      break;
    case 2:
      screen_->Blank(0, screen_->CellCount(), attribute_);
      row_ = 0;
      column_ = 0;
      break;
    default:
      break;
  }
}

void ConsoleState::EraseInLine(uint16_t mode) {
  const int rowStart = row_ * kColumns;
  switch (mode) {
    case ControlSequence::kEmpty:
    case 0:
      screen_->Blank(CursorCell(), rowStart + kColumns, attribute_);
      break;
    case 1:
      screen_->Blank(rowStart, CursorCell() + 1, attribute_);
      break;
    case 2:
      screen_->Blank(rowStart, rowStart + kColumns, attribute_);
      break;
    default:
      break;
  }
}

void ConsoleState::SelectGraphicRendition(const ControlSequence& s) {
  const std::array<RenditionChange, 128>& changes =
      monochrome_ ? kMonochromeChanges : kColourChanges;
  uint16_t rendition = s.paramCount == 0 ? changes[0].set : rendition_;  // an empty list is a 0
  for (int i = 0; i < s.paramCount; ++i) {
    const uint16_t v = s.params[i] == ControlSequence::kEmpty ? 0 : s.params[i];
    if (v == 38 || v == 48) {
      // Extended colours are not shown; their sub-parameters are not read as attributes.
      if (s.Param(i + 1) == 5) {
        i += 2;
      } else if (s.Param(i + 1) == 2) {
        i += 4;
      }
    } else if (v < changes.size()) {
      rendition = (rendition & changes[v].keep) | changes[v].set;
    }
  }
  rendition_ = rendition;
  ComposeAttribute();
}

void ConsoleState::ComposeAttribute() {
  // Without reverse and concealed the rendition's low byte is the attribute.
  if ((rendition_ & (kReverse | kConcealed)) == 0) {
    attribute_ = static_cast<uint8_t>(rendition_);
    return;
  }
  uint8_t foreground = rendition_ & kForeground;
  uint8_t background = (rendition_ & kBackground) >> 4;
  if (rendition_ & kReverse) std::swap(foreground, background);
  if (rendition_ & kConcealed) foreground = background;
  attribute_ = static_cast<uint8_t>(foreground | background << 4 | (rendition_ & (kBold | kBlink)));
}

}  // namespace platform
