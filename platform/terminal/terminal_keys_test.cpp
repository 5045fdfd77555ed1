// SPDX-License-Identifier: MIT
// The key decoder: bytes as terminals send them, to BIOS key words; the Esc timeout; input
// that is no key at all.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/key_words.h"

namespace platform {
namespace {

using namespace key;

// Runs one input through DecodeKeys, which feeds it all at time 0 and then expires it at 40 ms, so
// a trailing Esc or half sequence is settled before the comparison. A plain literal becomes a view
// that stops at its first NUL; inputs holding a NUL must pass their length.
std::vector<uint16_t> Decode(std::string_view bytes,
                             const std::vector<TerminalKeyString>& keys = {}) {
  return DecodeKeys(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), keys);
}

// Turns key words into text so that a failed comparison prints readable values: 0x1C0D becomes
// "1C0D ". No keys give an empty string, which is how dropped input compares equal to an empty
// expectation.
std::string Hex(const std::vector<uint16_t>& keys) {
  std::string s;
  // Four hex digits, the space and the NUL need six bytes, and a uint16_t cannot print wider.
  char word[8];
  for (uint16_t k : keys) {
    std::snprintf(word, sizeof word, "%04X ", k);
    s += word;
  }
  return s;
}

// One input and the keys it must give, in order. The bytes are only a view, so they must outlive
// the case; string literals do.
struct KeyCase {
  const char* terminal;
  std::string_view bytes;
  std::vector<uint16_t> keys;
};

// Each case gets a fresh decoder through Decode, so no state passes from one row to the next.
// EXPECT_EQ lets the remaining rows run after a failure.
void ExpectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    // Esc is shown as \e because the raw byte could act on the terminal that prints the failure
    // message.
    std::string printable;
    for (char ch : c.bytes)
      printable += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
    EXPECT_EQ(Hex(Decode(c.bytes)), Hex(c.keys)) << c.terminal << ": " << printable;
  }
}

// The decoder forms a Ctrl key's letter by setting bit 0x40: byte 0x01 becomes 'A' and 0x1C
// becomes '\\'. The expectations use lower-case letters, so these rows also need CtrlKey to treat
// both cases alike.
TEST(KeyDecoder, TypedCharactersAndControlKeysGiveTheirPcKeyWords) {
  ExpectCases({
      {"any", "a", {KeyWordForChar('a')}},
      {"any", "A", {KeyWordForChar('A')}},
      {"any",
       "z1+-=",
       {KeyWordForChar('z'), KeyWordForChar('1'), KeyWordForChar('+'), KeyWordForChar('-'),
        KeyWordForChar('=')}},
      {"any", "\r", {kEnter}},
      {"any", "\n", {kCtrlEnter}},
      {"any", "\t", {kTab}},
      {"any", " ", {kSpace}},
      {"any", "\x7f", {kBackspace}},
      {"any", "\b", {kBackspace}},
      {"any",
       std::string_view("\x01\x03\x11\x13\x1a", 5),
       {CtrlKey('a'), CtrlKey('c'), CtrlKey('q'), CtrlKey('s'), CtrlKey('z')}},
      {"any",
       std::string_view("\x05\x17\x18\x12\x04\x0b", 6),
       {CtrlKey('e'), CtrlKey('w'), CtrlKey('x'), CtrlKey('r'), CtrlKey('d'), CtrlKey('k')}},
      {"any", std::string_view("\x00\x1c", 2), {CtrlKey('@'), CtrlKey('\\')}},
  });
}

