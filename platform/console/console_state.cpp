// SPDX-License-Identifier: MIT
// What the console's ANSI driver does with each event: glyphs with wrapping and scrolling,
// the control bytes, the cursor, erase, mode and attribute sequences. Every other sequence is
// swallowed without effect.
#include "platform/console/console_state.h"

#include <algorithm>
#include <array>

#include "platform/pc/cp437.h"

namespace platform {
namespace {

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

// Which extended colours an SGR number ends: the layer it sets again, or both for 0.
constexpr bool EndsForeground(uint16_t v) {
  return v == 0 || (v >= 30 && v <= 37) || v == 39 || (v >= 90 && v <= 97);
}
constexpr bool EndsBackground(uint16_t v) {
  return v == 0 || (v >= 40 && v <= 47) || v == 49;
}

}  // namespace

template <typename Screen>
void DriverState<Screen>::Begin(Screen& screen, uint16_t cursorWord, bool monochrome) {
  screen_ = &screen;
  monochrome_ = monochrome;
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
void DriverState<Screen>::Control(uint8_t byte) {
  switch (byte) {
    case 0x07:
      bellRequested_ = true;
      break;
    case 0x08:
      if (column_ > 0) --column_;
      break;
    case 0x09:
      // Up to the next multiple of 8, or the row's end on a page whose width is none.
      Glyphs(
          std::span(kSpaces, static_cast<size_t>(std::min(8 - column_ % 8, Columns() - column_))));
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

template <typename Screen>
void DriverState<Screen>::Sequence(const ControlSequence& s) {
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
void DriverState<Screen>::SelectGraphicRendition(const ControlSequence& s) {
  const std::array<RenditionChange, 128>& changes =
      monochrome_ ? kMonochromeChanges : kColourChanges;
  uint16_t rendition = s.paramCount == 0 ? changes[0].set : rendition_;  // an empty list is a 0
  for (int i = 0; i < s.paramCount; ++i) {
    const uint16_t v = s.params[i] == ControlSequence::kEmpty ? 0 : s.params[i];
    if (v == 38 || v == 48) {
      // Their sub-parameters are never read as attributes.
      i = ExtendedColour(s, i);
      continue;
    }
    if (v < changes.size()) rendition = (rendition & changes[v].keep) | changes[v].set;
    if constexpr (kOnAPage) {
      if (EndsForeground(v)) extended_.foreground = canvas::kNoColour;
      if (EndsBackground(v)) extended_.background = canvas::kNoColour;
    }
  }
  if (kOnAPage && s.paramCount == 0) extended_ = {};
  rendition_ = rendition;
  ComposeAttribute();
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

template <typename Screen>
void DriverState<Screen>::ComposeAttribute() {
  // Without reverse and concealed the rendition's low byte is the attribute.
  if ((rendition_ & (kReverse | kConcealed)) == 0) {
    attribute_ = static_cast<uint8_t>(rendition_);
    if constexpr (kOnAPage) pen_ = extended_;
    return;
  }
  uint8_t foreground = rendition_ & kForeground;
  uint8_t background = (rendition_ & kBackground) >> 4;
  canvas::CellColours pen = extended_;
  if (rendition_ & kReverse) {
    std::swap(foreground, background);
    std::swap(pen.foreground, pen.background);
  }
  if (rendition_ & kConcealed) {
    foreground = background;
    pen.foreground = pen.background;
  }
  attribute_ = static_cast<uint8_t>(foreground | background << 4 | (rendition_ & (kBold | kBlink)));
  if constexpr (kOnAPage) pen_ = pen;
}

template class DriverState<ConsoleScreen>;
template class DriverState<PageScreen>;

}  // namespace platform
