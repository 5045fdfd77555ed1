// SPDX-License-Identifier: MIT
// The state of the window layer, held in one object that the program entry builds and every
// window reaches from what it was given at construction: the stack of shown windows
// (OpenWindows, bottom window first, stack positions 1-based), the current window, and the
// screen and mouse layers the windows draw through.
#pragma once

#include <array>
#include <cstdint>

#include "input/mouse.h"
#include "screen/objects.h"
#include "screen/screen.h"
#include "window/cell_block.h"

namespace window {

class TextWindow;

// The shown windows: a pointer stack of TextWindow pointers, and the off-screen copy used
// while windows above a covered one are taken away for a moment (uncovering).
class StackOfWindows : public screen::PointerStack {
 public:
  // stackFlags bits.
  static constexpr uint16_t Uncovering = 0x0001;

  explicit StackOfWindows(screen::Screen& screen) : PointerStack(screen), stackScreen(screen) {}
  // An empty stack; the off-screen copy has 0 columns and rows until it is needed.
  bool Init();
  // Slot 0.
  void Destroy(bool release) override;

  TextWindow* WindowAt(uint16_t position) const {
    return static_cast<TextWindow*>(EntryAt(position));
  }
  TextWindow* TopWindow() const { return static_cast<TextWindow*>(TopEntry()); }
  // The position of window among the entries 1 to StackDepth, counting from the top; 0 when
  // it is not there.
  uint16_t LevelOf(const TextWindow* window) const;
  // Takes window out wherever it stands, moving the entries above it down; false when it is
  // not there.
  bool Remove(const TextWindow* window);
  bool IsUncovering() const { return (stackFlags & Uncovering) != 0; }

  OffscreenBuffer stackScreen;
  uint16_t UncoverDepth = 0;
  uint16_t stackFlags = 0;
};

class WindowLayer {
 public:
  WindowLayer(screen::Screen& screen, input::Mouse& mouse)
      : OpenWindows(screen), screen_(screen), mouse_(mouse) {}
  WindowLayer(const WindowLayer&) = delete;
  WindowLayer& operator=(const WindowLayer&) = delete;

  // The layer's start-up: the empty stack of windows. Nothing reaches the screen.
  void StartWindowLayer();
  // Gives back the stack's memory; no window may be shown.
  void StopWindowLayer();

  screen::Screen& TheScreen() const { return screen_; }
  input::Mouse& TheMouse() const { return mouse_; }

  // The cursor shape of each cursor type (0 thin, 1 thick, 2 full, 3 and 4 hidden) for the
  // display in use: start line high, end line low.
  std::array<uint16_t, 5> CursorShapeTable() const;
  uint16_t CursorShapeOf(uint8_t type) const;
  // True when the direct writes reach the displayed page (no off-screen copy redirects them).
  bool WritingToDisplay() const;

  StackOfWindows OpenWindows;
  TextWindow* CurrentWindow = nullptr;

 private:
  screen::Screen& screen_;
  input::Mouse& mouse_;
};

// Hides the mouse pointer for the life of the guard and puts it back as it was.
class PointerHidden {
 public:
  explicit PointerHidden(input::Mouse& mouse) : mouse_(mouse) {
    mouse_.HidePointerRemembering(wasShown_);
  }
  ~PointerHidden() { mouse_.RestorePointer(wasShown_); }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  input::Mouse& mouse_;
  bool wasShown_ = false;
};

}  // namespace window
