// SPDX-License-Identifier: MIT
// The headless mouse driver: the INT 33h functions the program uses, in pixel coordinates.
#include "platform/pc/headless_mouse.h"

#include <algorithm>

namespace platform {

// Answers INT 33h through a handler that logs the call, then acts on AX, reading and writing the
// same public position, button and range fields that a test may set. The handler captures this
// object, so the object must stay alive and in place while the vector can call it.
void HeadlessMouse::Install(Pc& pc, uint8_t buttons) {
  buttons_ = buttons;
  pc.SetVector(0x33, [this](Registers& regs) { Handle(regs); });
}

int HeadlessMouse::Resets() const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.function == 0; }));
}

void HeadlessMouse::Handle(Registers& regs) {
  // Logged before the switch because the reset overwrites AX, and Resets counts by the function
  // number asked for.
  calls_.push_back({regs.ax, regs.cx, regs.dx});
  switch (regs.ax) {
    case 0x0000:
      regs.ax = 0xFFFF;
      regs.bx = buttons_;
      x = y = 0;
      break;
    case 0x0003:
      regs.bx = buttonsDown;
      regs.cx = x;
      regs.dx = y;
      break;
    case 0x0004:
      // With the initial range 0 to 639, CX 700 leaves x at 639.
      x = std::clamp(regs.cx, minX, maxX);
      y = std::clamp(regs.dx, minY, maxY);
      break;
    case 0x0007:
      minX = regs.cx;
      maxX = regs.dx;
      break;
    case 0x0008:
      minY = regs.cx;
      maxY = regs.dx;
      break;
    default:
      break;
  }
}

}  // namespace platform
