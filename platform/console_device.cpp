// The console device: binds the parser and the driver state to the machine's video memory
// and BIOS cursor for the length of one write.
#include "platform/console_device.h"

#include <algorithm>

#include "platform/machine.h"

namespace platform {

uint16_t ConsoleDevice::Write(std::span<const uint8_t> bytes) {
  bytes = bytes.first(std::min<size_t>(bytes.size(), 0xFFFF));
  if (bytes.empty()) return 0;

  const uint16_t segment = machine_.DisplayedSegment();
  ConsoleScreen screen(machine_.VideoSegment(segment), machine_.ScreenRows(), spare_);
  state_.Begin(screen, machine_.BiosWord(bda::kCursorPosition), segment == kMonoTextSegment);

  const size_t taken = parser_.Feed(bytes, state_);
  screen.Finish();

  // As the BIOS sets the cursor of page 0: the data area word, then the CRT controller's
  // position registers when page 0 is the one shown. Always, so that a cursor that stood off
  // the screen ends on it whatever the block boundaries were.
  const uint16_t cursor = state_.CursorWord();
  machine_.SetBiosWord(bda::kCursorPosition, cursor);
  if (machine_.BiosByte(bda::kActivePage) == 0) {
    const uint16_t index =
        static_cast<uint16_t>((cursor >> 8) * machine_.BiosWord(bda::kColumns) + (cursor & 0xFF) +
                              machine_.BiosWord(bda::kPageOffset) / 2);
    const uint16_t port = machine_.BiosWord(bda::kCrtcPort);
    machine_.Out(port, 0x0E);
    machine_.Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(index >> 8));
    machine_.Out(port, 0x0F);
    machine_.Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(index));
  }
  if (state_.BellRequested()) machine_.Bell();
  return static_cast<uint16_t>(taken);
}

}  // namespace platform
