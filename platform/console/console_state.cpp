// What the console's ANSI driver does with each event: glyphs with wrapping and scrolling,
// the control bytes, the cursor, erase, mode and attribute sequences. Every other sequence is
// swallowed without effect.
#include "platform/console/console_state.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kColumns = ConsoleScreen::kColumns;
constexpr uint8_t kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// SGR colour numbers are in ANSI order; the attribute byte uses PC order.
constexpr uint8_t PcColour(int ansiColour) {
  constexpr uint8_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcOfAnsi[ansiColour & 7];
}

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
    case 'm':
      SelectGraphicRendition(s);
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
  const int count = std::max<int>(s.paramCount, 1);  // an empty list is one 0
  for (int i = 0; i < count; ++i) {
    uint16_t v = s.Param(i);
    if (v == ControlSequence::kEmpty) v = 0;
    switch (v) {
      case 0:
        foreground_ = 7;
        background_ = 0;
        bold_ = blink_ = reverse_ = concealed_ = false;
        break;
      case 1:
        bold_ = true;
        break;
      case 4:
        if (monochrome_) {
          // The monochrome adapter underlines foreground 1 on background 0.
          foreground_ = 1;
          background_ = 0;
        }
        break;
      case 5:
        blink_ = true;
        break;
      case 7:
        reverse_ = true;
        break;
      case 8:
        concealed_ = true;
        break;
      case 22:
        bold_ = false;
        break;
      case 25:
        blink_ = false;
        break;
      case 27:
        reverse_ = false;
        break;
      case 28:
        concealed_ = false;
        break;
      case 38:
      case 48:
        // Extended colours are not shown; their sub-parameters are not read as attributes.
        if (s.Param(i + 1) == 5) {
          i += 2;
        } else if (s.Param(i + 1) == 2) {
          i += 4;
        }
        break;
      case 39:
        foreground_ = 7;
        break;
      case 49:
        background_ = 0;
        break;
      default:
        if (v >= 30 && v <= 37) {
          foreground_ = PcColour(v - 30);
        } else if (v >= 40 && v <= 47) {
          background_ = PcColour(v - 40);
        } else if (v >= 90 && v <= 97) {
          foreground_ = PcColour(v - 90);
          bold_ = true;
        }
        break;
    }
  }
  ComposeAttribute();
}

void ConsoleState::ComposeAttribute() {
  uint8_t foreground = foreground_;
  uint8_t background = background_;
  if (reverse_) std::swap(foreground, background);
  if (concealed_) foreground = background;
  attribute_ =
      static_cast<uint8_t>(foreground | background << 4 | (bold_ ? 0x08 : 0) | (blink_ ? 0x80 : 0));
}

}  // namespace platform
