// SPDX-License-Identifier: MIT
// The PC's key words: the 16-bit codes the BIOS keyboard buffer holds, scan code in the high
// byte and character in the low byte (character 0 for an extended key), as a US enhanced
// keyboard delivers them. The one place they are named; the decoders, the tests and the tools
// use these names. Everything here is constexpr, so that tables of keys can be built from it.
#pragma once

#include <cstdint>

#include "platform/pc/registers.h"

namespace platform::key {

// An extended key (character 0) of a scan code.
constexpr uint16_t Extended(uint8_t scan) {
  return static_cast<uint16_t>(scan << 8);
}

// A character without a key (scan code 0): what the BIOS stores for a character typed as Alt
// and keypad digits, and what the terminal's decoder gives for a code page character.
constexpr uint16_t CharacterOnly(uint8_t character) {
  return character;
}

constexpr uint16_t kCtrlBreak = 0x0000;  // what the BIOS stores for Ctrl-Break
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kCtrlBackspace = 0x0E7F;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = Extended(0x0F);
constexpr uint16_t kEnter = 0x1C0D;      // keypad Enter too
constexpr uint16_t kCtrlEnter = 0x1C0A;  // also Ctrl-J on the terminal, which sends LF for both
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

// A grey cursor or editing key of the enhanced keyboard as INT 16h function 10h reads it: the
// scan code of its counterpart on the numeric pad (kUp, kHome, ...) with character 0xE0.
constexpr uint16_t GreyKey(uint16_t padKey) {
  return static_cast<uint16_t>(padKey | 0xE0);
}

namespace detail {

// The US layout: each key's scan code with its unshifted and shifted characters.
struct UsKey {
  uint8_t scan;
  char plain;
  char shifted;
};

inline constexpr UsKey kUsLayout[] = {
    {0x02, '1', '!'},   {0x03, '2', '@'},       {0x04, '3', '#'},   {0x05, '4', '$'},
    {0x06, '5', '%'},   {0x07, '6', '^'},       {0x08, '7', '&'},   {0x09, '8', '*'},
    {0x0A, '9', '('},   {0x0B, '0', ')'},       {0x0C, '-', '_'},   {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},   {0x11, 'w', 'W'},       {0x12, 'e', 'E'},   {0x13, 'r', 'R'},
    {0x14, 't', 'T'},   {0x15, 'y', 'Y'},       {0x16, 'u', 'U'},   {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},   {0x19, 'p', 'P'},       {0x1A, '[', '{'},   {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},   {0x1F, 's', 'S'},       {0x20, 'd', 'D'},   {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},   {0x23, 'h', 'H'},       {0x24, 'j', 'J'},   {0x25, 'k', 'K'},
    {0x26, 'l', 'L'},   {0x27, ';', ':'},       {0x28, '\'', '"'},  {0x29, '`', '~'},
    {0x2B, '\\', '|'},  {0x2C, 'z', 'Z'},       {0x2D, 'x', 'X'},   {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},   {0x30, 'b', 'B'},       {0x31, 'n', 'N'},   {0x32, 'm', 'M'},
    {0x33, ',', '<'},   {0x34, '.', '>'},       {0x35, '/', '?'},   {0x39, ' ', ' '},
    {0x1C, '\r', '\r'}, {0x01, '\x1b', '\x1b'}, {0x0F, '\t', '\t'}, {0x0E, '\b', '\b'},
};

constexpr uint8_t ScanOf(uint16_t keyWord) {
  return static_cast<uint8_t>(keyWord >> 8);
}

// The cursor and editing keys with Ctrl and with Alt held. Alt with the keypad's middle key
// has no code of its own.
struct ModifiedKey {
  uint16_t key;
  uint16_t ctrl;
  uint16_t alt;
};

inline constexpr ModifiedKey kModifiedCursorKeys[] = {
    {kUp, Extended(0x8D), Extended(0x98)},          {kDown, Extended(0x91), Extended(0xA0)},
    {kLeft, Extended(0x73), Extended(0x9B)},        {kRight, Extended(0x74), Extended(0x9D)},
    {kHome, Extended(0x77), Extended(0x97)},        {kEnd, Extended(0x75), Extended(0x9F)},
    {kPageUp, Extended(0x84), Extended(0x99)},      {kPageDown, Extended(0x76), Extended(0xA1)},
    {kInsert, Extended(0x92), Extended(0xA2)},      {kDelete, Extended(0x93), Extended(0xA3)},
    {kKeypadCentre, Extended(0x8F), kKeypadCentre},
};

enum class Modifier : uint8_t { kShift, kCtrl, kAlt };

constexpr uint16_t WithModifier(uint16_t key, Modifier modifier) {
  if ((key & 0xFF) != 0) return key;
  const uint8_t scan = ScanOf(key);
  const int index = static_cast<int>(modifier);
  if (scan >= ScanOf(Function(1)) && scan <= ScanOf(Function(10))) {
    // Shift-F1 is 0x54, Ctrl-F1 0x5E, Alt-F1 0x68, each followed by the rest up to F10.
    return Extended(static_cast<uint8_t>(scan + 0x19 + 10 * index));
  }
  if (scan == ScanOf(Function(11)) || scan == ScanOf(Function(12))) {
    // Shift-F11 0x87, Ctrl-F11 0x89, Alt-F11 0x8B, each with F12 after it.
    return Extended(static_cast<uint8_t>(scan + 2 + 2 * index));
  }
  for (const ModifiedKey& k : kModifiedCursorKeys) {
    if (k.key != key) continue;
    if (modifier == Modifier::kCtrl) return k.ctrl;
    if (modifier == Modifier::kAlt) return k.alt;
    return key;
  }
  return key;
}

}  // namespace detail

// The key word of a character typed on a US keyboard (shifted or not; Enter, Esc, Tab and
// Backspace for CR, ESC, TAB and BS), 0 when no key gives it.
constexpr uint16_t KeyWordForChar(char c) {
  for (const detail::UsKey& key : detail::kUsLayout) {
    if (c == key.plain || c == key.shifted) return MakeWord(key.scan, static_cast<uint8_t>(c));
  }
  return 0;
}

// Ctrl and a key, by a character the key types: a letter ('a' to 'z' or 'A' to 'Z') gives its
// scan code with character 1 to 26; '@' (Ctrl-2), '[', '\\', ']', '^' (Ctrl-6) and '_'
// (Ctrl-minus) give their key's scan code with character 0 and 27 to 31. 0 for any other
// character.
constexpr uint16_t CtrlKey(char c) {
  if (!(c >= '@' && c <= '_') && !(c >= 'a' && c <= 'z')) return 0;
  return MakeWord(detail::ScanOf(KeyWordForChar(c)), static_cast<uint8_t>(c & 0x1F));
}

// Alt and a key, by a character the key types ('x' or 'X' for Alt-X; '\b', '\t', '\r' and
// '\x1b' for Alt with Backspace, Tab, Enter and Esc): character 0 with the key's scan code,
// the digit row's own codes (Alt-1 0x78 to Alt-= 0x83) and 0xA5 for Tab; Alt-Space is the
// Space key word. 0 when no key types the character.
constexpr uint16_t AltKey(char c) {
  if (c == ' ') return kSpace;
  if (c == '\t') return Extended(0xA5);
  const uint8_t scan = detail::ScanOf(KeyWordForChar(c));
  if (scan == 0) return 0;
  if (scan >= 0x02 && scan <= 0x0D) return Extended(static_cast<uint8_t>(scan + 0x76));
  return Extended(scan);
}

// A key of the numeric keypad with Num Lock on, by the character it types ('0' to '9', '.',
// '+', '-', '*', '/'): the digits and '.' share their scan codes with the cursor and editing
// keys, '/' gives the main '/' key's word. 0 for other characters; keypad Enter is kEnter.
constexpr uint16_t KeypadKey(char c) {
  constexpr uint16_t kDigitKeys[] = {kInsert,       kEnd,   kDown, kPageDown, kLeft,
                                     kKeypadCentre, kRight, kHome, kUp,       kPageUp};
  if (c >= '0' && c <= '9') {
    return MakeWord(detail::ScanOf(kDigitKeys[c - '0']), static_cast<uint8_t>(c));
  }
  switch (c) {
    case '.':
      return MakeWord(detail::ScanOf(kDelete), '.');
    case '*':
      return MakeWord(0x37, '*');
    case '-':
      return MakeWord(0x4A, '-');
    case '+':
      return MakeWord(0x4E, '+');
    case '/':
      return KeyWordForChar('/');
    default:
      return 0;
  }
}

// An extended key (character 0) held with Shift, Ctrl or Alt: F1 to F12 have codes of their
// own for each; the cursor and editing keys for Ctrl and Alt. Any other key, a key word with a
// character and a cursor key with Shift come back as they are.
constexpr uint16_t WithShift(uint16_t key) {
  return detail::WithModifier(key, detail::Modifier::kShift);
}
constexpr uint16_t WithCtrl(uint16_t key) {
  return detail::WithModifier(key, detail::Modifier::kCtrl);
}
constexpr uint16_t WithAlt(uint16_t key) {
  return detail::WithModifier(key, detail::Modifier::kAlt);
}

}  // namespace platform::key