// The second parameter minus one is the modifier bit set: 5 gives 4 (Ctrl), 3 gives 2 (Alt), 2
// gives 1 (Shift). Shift-Up is expected as plain Up because the arrows have no Shift form. In the
// old form Esc O 5 A the only parameter is the modifier.
TEST(KeyDecoder, XtermAndVteCursorEditingAndFunctionKeys) {
  ExpectCases({
      {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"xterm app mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kInsert, kDelete, kPageUp, kPageDown}},
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Function(1), Function(2), Function(3), Function(4)}},
      {"xterm",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {Function(5), Function(6), Function(7), Function(8), Function(9), Function(10)}},
      {"xterm", "\x1b[23~\x1b[24~", {Function(11), Function(12)}},
      {"xterm",
       "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D",
       {WithCtrl(kUp), WithCtrl(kDown), WithCtrl(kRight), WithCtrl(kLeft)}},
      {"xterm",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {WithCtrl(kHome), WithCtrl(kEnd), WithCtrl(kPageUp), WithCtrl(kPageDown)}},
      {"xterm", "\x1b[1;3A\x1b[1;3D\x1b[3;3~", {WithAlt(kUp), WithAlt(kLeft), WithAlt(kDelete)}},
      {"xterm", "\x1b[1;2A\x1b[1;2C", {kUp, kRight}},
      {"xterm",
       "\x1b[1;2P\x1b[1;5Q\x1b[1;3R",
       {WithShift(Function(1)), WithCtrl(Function(2)), WithAlt(Function(3))}},
      {"xterm",
       "\x1b[15;2~\x1b[21;5~\x1b[17;3~",
       {WithShift(Function(5)), WithCtrl(Function(10)), WithAlt(Function(6))}},
      {"xterm", "\x1b[Z", {kShiftTab}},
      {"xterm app keypad",
       "\x1bOM\x1bOk\x1bOm\x1bOp\x1bOy",
       {kEnter, KeypadKey('+'), KeypadKey('-'), KeypadKey('0'), KeypadKey('9')}},
      {"old xterm", "\x1bO5A", {WithCtrl(kUp)}},
  });
}

// In Esc [ [ A the second bracket switches state, so the A means F1 and not Up. For 34~ the
// decoder takes 34 - 24 = 10 and adds Shift. In Esc Esc [ A the first Esc is held as a prefix, and
// Emit turns it into Alt.
TEST(KeyDecoder, LinuxConsoleScreenTmuxAndRxvtForms) {
  ExpectCases({
      {"linux",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {Function(1), Function(2), Function(3), Function(4), Function(5)}},
      {"linux", "\x1b[1~\x1b[4~", {kHome, kEnd}},
      {"linux", "\x1b[G", {kKeypadCentre}},
      {"linux", "\x1b[25~\x1b[34~", {WithShift(Function(3)), WithShift(Function(10))}},
      {"screen/tmux", "\x1b[1~\x1b[4~\x1bOA\x1b[5~", {kHome, kEnd, kUp, kPageUp}},
      {"rxvt", "\x1b[7~\x1b[8~", {kHome, kEnd}},
      {"rxvt", "\x1b[2$\x1b[5^\x1b[11^", {kInsert, WithCtrl(kPageUp), WithCtrl(Function(1))}},
      {"rxvt", "\x1b[a\x1b[d", {kUp, kLeft}},
      {"rxvt",
       "\x1bOa\x1bOb\x1bOc\x1bOd",
       {WithCtrl(kUp), WithCtrl(kDown), WithCtrl(kRight), WithCtrl(kLeft)}},
      {"rxvt", "\x1b\x1b[A\x1b\x1bOD", {WithAlt(kUp), WithAlt(kLeft)}},
  });
}

// Literals are split where a hex digit follows \x1b, since the escape would otherwise swallow it.
// With three Escs, the third pushes one key at once and the timeout adds the other two.
TEST(KeyDecoder, EscFollowedByACharacterIsAnAltKey) {
  ExpectCases({
      {"meta sends escape", "\x1bx", {AltKey('x')}},
      {"meta sends escape", "\x1bX", {AltKey('x')}},
      {"meta sends escape",
       "\x1b"
       "1\x1b"
       "0\x1b=",
       {AltKey('1'), AltKey('0'), AltKey('=')}},
      {"meta sends escape", "\x1b\x7f\x1b\r", {AltKey('\b'), AltKey('\r')}},
      {"lone", "\x1b", {kEsc}},
      {"twice", "\x1b\x1b", {kEsc, kEsc}},
      {"three times", "\x1b\x1b\x1b", {kEsc, kEsc, kEsc}},
      {"Esc then Alt-x", "\x1b\x1bx", {kEsc, AltKey('x')}},
      {"Alt-[", "\x1b[", {AltKey('[')}},
      {"Alt-O", "\x1bO", {AltKey('O')}},
  });
}

