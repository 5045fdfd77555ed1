// SPDX-License-Identifier: MIT
// Test support: a headless machine with the screen layer on it, and readers of its video
// memory by 1-based row and column.
#pragma once

#include <string>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "screen/screen.h"

namespace testing_support {

struct HeadlessScreen {
  explicit HeadlessScreen(platform::MachineConfig config = {})
      : machine(front, config), screen(machine) {}

  // Starts the screen layer as the program does.
  HeadlessScreen& Started() {
    screen.InitScreenLayer();
    return *this;
  }

  uint8_t* Cell(int row, int column) {
    auto memory = machine.VideoSegment(machine.DisplayedSegment());
    return &memory[((row - 1) * 80 + (column - 1)) * 2];
  }
  uint8_t CharAt(int row, int column) { return Cell(row, column)[0]; }
  uint8_t AttrAt(int row, int column) { return Cell(row, column)[1]; }
  // Characters of a 1-based row from a column, count of them.
  std::string Text(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text.push_back(static_cast<char>(Cell(row, column + i)[0]));
    return text;
  }

  platform::HeadlessFrontEnd front;
  platform::Machine machine;
  screen::Screen screen;
};

}  // namespace testing_support
