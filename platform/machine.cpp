// SPDX-License-Identifier: MIT
// The machine: the PC with DOS and the console device fitted, and where handle 1's bytes go.
#include "platform/machine.h"

#include <algorithm>

#include "platform/dos/host_output.h"

namespace platform {

Machine::Machine(FrontEnd& frontEnd, const MachineConfig& config)
    : Pc(frontEnd, {.rows = config.rows,
                    .monochrome = config.monochrome,
                    .heapBudgetBytes = config.heapBudgetBytes}),
      config_(config),
      dos_(
          config.dos, [this](std::span<const uint8_t> bytes) { return WriteStandardOutput(bytes); },
          [this](uint16_t ax) { RecordCall(0x21, ax); }) {
  config_.rows = ScreenRows();
}

bool Machine::DosCountryInfo(std::array<uint8_t, 34>& /*block*/) const {
  return false;
}

uint16_t Machine::WriteStandardOutput(std::span<const uint8_t> bytes) {
  uint16_t count = static_cast<uint16_t>(std::min<size_t>(bytes.size(), 0xFFFF));
  const int fd = config_.standardOutputFd;
  if (config_.standardOutputIsTerminal) {
    // A long file is drawn write by write: a signal that ends or stops the program is acted
    // on between them, not only once the whole file is drawn.
    Front().WhileBusy(*this, -1);
    return console_.Write(bytes.first(count));
  }
  return static_cast<uint16_t>(
      WriteWithoutSignals(fd, bytes.first(count), [this, fd] { Front().WhileBusy(*this, fd); }));
}

}  // namespace platform
