// SPDX-License-Identifier: MIT
// Test support for the window layer: a started headless screen with the mouse and window
// layers, an attribute set, a patterned screen to show windows over, and a snapshot of
// everything a window must give back when it is hidden (every displayed cell, the cursor's
// position and shape, TextAttribute, the screen layer's window, the heap).
#pragma once

#include <cstdint>
#include <vector>

#include "input/mouse.h"
#include "platform/machine.h"
#include "screen/objects.h"
#include "tests/support/screen_fixture.h"
#include "window/options.h"
#include "window/window_layer.h"

namespace testing_support {

// Colour members and monochrome members that differ, so a wrong pick shows.
inline window::AttributeSet TestAttributes() {
  window::AttributeSet set;
  for (auto& pair : set.pairs)
    pair = {0x07, 0x07};
  set.pairs[window::kInteriorPair] = {0x1E, 0x70};
  set.pairs[window::kBorderPair] = {0x1F, 0x0F};
  set.pairs[window::kHeaderPair] = {0x4F, 0x07};
  return set;
}

struct ScreenSnapshot {
  std::vector<uint8_t> cells;
  uint16_t cursorPosition = 0;
  uint16_t cursorShape = 0;
  uint8_t crtcShapeStart = 0;
  uint8_t crtcShapeEnd = 0;
  uint8_t textAttribute = 0;
  uint8_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  bool writingToDisplay = false;
  uint32_t heapUsed = 0;
  size_t heapBlocks = 0;

  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;

  // The same snapshot with the heap figures of another: for a change that resized buffers.
  ScreenSnapshot WithHeapOf(const ScreenSnapshot& other) const {
    ScreenSnapshot s = *this;
    s.heapUsed = other.heapUsed;
    s.heapBlocks = other.heapBlocks;
    return s;
  }
};

struct WindowScreen {
  explicit WindowScreen(platform::MachineConfig config = {})
      : h(config), mouse(h.screen), layer(h.screen, mouse) {
    h.screen.InitScreenLayer();
    screen::InitContainers(h.machine.Heap());
    mouse.StartMouseLayer();
    layer.StartWindowLayer();
    // The stack's first array, so that heap figures compare across a show and a hide.
    layer.OpenWindows.GrowStack(8);
  }

  screen::Screen& S() { return h.screen; }
  uint16_t Rows() const { return h.screen.state.ScreenRows; }

  // Every cell a different character and attribute; a cursor somewhere with the thick shape;
  // a screen window and a text attribute of their own.
  void Pattern() {
    auto page = h.machine.VideoSegment(h.machine.DisplayedSegment());
    for (int i = 0; i < 80 * Rows(); ++i) {
      page[i * 2] = static_cast<uint8_t>('!' + i % 90);
      page[i * 2 + 1] = static_cast<uint8_t>((i / 80) % 7 + 1 + ((i % 16) << 4));
    }
    h.screen.DefineWindow(3, 2, 70, static_cast<uint8_t>(Rows() - 1));
    h.screen.MoveCursorTo(11, 7);
    h.screen.UseThickCursor();
    h.screen.state.TextAttribute = 0x3A;
  }

  ScreenSnapshot Snapshot() {
    ScreenSnapshot s;
    auto page = h.machine.VideoSegment(h.machine.DisplayedSegment());
    s.cells.assign(page.begin(), page.begin() + 80 * Rows() * 2);
    s.cursorPosition = h.machine.BiosWord(platform::bda::kCursorPosition);
    s.cursorShape = h.machine.BiosWord(platform::bda::kCursorShape);
    s.crtcShapeStart = h.machine.CrtcRegister(0x0A);
    s.crtcShapeEnd = h.machine.CrtcRegister(0x0B);
    const auto& st = h.screen.state;
    s.textAttribute = st.TextAttribute;
    s.windowLeft = st.WindowLeft;
    s.windowTop = st.WindowTop;
    s.windowRight = st.WindowRight;
    s.windowBottom = st.WindowBottom;
    s.writingToDisplay = layer.WritingToDisplay();
    s.heapUsed = h.machine.Heap().UsedBytes();
    s.heapBlocks = h.machine.Heap().LiveBlocks();
    return s;
  }

  uint8_t CharAt(int row, int column) { return h.CharAt(row, column); }
  uint8_t AttrAt(int row, int column) { return h.AttrAt(row, column); }

  HeadlessScreen h;
  input::Mouse mouse;
  window::WindowLayer layer;
};

// The cells of a snapshot that differ from another, as "row,column" strings for messages.
inline std::string DifferingCells(const ScreenSnapshot& a, const ScreenSnapshot& b) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i + 1 < a.cells.size() && i + 1 < b.cells.size(); i += 2) {
    if (a.cells[i] != b.cells[i] || a.cells[i + 1] != b.cells[i + 1]) {
      if (++shown > 8) return out + "...";
      out += std::to_string(i / 160 + 1) + "," + std::to_string(i / 2 % 80 + 1) + " ";
    }
  }
  return out;
}

}  // namespace testing_support