// C3 A9 decodes as (3 << 6) | 0x29 = 0xE9, which the code page holds at 0x82. A character outside
// the code page gives no key, and the letter after it shows that the decoder has returned to the
// ground state.
TEST(KeyDecoder, Utf8CharactersOfTheCodePageArriveAsTheirByte) {
  ExpectCases({
      {"utf-8", "\xc3\xa9", {CharacterOnly(0x82)}},      // é
      {"utf-8", "\xe2\x96\x91", {CharacterOnly(0xB0)}},  // light shade
      {"utf-8", "\xc3\x9f", {CharacterOnly(0xE1)}},      // sharp s
      {"utf-8", "\xc2\xa0", {CharacterOnly(0xFF)}},      // no-break space
      {"utf-8",
       "\xe2\x82\xac"
       "a",
       {KeyWordForChar('a')}},  // the euro sign is not in the code page
      {"utf-8",
       "\xf0\x9f\x98\x80"
       "b",
       {KeyWordForChar('b')}},
  });
}

// Most rows end in an ordinary letter to prove that exactly the right bytes were consumed. The X10
// report takes the space and both exclamation marks, leaving q. E0 80 AF would decode to 0x2F,
// below the three-byte minimum of 0x800, so it is void.
TEST(KeyDecoder, InputThatIsNoKeyIsDroppedAndWhatFollowsStillDecodes) {
  ExpectCases({
      {"bracketed paste", "\x1b[200~hi\x1b[201~", {KeyWordForChar('h'), KeyWordForChar('i')}},
      {"SGR mouse", "\x1b[<0;10;5Mx\x1b[<0;10;5mq", {KeyWordForChar('x'), KeyWordForChar('q')}},
      {"X10 mouse", "\x1b[M !!q", {KeyWordForChar('q')}},
      {"urxvt mouse", "\x1b[32;10;5Mq", {KeyWordForChar('q')}},
      {"focus", "\x1b[I\x1b[Oq", {KeyWordForChar('q')}},
      {"device answer", "\x1b[?64;1;2cq", {KeyWordForChar('q')}},
      {"unknown final", "\x1b[5zq", {KeyWordForChar('q')}},
      {"unknown tilde", "\x1b[99~q", {KeyWordForChar('q')}},
      {"stray continuation", "\x80\xbfq", {KeyWordForChar('q')}},
      {"bytes UTF-8 never uses", "\xc0\xaf\xff\xfeq", {KeyWordForChar('q')}},
      {"broken character", "\xc3(", {KeyWordForChar('(')}},
      {"overlong form", "\xe0\x80\xafq", {KeyWordForChar('q')}},
      {"surrogate", "\xed\xa0\x80q", {KeyWordForChar('q')}},
      {"control inside a sequence", "\x1b[1\rq", {kEnter, KeyWordForChar('q')}},
      {"sequence broken by Esc", "\x1b[1;\x1b[A", {kUp}},
      {"unfinished sequence at the end", "\x1b[1;5", {}},
  });
}

// Collecting stops at 32 bytes, but the state stays in the sequence until its final '~'. Leaving
// it earlier would type the remaining digits as keys.
TEST(KeyDecoder, OverlongSequenceIsConsumedWithoutGrowing) {
  std::string bytes = "\x1b[";
  bytes.append(100000, '1');
  bytes += "~a";
  EXPECT_EQ(Hex(Decode(bytes)), Hex({KeyWordForChar('a')}));
}

