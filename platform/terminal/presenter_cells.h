// SPDX-License-Identifier: MIT
// What the presenter's files share: the screen's width and the flags of a terminal cell in
// the presenter's model of the terminal (TerminalPresenter::Cell); and the monochrome
// adapter's look of a cell, which termshow-render's colourless print shares too.
#pragma once

#include <cstdint>

#include "platform/pc/text_screen.h"

namespace platform::presenter {

constexpr int kColumns = kScreenColumns;
// The pen's colour after a reset: none set.
constexpr uint8_t kNoColour = 0xFF;

// Cell flags. kFgAny: the glyph is blank, so neither its foreground nor bold can be seen.
// kUnknown: the model does not know what the terminal shows there; equal to no rendering.
constexpr uint8_t kBold = 0x01;
constexpr uint8_t kUnderline = 0x02;
constexpr uint8_t kReverse = 0x04;
constexpr uint8_t kFgAny = 0x08;
constexpr uint8_t kUnknown = 0x80;

// A cell as the monochrome adapter shows it, which is how the presenter shows every cell on a
// terminal without colour: background 7 is reverse video (a foreground 7 on it shows no
// glyph), foreground 0 on any other background shows nothing, foreground 1 is underlined, and
// the intensity bit is bold; a blinking cell in its hidden phase shows no glyph, underline nor
// bold. glyph: 0x20 where none shows; flags: kBold, kUnderline, kReverse, and kFgAny on a
// blank that is not reversed (bold dropped: it cannot be seen there).
struct MonochromeCell {
  uint8_t glyph = 0x20;
  uint8_t flags = kFgAny;
};
MonochromeCell MonochromeLook(uint8_t character, uint8_t attribute, bool blinkHidden);

}  // namespace platform::presenter
