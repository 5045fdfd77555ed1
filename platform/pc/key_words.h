// The PC's key words: the 16-bit codes the BIOS keyboard buffer holds, scan code in the high
// byte and character in the low byte (character 0 for an extended key), as a US keyboard
// delivers them. The one place they are named; the decoders, the tests and the tools use
// these names.
#pragma once

#include <cstdint>

#include "platform/pc/registers.h"

namespace platform::key {

// An extended key (character 0) of a scan code.
constexpr uint16_t Extended(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}

constexpr uint16_t kCtrlBreak = 0x0000;  // what the BIOS stores for Ctrl-Break
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = Extended(0x0F);
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kCtrlEnter = 0x1C0A;  // also Ctrl-J
constexpr uint16_t kSpace = 0x3920;

constexpr uint16_t kUp = Extended(0x48);
constexpr uint16_t kDown = Extended(0x50);
constexpr uint16_t kLeft = Extended(0x4B);
constexpr uint16_t kRight = Extended(0x4D);
constexpr uint16_t kHome = Extended(0x47);
constexpr uint16_t kEnd = Extended(0x4F);
constexpr uint16_t kPageUp = Extended(0x49);
constexpr uint16_t kPageDown = Extended(0x51);
constexpr uint16_t kInsert = Extended(0x52);
constexpr uint16_t kDelete = Extended(0x53);
constexpr uint16_t kKeypadCentre = Extended(0x4C);  // keypad 5 without Num Lock

// F1 to F10 are scan codes 0x3B to 0x44, F11 and F12 0x85 and 0x86.
constexpr uint16_t Function(int n) {
  return n <= 10 ? Extended(static_cast<uint8_t>(0x3A + n))
                 : Extended(static_cast<uint8_t>(0x85 + n - 11));
}

// The key word of a character typed on a US keyboard (shifted or not; Enter, Esc, Tab and
// Backspace for CR, ESC, TAB and BS), 0 when no key gives it.
uint16_t KeyWordForChar(char c);

// Ctrl and a letter ('a' to 'z' or 'A' to 'Z'): the letter's scan code with character 1 to 26.
uint16_t CtrlKey(char letter);

}  // namespace platform::key
