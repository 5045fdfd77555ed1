// SPDX-License-Identifier: MIT
// What the presenter's files share: the screen's width and the flags of a terminal cell in
// the presenter's model of the terminal (TerminalPresenter::Cell).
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

}  // namespace platform::presenter
