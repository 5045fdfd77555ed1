// SPDX-License-Identifier: MIT
// A screen as a person would see it: the cells of the displayed page (character, attribute)
// row by row from the top left, 0-based, and the BIOS cursor of page 0. The front ends show
// frames; render/ paints them; tests read them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Pc;

struct Frame {
  uint16_t rows = 0;
  uint16_t columns = 0;
  std::vector<uint8_t> cells;   // rows * columns * 2 bytes
  uint16_t cursorPosition = 0;  // 0-based, row high, column low
  uint16_t cursorShape = 0;

  uint8_t CharAt(int row, int column) const { return cells[(row * columns + column) * 2]; }
  uint8_t AttrAt(int row, int column) const { return cells[(row * columns + column) * 2 + 1]; }
  // The characters of one 0-based row as bytes.
  std::string RowText(int row) const;
};

// Captures the displayed page of a PC as a frame.
Frame CaptureFrame(const Pc& pc);

}  // namespace platform
