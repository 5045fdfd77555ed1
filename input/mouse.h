// SPDX-License-Identifier: MIT
// The layer over a resident mouse driver (INT 33h). Without a driver every operation does
// nothing. Columns and rows are counted from 1; pointer positions given to and returned by
// this layer are relative to MouseRange (its top-left cell is column 1, row 1). The driver
// works in pixels: a column is 8 pixels wide (16 below 80 columns), a row 8 pixels high.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace input {

struct MouseRectangle {
  uint8_t left = 0;
  uint8_t top = 0;
  uint8_t right = 0;
  uint8_t bottom = 0;
};

class Mouse {
 public:
  explicit Mouse(screen::Screen& screen) : screen_(screen) {}

  bool MouseDriverPresent = false;
  uint8_t ButtonCount = 0;
  bool PointerShown = false;
  MouseRectangle MouseRange;

  // Looks for a driver and resets it.
  void InitMouse();
  // The layer's start-up: InitMouse; with a driver, the range becomes the whole screen and
  // the driver is reset again when the program ends.
  void StartMouseLayer();
  // Confines the pointer; refused unless 1 <= left <= right <= ScreenColumns and
  // 1 <= top <= bottom <= ScreenRows.
  void SetMouseRange(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  void ReadMousePosition(uint8_t& column, uint8_t& row, uint8_t& buttons);
  void MoveMouseTo(uint8_t column, uint8_t row);
  void ShowPointer();
  void HidePointer();
  void HidePointerRemembering(bool& wasShown);
  void RestorePointer(bool wasShown);

 private:
  uint16_t PixelsPerColumn() const;
  void Driver(platform::Registers& regs) { screen_.Machine().Interrupt(0x33, regs); }

  screen::Screen& screen_;
};

}  // namespace input
