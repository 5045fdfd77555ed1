// SPDX-License-Identifier: MIT
// The console device: binds the parser and the driver state to the PC's video memory
// and BIOS cursor for the length of one write.
#include "platform/console/console_device.h"

#include <algorithm>

#include "platform/pc/pc.h"

namespace platform {

uint16_t ConsoleDevice::Write(std::span<const uint8_t> bytes) {
  bytes = bytes.first(std::min<size_t>(bytes.size(), 0xFFFF));
  if (bytes.empty()) return 0;

  const uint16_t segment = pc_.DisplayedSegment();
  ConsoleScreen screen(pc_.VideoSegment(segment), pc_.ScreenRows(), spare_,
                       keepHistory_ ? &history_ : nullptr);
  state_.Begin(screen, pc_.BiosWord(bda::kCursorPosition), segment == kMonoTextSegment);

  const size_t taken = parser_.Feed(bytes, state_);
  screen.Finish();

  // The cursor of page 0 through the BIOS's own path (the data area word, and the CRT
  // controller when page 0 is shown). Always, so that a cursor that stood off the screen
  // ends on it whatever the block boundaries were.
  pc_.SetCursorPosition(0, state_.CursorWord());
  if (state_.BellRequested()) pc_.Bell();
  return static_cast<uint16_t>(taken);
}

}  // namespace platform
