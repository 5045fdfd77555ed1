// SPDX-License-Identifier: MIT
// Keyboard reads through the BIOS: whole key words, characters with extended keys delivered
// as 0 and then the scan code, and the Ctrl-Break check that ends the program with 255.
#include "screen/screen.h"

namespace screen {

using platform::Registers;

uint16_t Screen::ReadKeyCode() {
  Registers regs;
  do {
    regs = {};
    Bios(0x28, regs);  // the DOS idle call lets resident programs run
  } while (!KeyReady());
  regs = {};
  regs.ax = settings.EnhancedKeyboard ? 0x1000 : 0x0000;
  Bios(0x16, regs);
  // Grey cursor and editing keys read like their counterparts on the numeric pad.
  if (settings.EnhancedKeyboard && regs.Al() == 0xE0) regs.SetAl(0);
  return regs.ax;
}

uint8_t Screen::ReadKeyChar() {
  uint8_t result = state.PendingScanCode;
  state.PendingScanCode = 0;
  if (result == 0) {
    uint16_t key = ReadKeyCode();
    result = static_cast<uint8_t>(key);
    if (result == 0) {
      uint8_t scan = static_cast<uint8_t>(key >> 8);
      // The BIOS stores Ctrl-Break as key word 0: it reads as Ctrl-C.
      if (scan == 0) {
        result = 3;
      } else {
        state.PendingScanCode = scan;
      }
    }
  }
  ServiceCtrlBreak();
  return result;
}

void Screen::ServiceCtrlBreak() {
  if (!state.BreakPending) return;
  state.BreakPending = false;
  while (KeyReady())
    ReadKeyCode();
  for (uint8_t c : {uint8_t{'^'}, uint8_t{'C'}, uint8_t{'\r'}, uint8_t{'\n'}})
    WriteScreenChar(c);
  Registers regs;
  Bios(0x23, regs);  // the DOS Ctrl-C exit ends the program with 255
}

void Screen::FlushKeyboard() {
  for (;;) {
    Registers regs;
    regs.ax = 0x0100;
    Bios(0x16, regs);
    if (regs.zeroFlag) return;
    regs.ax = 0x0000;
    Bios(0x16, regs);
  }
}

}  // namespace screen
