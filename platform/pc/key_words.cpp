// Key words of the US keyboard layout.
#include "platform/pc/key_words.h"

namespace platform::key {

// Turns characters into key words by a linear search of one table of the US layout, which CtrlKey
// reuses to find a letter's scan code. Either character of a key matches, and the low byte keeps
// the one asked for: 'a' gives 0x1E61 and 'A' gives 0x1E41. No table entry has scan code 0, so a
// result of 0 can only mean that no key types the character.
uint16_t KeyWordForChar(char c) {
  // Scan codes of the US layout, by the unshifted and shifted characters of each key.
  static constexpr struct {
    uint8_t scan;
    char plain;
    char shifted;
  } kKeys[] = {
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
  for (const auto& key : kKeys) {
    if (c == key.plain || c == key.shifted) {
      return MakeWord(key.scan, static_cast<uint8_t>(c));
    }
  }
  return 0;
}

// Both cases of a letter give the same word: 'C' folds to 'c', whose scan code 0x2E joins
// character 3 as 0x2E03.
uint16_t CtrlKey(char letter) {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  if (lower < 'a' || lower > 'z') return 0;
  // The shift drops the letter's own character and keeps its scan code; the lookup cannot fail
  // here, as the table holds all 26 letters.
  return MakeWord(static_cast<uint8_t>(KeyWordForChar(lower) >> 8),
                  static_cast<uint8_t>(lower - 'a' + 1));
}

}  // namespace platform::key
