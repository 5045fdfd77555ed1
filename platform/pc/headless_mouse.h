// SPDX-License-Identifier: MIT
// A mouse driver for the headless machine: installed in the INT 33h vector, it answers the
// reset with its button count, keeps the position and ranges in pixels, and logs every call,
// so that tests can see what the program asked of it. The emulated PC has no mouse driver
// unless a test installs this one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/pc.h"

namespace platform {

class HeadlessMouse {
 public:
  struct Call {
    uint16_t function;
    uint16_t cx;
    uint16_t dx;
  };

  // Installs the driver into the machine's INT 33h vector.
  void Install(Pc& pc, uint8_t buttons = 2);

  const std::vector<Call>& Calls() const { return calls_; }
  int Resets() const;
  uint16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
  uint16_t x = 0, y = 0;
  uint16_t buttonsDown = 0;

 private:
  void Handle(Registers& regs);
  uint8_t buttons_ = 2;
  std::vector<Call> calls_;
};

}  // namespace platform
