// SPDX-License-Identifier: MIT
// The mouse layer: reset, range, position and pointer visibility through INT 33h.
#include "input/mouse.h"

namespace input {

using platform::Registers;

uint16_t Mouse::PixelsPerColumn() const {
  return screen_.state.ScreenColumns >= 80 ? 8 : 16;
}

void Mouse::InitMouse() {
  PointerShown = false;
  MouseDriverPresent = false;
  ButtonCount = 0;
  // The fields are cleared before this test, so with an empty vector the layer reports no driver
  // and issues no interrupt.
  if (!screen_.Machine().Vector(0x33)) return;
  Registers regs;
  regs.ax = 0x0000;
  Driver(regs);
  // Function 0 answers in AX: FFFFh means a driver is installed, and BL then holds its button
  // count.
  if (regs.ax == 0xFFFF) {
    MouseDriverPresent = true;
    ButtonCount = regs.Bl();
  }
}

void Mouse::StartMouseLayer() {
  InitMouse();
  if (!MouseDriverPresent) return;
  SetMouseRange(1, 1, static_cast<uint8_t>(screen_.state.ScreenColumns),
                static_cast<uint8_t>(screen_.state.ScreenRows));
  // The handler captures this object, so the Mouse must still exist when the exit handlers run.
  screen_.Machine().AddExitHandler([this] { InitMouse(); });
}

void Mouse::SetMouseRange(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  if (!MouseDriverPresent) return;
  if (left < 1 || left > right || right > screen_.state.ScreenColumns || top < 1 || top > bottom ||
      bottom > screen_.state.ScreenRows) {
    return;
  }
  // Stored only after the checks, so a refused call leaves both the old range and the driver's
  // limits in place.
  MouseRange = {left, top, right, bottom};
  const uint16_t w = PixelsPerColumn();
  Registers regs;
  regs.ax = 0x0007;
  regs.cx = static_cast<uint16_t>((left - 1) * w);
  regs.dx = static_cast<uint16_t>((right - 1) * w);
  Driver(regs);
  regs = {};
  regs.ax = 0x0008;
  regs.cx = static_cast<uint16_t>((top - 1) * 8);
  regs.dx = static_cast<uint16_t>((bottom - 1) * 8);
  Driver(regs);
}

void Mouse::ReadMousePosition(uint8_t& column, uint8_t& row, uint8_t& buttons) {
  if (!MouseDriverPresent) return;
  Registers regs;
  regs.ax = 0x0003;
  Driver(regs);
  buttons = regs.Bl();
  // The cell under pixel p is p div size + 1; relative to the range, left or top - 1 less.
  auto relative = [](uint16_t pixels, uint16_t size, uint8_t origin) -> uint8_t {
    // Read as signed, so a negative coordinate becomes cell 1 instead of a huge column.
    int cell = static_cast<int16_t>(pixels) <= 0 ? 1 : pixels / size + 1;
    // With left 20, pixel 280 at 8 pixels a column is cell 36, and 36 - 19 gives column 17.
    int value = cell - (origin - 1);
    return static_cast<uint8_t>(value < 1 ? 1 : value);
  };
  column = relative(regs.cx, PixelsPerColumn(), MouseRange.left);
  row = relative(regs.dx, 8, MouseRange.top);
}

void Mouse::MoveMouseTo(uint8_t column, uint8_t row) {
  if (!MouseDriverPresent) return;
  if (row + MouseRange.top - 1 > MouseRange.bottom ||
      column + MouseRange.left - 1 > MouseRange.right) {
    return;
  }
  Registers regs;
  regs.ax = 0x0004;
  // Both numbers count from 1, hence the 2: column 17 with left 20 gives 35 * 8 = 280, which
  // ReadMousePosition turns back into 17.
  regs.cx = static_cast<uint16_t>((column + MouseRange.left - 2) * PixelsPerColumn());
  regs.dx = static_cast<uint16_t>((row + MouseRange.top - 2) * 8);
  Driver(regs);
}

void Mouse::ShowPointer() {
  // The driver counts hides against shows, so PointerShown lets through only calls that change the
  // state and keeps that count balanced.
  if (PointerShown || !MouseDriverPresent) return;
  PointerShown = true;
  Registers regs;
  regs.ax = 0x0001;
  Driver(regs);
}

void Mouse::HidePointer() {
  if (!PointerShown) return;
  PointerShown = false;
  if (!MouseDriverPresent) return;
  Registers regs;
  regs.ax = 0x0002;
  Driver(regs);
}

// Pairs with RestorePointer: the caller keeps wasShown, so nested hides each restore the state
// they found.
void Mouse::HidePointerRemembering(bool& wasShown) {
  wasShown = PointerShown;
  HidePointer();
}

void Mouse::RestorePointer(bool wasShown) {
  if (wasShown) {
    ShowPointer();
  } else {
    HidePointer();
  }
}

}  // namespace input
