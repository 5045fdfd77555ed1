// SPDX-License-Identifier: MIT
// The key word vocabulary against the key words a PC with a US enhanced keyboard delivers.
// These values are fixed by the platform, so this is the one file that writes them out as
// numbers: every other test names its keys.
#include "platform/pc/key_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform::key {
namespace {

// Checks the key vocabulary in three ways. A table pairs what each name or function gives with the
// literal word expected, and one test compares the two row by row. A second test feeds the
// character functions input that they must answer with 0, and a third sweeps the printable
// characters to show that the layout has no gaps and that both characters of a key agree on its
// scan code. Table words are compared as four hex digits, so a failure prints 1E61 and not 7777,
// and the scan code and character can be read off.
std::string Hex(uint16_t word) {
  // Four digits and the closing zero take five bytes, and a 16-bit word never needs more digits.
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

// One row of the table. The two words have the same type, so the order of the initialisers is all
// that tells the computed value from the expected one.
struct NamedKey {
  // The label a failure prints; it takes no part in the comparison.
  const char* key;
  // What the vocabulary gives, computed at compile time because the table is constexpr.
  uint16_t named;
  // The expected word, written out as a number and not derived from the vocabulary, so that a
  // mistake there cannot hide itself.
  uint16_t pc;
};

// A constexpr table: it shows at once that the vocabulary can build tables of keys.
constexpr NamedKey kNamedKeys[] = {
    // Typed characters, shifted and not.
    {"a", KeyWordForChar('a'), 0x1E61},
    {"A", KeyWordForChar('A'), 0x1E41},
    {"z", KeyWordForChar('z'), 0x2C7A},
    {"Z", KeyWordForChar('Z'), 0x2C5A},
    {"y", KeyWordForChar('y'), 0x1579},
    {"Y", KeyWordForChar('Y'), 0x1559},
    {"n", KeyWordForChar('n'), 0x316E},
    {"N", KeyWordForChar('N'), 0x314E},
    {"r", KeyWordForChar('r'), 0x1372},
    {"q", KeyWordForChar('q'), 0x1071},
    {"0", KeyWordForChar('0'), 0x0B30},
    {"1", KeyWordForChar('1'), 0x0231},
    {"7", KeyWordForChar('7'), 0x0837},
    {"!", KeyWordForChar('!'), 0x0221},
    {"-", KeyWordForChar('-'), 0x0C2D},
    {"=", KeyWordForChar('='), 0x0D3D},
    {"+", KeyWordForChar('+'), 0x0D2B},
    {"[", KeyWordForChar('['), 0x1A5B},
    {"(", KeyWordForChar('('), 0x0A28},
    {",", KeyWordForChar(','), 0x332C},
    {"/", KeyWordForChar('/'), 0x352F},
    {"\\", KeyWordForChar('\\'), 0x2B5C},
    {"~", KeyWordForChar('~'), 0x297E},
    {"CR", KeyWordForChar('\r'), 0x1C0D},
    {"ESC", KeyWordForChar('\x1b'), 0x011B},
    {"TAB", KeyWordForChar('\t'), 0x0F09},
    {"BS", KeyWordForChar('\b'), 0x0E08},
    {"space", KeyWordForChar(' '), 0x3920},
    // The named keys.
    {"Enter", kEnter, 0x1C0D},
    {"Ctrl-Enter", kCtrlEnter, 0x1C0A},
    {"Esc", kEsc, 0x011B},
    {"Backspace", kBackspace, 0x0E08},
    {"Ctrl-Backspace", kCtrlBackspace, 0x0E7F},
    {"Tab", kTab, 0x0F09},
    {"Shift-Tab", kShiftTab, 0x0F00},
    {"Space", kSpace, 0x3920},
    {"Ctrl-Break", kCtrlBreak, 0x0000},
    {"Up", kUp, 0x4800},
    {"Down", kDown, 0x5000},
    {"Left", kLeft, 0x4B00},
    {"Right", kRight, 0x4D00},
    {"Home", kHome, 0x4700},
    {"End", kEnd, 0x4F00},
    {"PgUp", kPageUp, 0x4900},
    {"PgDn", kPageDown, 0x5100},
    {"Ins", kInsert, 0x5200},
    {"Del", kDelete, 0x5300},
    {"keypad 5 without Num Lock", kKeypadCentre, 0x4C00},
    {"grey Up", GreyKey(kUp), 0x48E0},
    {"grey Del", GreyKey(kDelete), 0x53E0},
    {"scan code 0xEF alone", Extended(0xEF), 0xEF00},
    {"character 0x82 alone", CharacterOnly(0x82), 0x0082},
    // Function keys.
    {"F1", Function(1), 0x3B00},
    {"F2", Function(2), 0x3C00},
    {"F9", Function(9), 0x4300},
    {"F10", Function(10), 0x4400},
    {"F11", Function(11), 0x8500},
    {"F12", Function(12), 0x8600},
    {"Shift-F1", WithShift(Function(1)), 0x5400},
    {"Shift-F3", WithShift(Function(3)), 0x5600},
    {"Shift-F10", WithShift(Function(10)), 0x5D00},
    {"Ctrl-F1", WithCtrl(Function(1)), 0x5E00},
    {"Ctrl-F10", WithCtrl(Function(10)), 0x6700},
    {"Alt-F1", WithAlt(Function(1)), 0x6800},
    {"Alt-F10", WithAlt(Function(10)), 0x7100},
    {"Shift-F11", WithShift(Function(11)), 0x8700},
    {"Shift-F12", WithShift(Function(12)), 0x8800},
    {"Ctrl-F11", WithCtrl(Function(11)), 0x8900},
    {"Ctrl-F12", WithCtrl(Function(12)), 0x8A00},
    {"Alt-F11", WithAlt(Function(11)), 0x8B00},
    {"Alt-F12", WithAlt(Function(12)), 0x8C00},
    // Cursor and editing keys with Ctrl and Alt; Shift leaves them as they are.
    {"Ctrl-Up", WithCtrl(kUp), 0x8D00},
    {"Ctrl-Down", WithCtrl(kDown), 0x9100},
    {"Ctrl-Left", WithCtrl(kLeft), 0x7300},
    {"Ctrl-Right", WithCtrl(kRight), 0x7400},
    {"Ctrl-Home", WithCtrl(kHome), 0x7700},
    {"Ctrl-End", WithCtrl(kEnd), 0x7500},
    {"Ctrl-PgUp", WithCtrl(kPageUp), 0x8400},
    {"Ctrl-PgDn", WithCtrl(kPageDown), 0x7600},
    {"Ctrl-Ins", WithCtrl(kInsert), 0x9200},
    {"Ctrl-Del", WithCtrl(kDelete), 0x9300},
    {"Ctrl-keypad 5", WithCtrl(kKeypadCentre), 0x8F00},
    {"Alt-Up", WithAlt(kUp), 0x9800},
    {"Alt-Down", WithAlt(kDown), 0xA000},
    {"Alt-Left", WithAlt(kLeft), 0x9B00},
    {"Alt-Right", WithAlt(kRight), 0x9D00},
    {"Alt-Home", WithAlt(kHome), 0x9700},
    {"Alt-End", WithAlt(kEnd), 0x9F00},
    {"Alt-PgUp", WithAlt(kPageUp), 0x9900},
    {"Alt-PgDn", WithAlt(kPageDown), 0xA100},
    {"Alt-Ins", WithAlt(kInsert), 0xA200},
    {"Alt-Del", WithAlt(kDelete), 0xA300},
    {"Alt-keypad 5", WithAlt(kKeypadCentre), 0x4C00},
    {"Shift-Up", WithShift(kUp), 0x4800},
    {"Shift-Home", WithShift(kHome), 0x4700},
    {"Ctrl with a key that has a character", WithCtrl(kEnter), 0x1C0D},
    {"Alt with an extended key without an Alt code", WithAlt(kShiftTab), 0x0F00},
    // Ctrl and a key.
    {"Ctrl-A", CtrlKey('a'), 0x1E01},
    {"Ctrl-A by its capital", CtrlKey('A'), 0x1E01},
    {"Ctrl-C", CtrlKey('c'), 0x2E03},
    {"Ctrl-H", CtrlKey('h'), 0x2308},
    {"Ctrl-J", CtrlKey('j'), 0x240A},
    {"Ctrl-K", CtrlKey('k'), 0x250B},
    {"Ctrl-Q", CtrlKey('q'), 0x1011},
    {"Ctrl-Z", CtrlKey('z'), 0x2C1A},
    {"Ctrl-@ (Ctrl-2)", CtrlKey('@'), 0x0300},
    {"Ctrl-[", CtrlKey('['), 0x1A1B},
    {"Ctrl-\\", CtrlKey('\\'), 0x2B1C},
    {"Ctrl-]", CtrlKey(']'), 0x1B1D},
    {"Ctrl-^ (Ctrl-6)", CtrlKey('^'), 0x071E},
    {"Ctrl-_ (Ctrl-minus)", CtrlKey('_'), 0x0C1F},
    // Alt and a key.
    {"Alt-X", AltKey('x'), 0x2D00},
    {"Alt-X by its capital", AltKey('X'), 0x2D00},
    {"Alt-B", AltKey('b'), 0x3000},
    {"Alt-O", AltKey('O'), 0x1800},
    {"Alt-[", AltKey('['), 0x1A00},
    {"Alt-1", AltKey('1'), 0x7800},
    {"Alt-3 by its #", AltKey('#'), 0x7A00},
    {"Alt-0", AltKey('0'), 0x8100},
    {"Alt-minus", AltKey('-'), 0x8200},
    {"Alt-=", AltKey('='), 0x8300},
    {"Alt-Backspace", AltKey('\b'), 0x0E00},
    {"Alt-Enter", AltKey('\r'), 0x1C00},
    {"Alt-Tab", AltKey('\t'), 0xA500},
    {"Alt-Esc", AltKey('\x1b'), 0x0100},
    {"Alt-Space", AltKey(' '), 0x3920},
    // The keypad with Num Lock on.
    {"keypad 0", KeypadKey('0'), 0x5230},
    {"keypad 1", KeypadKey('1'), 0x4F31},
    {"keypad 5", KeypadKey('5'), 0x4C35},
    {"keypad 7", KeypadKey('7'), 0x4737},
    {"keypad 9", KeypadKey('9'), 0x4939},
    {"keypad .", KeypadKey('.'), 0x532E},
    {"keypad *", KeypadKey('*'), 0x372A},
    {"keypad -", KeypadKey('-'), 0x4A2D},
    {"keypad +", KeypadKey('+'), 0x4E2B},
    {"keypad /", KeypadKey('/'), 0x352F},
};

// Adding a row to the table is enough to have it checked. Rows for computed keys pin the offsets
// in the code: Ctrl-F10 is 0x44 + 0x19 + 10 = 0x67, and Alt-0 is 0x0B + 0x76 = 0x81, each in the
// high byte.
TEST(KeyWords, TheNamesAreTheKeyWordsThePcDelivers) {
  // EXPECT_EQ does not stop the test, so one run reports each wrong row by its label.
  for (const NamedKey& k : kNamedKeys)
    EXPECT_EQ(Hex(k.named), Hex(k.pc)) << k.key;
}

// 0 means that no key gives the character, but it is also the value of kCtrlBreak, so a caller has
// to test for it before using the result as a key word.
TEST(KeyWords, CharactersWithoutAKeyGiveZero) {
  // A line feed is here because the layout's Enter key types only a carriage return. The last
  // three have the high bit set and are negative where char is signed, which must not make them
  // match a key.
  for (char c : {'\0', '\n', '\x01', '\x1f', '\x7f', '\x80', '\xe1', '\xff'}) {
    // The cast makes the message a plain number: 0xE1 prints as 225, where a signed char would
    // print as -31.
    EXPECT_EQ(KeyWordForChar(c), 0) << int(static_cast<unsigned char>(c));
    // AltKey looks the character up through KeyWordForChar, so a miss there reaches it as scan
    // code 0.
    EXPECT_EQ(AltKey(c), 0) << int(static_cast<unsigned char>(c));
  }
  // Most of these do have a key, but not a Ctrl code. '?', '`' and '{' sit right beside the
  // accepted ranges: 0x3F before '@', 0x60 between '_' and 'a', and 0x7B after 'z', so a bound
  // that is off by one fails here.
  for (char c : {'1', '`', '{', '?', ' ', '\r', '\x7f', '\x80'})
    EXPECT_EQ(CtrlKey(c), 0) << c;
  // The comma is the one character between '*' and '9' that the keypad does not type. A carriage
  // return gives 0 too, since keypad Enter has its own name, kEnter.
  for (char c : {',', '=', 'a', '\r', '\0'})
    EXPECT_EQ(KeypadKey(c), 0) << c;
}

TEST(KeyWords, EveryPrintableCharacterHasAKeyThatItsShiftedTwinShares) {
  // The key word carries the character itself, and the two characters of a key share its
  // scan code: a letter and its capital, a digit and the symbol above it.
  for (int c = 0x20; c <= 0x7E; ++c) {
    // '~' (0x7E), the last one tried, is found as the shifted character of scan code 0x29 and
    // gives 0x297E.
    const uint16_t word = KeyWordForChar(static_cast<char>(c));
    // A character missing from the layout gives word 0 and fails here.
    EXPECT_EQ(word & 0xFF, c) << char(c);
    // The low byte alone would not show a layout row whose scan code is 0.
    EXPECT_NE(word >> 8, 0) << char(c);
  }
  // For 'q' the second character is 'Q', and both words have 0x10 in the high byte. Two missing
  // letters would compare equal as 0, which the sweep above rules out.
  for (char c = 'a'; c <= 'z'; ++c)
    EXPECT_EQ(KeyWordForChar(c) >> 8, KeyWordForChar(static_cast<char>(c - 'a' + 'A')) >> 8) << c;
  // The two strings run in parallel: the character at each index of the second is the shifted twin
  // of the one at that index here. At index 18, ',' and '<' both give scan code 0x33.
  const char* plain = "1234567890-=[];'`\\,./";
  const char* shifted = "!@#$%^&*()_+{}:\"~|<>?";
  // Only the first string ends the loop, so the second must be at least as long; a pair has to be
  // added to both at the same place.
  for (int i = 0; plain[i] != '\0'; ++i)
    EXPECT_EQ(KeyWordForChar(plain[i]) >> 8, KeyWordForChar(shifted[i]) >> 8) << plain[i];
}

}  // namespace
}  // namespace platform::key
