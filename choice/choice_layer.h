// SPDX-License-Identifier: MIT
// The choice-list layer: the one key mapper of the system, ChoiceListKeys, built at the layer's
// start-up from the choice list's binding table, and the window layer every choice list is
// shown through. The program entry builds one ChoiceLayer after the window layer.
#pragma once

#include "input/key_mapper.h"
#include "window/window_layer.h"

namespace choice {

class ChoiceLayer {
 public:
  explicit ChoiceLayer(window::WindowLayer& windows)
      : ChoiceListKeys(windows.TheScreen()), windows_(windows) {}
  ChoiceLayer(const ChoiceLayer&) = delete;
  ChoiceLayer& operator=(const ChoiceLayer&) = delete;

  // The layer's start-up: builds ChoiceListKeys on ChoiceListBindings. Nothing else.
  void StartChoiceLayer();

  window::WindowLayer& Windows() const { return windows_; }

  // Lives as long as the layer and is never destroyed: every choice list points at it.
  input::KeyMapper ChoiceListKeys;

 private:
  window::WindowLayer& windows_;
};

}  // namespace choice
