// SPDX-License-Identifier: MIT
// The keyed window: the command loop with Ctrl-Break switched off, the last command read
// through the key mapper, and the error record with its error procedure.
#include "window/window.h"

namespace window {

// The fields are set before the base Init, so an error reported during it already finds the beep
// procedure and the unit code. The key mapper is only borrowed and may be null; GetNextCommand and
// RequestHelp then report kErrNoKeyMapper.
bool KeyedWindow::Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                       const AttributeSet& attributes, WindowOptions windowOptions,
                       input::KeyMapper* keys, uint8_t unit) {
  helpTopic = 0;
  lastCommand = input::CmdNone;
  lastKey = 0;
  lastError = 0;
  keyMapper = keys;
  errorProcedure = input::BeepOnError;
  unitCode = unit;
  exitChars = nullptr;
  return LayeredWindow::Init(layer, left, top, right, bottom, attributes, windowOptions);
}

void KeyedWindow::Destroy(bool release) {
  helpTopic = 0;
  lastCommand = input::CmdNone;
  lastKey = 0;
  lastError = 0;
  keyMapper = nullptr;
  errorProcedure = nullptr;
  unitCode = 0;
  exitChars = nullptr;
  LayeredWindow::Destroy(release);
}

// Goes down one level only: an active child answers for this window, but that child's own child is
// not followed. A child that is not a KeyedWindow leaves this window as the target.
KeyedWindow& KeyedWindow::TargetWindow() {
  if (activeChild != nullptr) {
    if (auto* child = dynamic_cast<KeyedWindow*>(activeChild); child != nullptr) return *child;
  }
  return *this;
}

input::CommandCode KeyedWindow::QueryLastCommand() {
  return TargetWindow().lastCommand;
}

void KeyedWindow::SetLastCommand(input::CommandCode code) {
  TargetWindow().lastCommand = code;
}

const std::bitset<256>* KeyedWindow::ExitChars() {
  return TargetWindow().exitChars;
}

// The code goes into this window's status and into the target's lastError. Multiples of 10000 stop
// there: 0 clears the pending code, 20000 stays pending without a call.
void KeyedWindow::ReportErrorText(uint16_t code, std::string_view message) {
  status = code;
  KeyedWindow& target = TargetWindow();
  target.lastError = code;
  if (code % 10000 == 0) return;
  if (target.errorProcedure != nullptr) {
    target.errorProcedure(TheScreen(), target.unitCode, target.lastError, message);
  }
  // The procedure receives lastError itself and may rewrite it, so the class is taken afterwards:
  // 18104 is class 1 and is dropped, but stays pending if the procedure turned it into 8.
  if (ErrorClassOf(target.lastError) != 0) target.lastError = 0;
}

void KeyedWindow::ReportError(uint16_t code) {
  ReportErrorText(code, "");
}

uint16_t KeyedWindow::TakeLastError() {
  KeyedWindow& target = TargetWindow();
  uint16_t code = target.lastError;
  target.lastError = 0;
  return code;
}

uint16_t KeyedWindow::FirstPendingError() {
  return TargetWindow().lastError;
}

void KeyedWindow::DiscardErrors() {
  // The qualified call bypasses this class's TakeLastError, which sees only lastError and would
  // leave the recorded statuses behind.
  while (TextWindow::TakeLastError() != 0) {
  }
  while (TakeLastError() != 0) {
  }
}

void KeyedWindow::Interact() {
  KeyedWindow& target = TargetWindow();
  // Set before the early return, so a run refused over a pending error, or a loop that reads
  // nothing, ends with CmdError as its last command.
  SetLastCommand(input::CmdError);
  if (target.lastError != 0) return;
  target.DiscardErrors();
  screen::Screen& s = TheScreen();
  input::Mouse& mouse = layer_->TheMouse();
  bool wasShown = false;
  mouse.HidePointerRemembering(wasShown);
  if (target.keyMapper != nullptr && target.keyMapper->MouseKeysEnabled()) mouse.ShowPointer();
  const bool honour = s.state.HonourCtrlBreak;
  s.state.HonourCtrlBreak = false;
  if (activeChild != nullptr) {
    // The child counts as the current window only while its own Interact runs.
    TextWindow* current = layer_->CurrentWindow;
    layer_->CurrentWindow = activeChild;
    activeChild->Interact();
    layer_->CurrentWindow = current;
  } else {
    CommandLoop();
  }
  s.state.HonourCtrlBreak = honour;
  mouse.RestorePointer(wasShown);
}

void KeyedWindow::CommandLoop() {}

void KeyedWindow::GetNextCommand() {
  KeyedWindow& target = TargetWindow();
  if (target.keyMapper == nullptr) {
    ReportErrorText(kErrNoKeyMapper, "");
    return;
  }
  // Without a mapper this is not reached, and lastCommand keeps its old value.
  target.lastCommand = target.keyMapper->ReadCommand(target.lastKey);
}

void KeyedWindow::RequestHelp(uint16_t topic) {
  KeyedWindow& target = TargetWindow();
  if (target.keyMapper == nullptr) {
    ReportErrorText(kErrNoKeyMapper, "");
    return;
  }
  target.keyMapper->ShowHelp(target.unitCode, this, topic);
}

}  // namespace window
