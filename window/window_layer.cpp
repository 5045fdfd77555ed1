// SPDX-License-Identifier: MIT
// The window layer's state: the stack of shown windows and the cursor shapes by type.
#include "window/window_layer.h"

namespace window {

bool StackOfWindows::Init() {
  UncoverDepth = 0;
  stackFlags = 0;
  return PointerStack::Init();
}

void StackOfWindows::Destroy(bool release) {
  stackScreen.Destroy(false);
  UncoverDepth = 0;
  stackFlags = 0;
  PointerStack::Destroy(release);
}

uint16_t StackOfWindows::LevelOf(const TextWindow* window) const {
  for (uint16_t level = StackDepth(); level >= 1; --level) {
    if (WindowAt(level) == window) return level;
  }
  return 0;
}

bool StackOfWindows::Remove(const TextWindow* window) {
  const uint16_t level = LevelOf(window);
  if (level == 0) return false;
  const uint16_t depth = StackDepth();
  // Popped slots keep their pointers, so the entries above can be pushed back one lower.
  while (StackDepth() >= level)
    PopEntry();
  for (uint16_t i = static_cast<uint16_t>(level + 1); i <= depth; ++i)
    PushEntry(EntryAt(i));
  return true;
}

void WindowLayer::StartWindowLayer() {
  OpenWindows.Init();
  CurrentWindow = nullptr;
}

void WindowLayer::StopWindowLayer() {
  OpenWindows.Destroy(false);
  CurrentWindow = nullptr;
}

std::array<uint16_t, 5> WindowLayer::CursorShapeTable() const {
  return {screen_.CursorShapeOf(screen::ThinCursor), screen_.CursorShapeOf(screen::ThickCursor),
          screen_.CursorShapeOf(screen::FullCursor), 0x2000, 0x2000};
}

uint16_t WindowLayer::CursorShapeOf(uint8_t type) const {
  return type <= screen::FullCursor ? screen_.CursorShapeOf(type) : uint16_t{0x2000};
}

bool WindowLayer::WritingToDisplay() const {
  return screen_.state.WriteSegment == screen_.DisplayArray();
}

}  // namespace window
