// SPDX-License-Identifier: MIT
// The error codes that windows record (16 bits) and their classes: class 0 is a hard error
// that stays pending until it is read, classes 1 to 3 are reported and then dropped, class 4
// (any multiple of 10000, 0 included) is recorded without telling anybody.
#pragma once

#include <cstdint>

namespace window {

constexpr uint16_t kErrNoMemory = 8;             // a region buffer, a header text, a copy
constexpr uint16_t kErrBadRectangle = 8100;      // inverted or off the screen
constexpr uint16_t kErrNoKeyMapper = 8108;       // a keyed window without its key mapper
constexpr uint16_t kErrNotShown = 18101;         // the operation needs a shown window
constexpr uint16_t kErrShownNotCurrent = 18102;  // SetRect on a covered window
constexpr uint16_t kErrNotActive = 18104;     // a covered window, or covering it cannot be undone
constexpr uint16_t kErrNoSuchHeader = 18106;  // no header with that number
constexpr uint16_t kErrNotResizable = 18107;  // ResizeBy or Zoom without WinResizable
constexpr uint16_t kErrChildMoved = 18109;    // moving or resizing a child window
constexpr uint16_t kErrZoomedMoved = 28105;   // moving or resizing a zoomed window

constexpr uint8_t ErrorClassOf(uint16_t code) {
  if (code % 10000 == 0) return 4;
  if (code >= 40000) return 0;
  return static_cast<uint8_t>(code / 10000);
}

}  // namespace window
