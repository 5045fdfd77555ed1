// SPDX-License-Identifier: MIT
// The PC's text screen as every part sees it: 80 columns, 25 to 255 rows, cells of two bytes
// (character, then attribute), and what an attribute's bits say: foreground colour bits 0-3,
// background bits 4-6, and bit 7 a blinking cell or, with blinking off, background bit 3.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint16_t kScreenColumns = 80;
constexpr uint16_t kMinScreenRows = 25;
constexpr uint16_t kMaxScreenRows = 255;

// Light grey on black: the attribute of a cleared screen and of the console's plain text.
constexpr uint8_t kPlainAttribute = 0x07;

// ESC (27): the character that starts the console's escape sequences, and an ANSI file.
constexpr uint8_t kEscapeCharacter = 0x1B;

// The colours an attribute gives its cell (PC colours 0-15), with blinking on or off
// (INT 10h AX=1003h).
struct CellColours {
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool blinks = false;  // the cell blinks: bit 7 with blinking on
};

constexpr CellColours ColoursOf(uint8_t attribute, bool blinkEnabled) {
  return {static_cast<uint8_t>(attribute & 0x0F),
          static_cast<uint8_t>((attribute >> 4) & (blinkEnabled ? 0x07 : 0x0F)),
          blinkEnabled && (attribute & 0x80) != 0};
}

}  // namespace platform