TEST(KeyDecoder, TerminfoKeyStringsComeFirstWhateverTheirForm) {
  // A VT52's keys: Esc A is Up there, not Alt-A.
  std::vector<TerminalKeyString> vt52 = {{"\x1b"
                                          "A",
                                          kUp},
                                         {"\x1bP", Function(1)}};
  // Esc b is not in the table, so it still falls through to the built-in Alt form.
  EXPECT_EQ(Hex(Decode("\x1b"
                       "A\x1bP\x1b"
                       "b",
                       vt52)),
            Hex({kUp, Function(1), AltKey('b')}));
  // A string that fits no built-in form; its first two bytes alone are Alt-#.
  std::vector<TerminalKeyString> odd = {{"\x1b#7", Function(9)}};
  // The second Esc # is still a prefix of the longer string, so it waits; the timeout then finds
  // two bytes and gives Alt-#.
  EXPECT_EQ(Hex(Decode("\x1b#7\x1b#", odd)), Hex({Function(9), AltKey('#')}));
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t esc[] = {0x1B};
  decoder.Feed(esc, 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.MsUntilExpiry(1000), kEscapeTimeoutMs);
  // The deadline is 1040: at 1039 nothing may happen yet, and at 1040 itself the key is due.
  decoder.Expire(1000 + kEscapeTimeoutMs - 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.MsUntilExpiry(1000 + kEscapeTimeoutMs - 1), 1);
  decoder.Expire(1000 + kEscapeTimeoutMs, out);
  EXPECT_EQ(Hex(out), Hex({kEsc}));
  EXPECT_EQ(decoder.MsUntilExpiry(2000), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t first[] = {0x1B, '[', '1', ';'};
  const uint8_t second[] = {'5', 'A'};
  decoder.Feed(first, 0, out);
  // Feed expires old input before reading new bytes; at 35 ms the sequence is still alive and goes
  // on.
  decoder.Feed(second, kEscapeTimeoutMs - 5, out);
  EXPECT_EQ(Hex(out), Hex({WithCtrl(kUp)}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, EscAndALetterTypedSlowlyAreTwoKeys) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t esc[] = {0x1B};
  const uint8_t rest[] = {'[', 'A'};
  decoder.Feed(esc, 0, out);
  // At 200 ms the waiting Esc is completed first, so the bracket and the letter arrive in the
  // ground state as typed characters.
  decoder.Feed(rest, 200, out);
  EXPECT_EQ(Hex(out), Hex({kEsc, KeyWordForChar('['), KeyWordForChar('A')}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheTimeout) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t partial[] = {0x1B, '[', '1', '5'};
  decoder.Feed(partial, 0, out);
  // Only a bare Esc [ turns into Alt-[ at the timeout; with digits collected there is no key to
  // give.
  decoder.Expire(kEscapeTimeoutMs, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(decoder.Pending());
  const uint8_t key[] = {'a'};
  decoder.Feed(key, 100, out);
  EXPECT_EQ(Hex(out), Hex({KeyWordForChar('a')}));
}

TEST(KeyDecoder, RandomBytesNeverLeaveMoreThanTheTimeoutPending) {
  // A fixed seed makes every run feed the same bytes, so a failure can be repeated.
  std::mt19937 random(7);
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  std::vector<uint8_t> chunk(64);
  for (int round = 0; round < 2000; ++round) {
    for (auto& b : chunk)
      b = static_cast<uint8_t>(random());
    // Rounds are 10 ms apart, inside the timeout, so unfinished sequences and characters carry
    // over from chunk to chunk.
    decoder.Feed(chunk, uint64_t(round) * 10, out);
    int wait = decoder.MsUntilExpiry(uint64_t(round) * 10);
    EXPECT_LE(wait, kEscapeTimeoutMs);
  }
  // The last chunk arrives at 19990 ms, so this time is well past any deadline.
  decoder.Expire(1000000, out);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace platform
