// SPDX-License-Identifier: MIT
// Test support: the whole program on the headless machine with drive C: rooted at a temporary
// tree, scripted one key at a time, and a reader of its screen by 1-based row and column.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/termshow.h"
#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/dos_test_tree.h"

namespace testing_support {

struct Program {
  explicit Program(const platform::testing::TempTree& tree, platform::MachineConfig config = {}) {
    config.dos.driveRoot = tree.Root();
    machine = std::make_unique<platform::Machine>(front, config);
  }
  int Run(const app::RunOptions& options = {}) { return app::RunTermshow(*machine, options); }
  // Keys typed one at a time, each after the program has waited for it.
  Program& Press(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys)
      front.Pause().Key(k);
    return *this;
  }
  Program& Press(uint16_t key) { return Press({key}); }
  // Keeps the screen as it is when the program next waits for a key.
  Program& Capture(platform::Frame& frame) {
    front.Pause().Then([&frame](platform::Pc& m) { frame = platform::CaptureFrame(m); });
    return *this;
  }
  // Runs step on the machine when the program next waits for a key.
  Program& Then(std::function<void(platform::Pc&)> step) {
    front.Pause().Then(std::move(step));
    return *this;
  }

  platform::HeadlessFrontEnd front;
  std::unique_ptr<platform::Machine> machine;
};

// count characters of a frame's row from a column, both 1-based.
inline std::string Row(const platform::Frame& f, int row, int column, int count) {
  return f.RowText(row - 1).substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
}

}  // namespace testing_support
