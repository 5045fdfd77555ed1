// SPDX-License-Identifier: MIT
// The key mapper: the stored binding table, sequence matching, folding of following keys, the
// commands of every binding from the key words the keyboard delivers, and the error tone.
#include "input/key_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/key_words.h"
#include "platform/terminal/terminal_keys.h"
#include "tests/support/screen_fixture.h"

namespace input {
namespace {

using testing_support::HeadlessScreen;
using namespace platform::key;

// The outcome of one ReadCommand call: the command and the last key word it consumed, which for a
// sequence is the final key.
struct Read {
  CommandCode command;
  KeyWord key;
};

// Types keyWords on a started screen and reads commands until every key is consumed.
std::vector<Read> ReadAll(std::initializer_list<KeyWord> keyWords,
                          const StoredKeyBindings* bindings = nullptr) {
  // Without bindings the choice list's table is used. Either way the mapper goes through Init, so
  // following keys are folded.
  HeadlessScreen h;
  h.front.Keys(keyWords);
  std::vector<Read> reads;
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    KeyMapper keys(h.screen);
    if (bindings == nullptr) {
      EXPECT_TRUE(InitChoiceListKeys(keys));
    } else {
      // The mapper keeps a pointer to the area and copies nothing, so the caller's bindings must
      // live until the reads are done.
      keys.Init(bindings->area.data(), kChoiceListBindingsSize);
    }
    // ReadCommand blocks until a command is complete, so it may be called only while a key is
    // still to come from the script or already waits in the machine. Keys that end in the middle
    // of a sequence, such as a lone Ctrl-Q, would leave it asking for one more.
    while (!h.front.ScriptDone() || h.machine.KeysWaiting() > 0) {
      KeyWord key = 0xFFFF;
      CommandCode command = keys.ReadCommand(key);
      reads.push_back({command, key});
    }
  });
  return reads;
}

// Text for failure messages: CmdUp read from key word 0x4800 shows as "CmdUp(12)/18432 ". The
// number is printed as well because CommandName gives an empty name for codes it does not know.
std::string Describe(const std::vector<Read>& reads) {
  std::string text;
  for (const Read& r : reads) {
    text += std::string(CommandName(r.command)) + "(" + std::to_string(r.command) + ")/";
    text += std::to_string(r.key) + " ";
  }
  return text;
}

TEST(ChoiceListBindings, IsStoredAsItsIdentificationRecordAndATableAreaOf160Bytes) {
  const auto& id = ChoiceListBindings.identification;
  // The record is a length byte followed by that many characters, 11 + 1 = 12 bytes, which is why
  // the text is taken from the second byte on.
  EXPECT_EQ(id[0], 11);
  EXPECT_EQ(std::string(id.begin() + 1, id.end()), "choice keys");
  // Walk the entries: 35 of them in 126 bytes, then the terminating 0 and 33 spare zeros.
  const auto& area = ChoiceListBindings.area;
  // Always stands on the length byte of an entry. A zero further inside an entry, as in 03 00 48
  // 0C for Up, is a key byte and does not end the walk.
  size_t at = 0;
  int entries = 0;
  while (area[at] != 0) {
    // Length 2 is a one-byte key and its command; length 3 is an extended key, or two character
    // keys, and the command.
    EXPECT_TRUE(area[at] == 2 || area[at] == 3) << "entry " << entries;
    // The length does not count its own byte, hence the + 1. With 14 entries of 3 bytes and 21 of
    // 4 the walk ends at 42 + 84 = 126.
    at += area[at] + 1;
    ++entries;
  }
  EXPECT_EQ(entries, 35);
  EXPECT_EQ(at, 126u);
  for (size_t i = at; i < area.size(); ++i)
    EXPECT_EQ(area[i], 0) << i;
}

TEST(ControlOf, FoldsLettersOfBothCasesAndTheAtToUnderscoreRange) {
  // 'r' (0x72) first becomes 'R' (0x52), then loses 0x40 and gives 0x12.
  EXPECT_EQ(ControlOf('r'), 0x12);
  EXPECT_EQ(ControlOf('R'), 0x12);
  EXPECT_EQ(ControlOf(0x12), 0x12);
  EXPECT_EQ(ControlOf('['), 0x1B);
  EXPECT_EQ(ControlOf('@'), '@');  // 0x40 is below the folded range
  // '_' (0x5F) is the last byte folded. The backquote (0x60) lies between it and 'a', so it must
  // stay as it is.
  EXPECT_EQ(ControlOf('_'), 0x1F);
  EXPECT_EQ(ControlOf('`'), '`');
  EXPECT_EQ(ControlOf('1'), '1');
  EXPECT_EQ(ControlOf(0xE1), 0xE1);
}

TEST(MatchKeySequence, TheFirstAgreeingEntryDecidesAndTheAreaEndStopsTheSearch) {
  // Ctrl-Q alone is a prefix of entry 20; Ctrl-Q Ctrl-R completes it.
  const std::span<const uint8_t> area(ChoiceListBindings.area);
  // A value no call here should produce: it shows that a partial match leaves command alone.
  uint8_t command = 0xAA;
  const uint8_t ctrlQ[] = {0x11};
  EXPECT_EQ(MatchKeySequence(area, ctrlQ, command), PartialMatch);
  EXPECT_EQ(command, 0xAA);
  const uint8_t home[] = {0x11, 0x12};
  EXPECT_EQ(MatchKeySequence(area, home, command), FullMatch);
  EXPECT_EQ(command, CmdHome);
  // An extended key is collected as 0 and its scan code. The 0 is compared with key bytes, never
  // with a length byte, so it cannot be mistaken for the end of the table.
  const uint8_t up[] = {0x00, 0x48};
  EXPECT_EQ(MatchKeySequence(area, up, command), FullMatch);
  EXPECT_EQ(command, CmdUp);
  // An empty sequence agrees with the first entry over zero bytes.
  EXPECT_EQ(MatchKeySequence(area, {}, command), PartialMatch);

  // A table whose last entry claims more bytes than the area holds, and an area without a
  // terminating 0: nothing past the area is read.
  const uint8_t cut[] = {0x02, 0x41, 0x07, 0x05, 0x42};
  const uint8_t a[] = {0x41};
  const uint8_t b[] = {0x42};
  EXPECT_EQ(MatchKeySequence(cut, a, command), FullMatch);
  EXPECT_EQ(command, 7);
  // The first entry disagrees, so the search moves to offset 3, where the length 5 would need 9
  // bytes of the 5 there are. It stops there, although the byte after that length is the 0x42
  // looked for.
  EXPECT_EQ(MatchKeySequence(cut, b, command), NoMatch);
  const uint8_t unterminated[] = {0x02, 0x41, 0x07};
  // After the one entry the offset equals the size of the area, which ends the search just as a 0
  // would.
  EXPECT_EQ(MatchKeySequence(unterminated, b, command), NoMatch);
}

// Every binding of the table and the edge cases, from the key words a PC keyboard (and the
// terminal's key decoder) delivers.
struct KeyCase {
  // Used only in failure messages, to tell the rows apart.
  const char* name;
  std::vector<KeyWord> keys;
  CommandCode command;
};

// Some rows rest on rules of ReadCommand. The first key is not folded: 'r' is a character, while
// folded to 0x12 it would page up. After Ctrl-Q, 'X' becomes 0x18, which no entry continues with,
// so both keys are used up for CmdNone; Up after Ctrl-Q is lost in the same way and does not move.
// CmdChar needs a lone byte from 0x20 to 0x7E or from 0x80 up, which leaves out Tab, Backspace and
// 0x7F.
const KeyCase kKeyCases[] = {
    {"Up", {kUp}, CmdUp},
    {"Down", {kDown}, CmdDown},
    {"PgUp", {kPageUp}, CmdPageUp},
    {"PgDn", {kPageDown}, CmdPageDown},
    {"Left", {kLeft}, CmdLeft},
    {"Right", {kRight}, CmdRight},
    {"F1", {Function(1)}, CmdHelp},
    {"Home", {kHome}, CmdHome},
    {"End", {kEnd}, CmdEnd},
    {"Ctrl-E", {CtrlKey('e')}, CmdUp},
    {"Ctrl-W", {CtrlKey('w')}, CmdUp},
    {"Ctrl-X", {CtrlKey('x')}, CmdDown},
    {"Ctrl-Z", {CtrlKey('z')}, CmdDown},
    {"Ctrl-R", {CtrlKey('r')}, CmdPageUp},
    {"Ctrl-C", {CtrlKey('c')}, CmdPageDown},
    {"Ctrl-S", {CtrlKey('s')}, CmdLeft},
    {"Ctrl-D", {CtrlKey('d')}, CmdRight},
    {"Esc", {kEsc}, CmdQuit},
    {"Enter", {kEnter}, CmdSelect},
    {"Ctrl-Q Ctrl-R", {CtrlKey('q'), CtrlKey('r')}, CmdHome},
    {"Ctrl-Q R", {CtrlKey('q'), KeyWordForChar('R')}, CmdHome},
    {"Ctrl-Q r", {CtrlKey('q'), KeyWordForChar('r')}, CmdHome},
    {"Ctrl-Q Ctrl-C", {CtrlKey('q'), CtrlKey('c')}, CmdEnd},
    {"Ctrl-Q C", {CtrlKey('q'), KeyWordForChar('C')}, CmdEnd},
    {"Ctrl-Q c", {CtrlKey('q'), KeyWordForChar('c')}, CmdEnd},
    {"Ins", {kInsert}, CmdInsKey},
    {"Del", {kDelete}, CmdDelKey},
    {"Space", {kSpace}, CmdSpaceKey},
    {"+", {KeyWordForChar('+')}, CmdSpaceKey},
    {"-", {KeyWordForChar('-')}, CmdDelKey},
    {"Ctrl-J", {CtrlKey('j')}, CmdCtrlEnter},
    {"Ctrl-Enter", {kCtrlEnter}, CmdCtrlEnter},
    {"Ctrl-K Ctrl-B", {CtrlKey('k'), CtrlKey('b')}, CmdCtrlKB},
    {"Ctrl-K B", {CtrlKey('k'), KeyWordForChar('B')}, CmdCtrlKB},
    {"Ctrl-K b", {CtrlKey('k'), KeyWordForChar('b')}, CmdCtrlKB},
    {"Ctrl-K Ctrl-K", {CtrlKey('k'), CtrlKey('k')}, CmdCtrlKK},
    {"Ctrl-K k", {CtrlKey('k'), KeyWordForChar('k')}, CmdCtrlKK},
    {"F7", {Function(7)}, CmdCtrlKB},
    {"F8", {Function(8)}, CmdCtrlKK},
    {"Ctrl-K Ctrl-H", {CtrlKey('k'), CtrlKey('h')}, CmdCtrlKH},
    {"Ctrl-K h", {CtrlKey('k'), KeyWordForChar('h')}, CmdCtrlKH},
    {"left button", {Extended(0xEF)}, CmdMouseSelect},
    {"right button", {Extended(0xEE)}, CmdQuit},
    {"both buttons", {Extended(0xED)}, CmdHelp},
    // Sequences that complete nothing.
    {"Ctrl-Q X", {CtrlKey('q'), KeyWordForChar('X')}, CmdNone},
    {"Ctrl-Q Up", {CtrlKey('q'), kUp}, CmdNone},
    {"Ctrl-K [", {CtrlKey('k'), KeyWordForChar('[')}, CmdNone},
    // Lone keys without a binding.
    {"a", {KeyWordForChar('a')}, CmdChar},
    {"r (never folded when first)", {KeyWordForChar('r')}, CmdChar},
    {"Z", {KeyWordForChar('Z')}, CmdChar},
    {"~", {KeyWordForChar('~')}, CmdChar},
    {"0xE1", {CharacterOnly(0xE1)}, CmdChar},
    {"0x80", {CharacterOnly(0x80)}, CmdChar},
    {"Ctrl-A", {CtrlKey('a')}, CmdNone},
    {"Tab", {kTab}, CmdNone},
    {"Backspace", {kBackspace}, CmdNone},
    {"0x7F", {kCtrlBackspace}, CmdNone},
    {"F2", {Function(2)}, CmdNone},
    {"Alt-X", {AltKey('x')}, CmdNone},
    {"Ctrl-Break", {kCtrlBreak}, CmdNone},
    // The grey cursor keys of an enhanced keyboard arrive with character 0 as well.
    {"grey Up", {kUp}, CmdUp},
};

TEST(ReadCommand, EveryBindingAndEdgeCaseGivesItsCommandAndTheLastKeyWord) {
  for (const KeyCase& c : kKeyCases) {
    // A new machine for each row, so that no key or unfinished sequence carries over from the row
    // before.
    HeadlessScreen h;
    for (KeyWord k : c.keys)
      h.front.Key(k);
    h.front.Key(KeyWordForChar('a'));  // a marker: the next command must start with it
    std::vector<Read> reads;
    h.machine.Run([&] {
      h.screen.InitScreenLayer();
      KeyMapper keys(h.screen);
      InitChoiceListKeys(keys);
      KeyWord key = 0;
      // One call must take the whole sequence, be it one key or two. If it took too few or too
      // many, the second call would not return the marker.
      CommandCode command = keys.ReadCommand(key);
      reads.push_back({command, key});
      command = keys.ReadCommand(key);
      reads.push_back({command, key});
    });
    // Stops the test here if a read is absent, because the lines below index both.
    ASSERT_EQ(reads.size(), 2u) << c.name;
    EXPECT_EQ(reads[0].command, c.command) << c.name << ": " << Describe(reads);
    // The key handed back is the word as typed. For "Ctrl-Q r" it is that of 'r', though 0x12 was
    // what was looked up.
    EXPECT_EQ(reads[0].key, c.keys.back()) << c.name;
    // Every key of the sequence was consumed, and only those.
    EXPECT_EQ(reads[1].command, CmdChar) << c.name;
    EXPECT_EQ(reads[1].key, KeyWordForChar('a')) << c.name;
  }
}

// Every binding from the bytes a terminal sends for the key (xterm, VTE, the Linux console,
// rxvt, tmux), through the terminal's key decoder into key words, then the key mapper.
struct TerminalCase {
  // Ends at its first zero byte, so a row cannot contain one.
  const char* bytes;
  CommandCode command;
};

// "\x11" and "c" are written as two literals because a hex escape takes every hex digit that
// follows: in one literal the 'c' would become part of the number. The 'r' of "\x11r" is no hex
// digit and needs no split. "\xc3\x9f" is one character in UTF-8 and must arrive as a single key,
// not as two.
const TerminalCase kTerminalCases[] = {
    {"\x1b[A", CmdUp},
    {"\x1bOA", CmdUp},
    {"\x1b[B", CmdDown},
    {"\x1bOB", CmdDown},
    {"\x1b[5~", CmdPageUp},
    {"\x1b[6~", CmdPageDown},
    {"\x1b[D", CmdLeft},
    {"\x1b[C", CmdRight},
    {"\x1bOP", CmdHelp},
    {"\x1b[11~", CmdHelp},
    {"\x1b[[A", CmdHelp},
    {"\x1b[H", CmdHome},
    {"\x1b[1~", CmdHome},
    {"\x1bOH", CmdHome},
    {"\x1b[7~", CmdHome},
    {"\x1b[F", CmdEnd},
    {"\x1b[4~", CmdEnd},
    {"\x1bOF", CmdEnd},
    {"\x1b[8~", CmdEnd},
    {"\x05", CmdUp},
    {"\x17", CmdUp},
    {"\x18", CmdDown},
    {"\x1a", CmdDown},
    {"\x12", CmdPageUp},
    {"\x03", CmdPageDown},
    {"\x13", CmdLeft},
    {"\x04", CmdRight},
    {"\x1b", CmdQuit},
    {"\r", CmdSelect},
    {"\x11\x12", CmdHome},
    {"\x11r", CmdHome},
    {"\x11R", CmdHome},
    {"\x11\x03", CmdEnd},
    {"\x11"
     "c",
     CmdEnd},
    {"\x1b[2~", CmdInsKey},
    {"\x1b[3~", CmdDelKey},
    {" ", CmdSpaceKey},
    {"+", CmdSpaceKey},
    {"-", CmdDelKey},
    {"\n", CmdCtrlEnter},
    {"\x0b\x02", CmdCtrlKB},
    {"\x0b"
     "b",
     CmdCtrlKB},
    {"\x0b\x0b", CmdCtrlKK},
    {"\x0bK", CmdCtrlKK},
    {"\x1b[18~", CmdCtrlKB},
    {"\x1b[19~", CmdCtrlKK},
    {"\x0b\x08", CmdCtrlKH},
    {"\x0bh", CmdCtrlKH},
    {"\x11x", CmdNone},
    {"\x11\x1b[A", CmdNone},
    {"\x0b[", CmdNone},
    {"a", CmdChar},
    {"r", CmdChar},
    {"\xc3\x9f", CmdChar},
    {"\x01", CmdNone},
    {"\t", CmdNone},
    {"\x7f", CmdNone},
    {"\x08", CmdNone},
    {"\x1bOQ", CmdNone},
    {"\x1b[12~", CmdNone},
    {"\x1bx", CmdNone},
};

TEST(ReadCommand, TheBytesATerminalSendsForEachBindingGiveItsCommand) {
  for (const TerminalCase& c : kTerminalCases) {
    const std::string bytes = c.bytes;
    // The decoder gets all the bytes of a row in one call. A row with "\x1b" alone therefore means
    // Esc, while the same byte with "[A" after it means Up.
    const std::vector<uint16_t> keyWords = platform::DecodeKeys(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // With no key words the loop below would read nothing; failing here points at the decoder and
    // not at the mapper.
    ASSERT_FALSE(keyWords.empty()) << bytes;
    HeadlessScreen h;
    for (uint16_t k : keyWords)
      h.front.Key(k);
    std::vector<Read> reads;
    h.machine.Run([&] {
      h.screen.InitScreenLayer();
      KeyMapper keys(h.screen);
      InitChoiceListKeys(keys);
      // Reads on until no key is left, so a row whose bytes decode into more keys than its command
      // needs shows up as a second read.
      while (!h.front.ScriptDone() || h.machine.KeysWaiting() > 0) {
        KeyWord key = 0;
        CommandCode command = keys.ReadCommand(key);
        reads.push_back({command, key});
      }
    });
    // Exactly one command for each row: the decoder's key words must form one complete sequence
    // with nothing over.
    ASSERT_EQ(reads.size(), 1u) << "bytes " << testing::PrintToString(bytes) << ": "
                                << Describe(reads);
    EXPECT_EQ(reads[0].command, c.command)
        << testing::PrintToString(bytes) << ": " << Describe(reads);
  }
}

TEST(ReadCommand, ASequencePastItsRoomIsConsumedWithoutACommand) {
  // A table in which a five-byte prefix waits for more: the extended key that follows would
  // make seven bytes, so the sequence ends there with CmdNone, and the next key starts anew.
  StoredKeyBindings bindings{};
  // Length 7 stands for six key bytes, 0x01 to 0x06, and the command 0x09. The rest of the area is
  // zero, so the byte after the entry ends the table.
  const uint8_t entry[] = {0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09};
  std::copy(std::begin(entry), std::end(entry), bindings.area.begin());
  // The first five keys each match in part and fill five of the six places. Up needs two bytes, 5
  // + 2 = 7, so it is not stored or looked up; the call ends with it as the last key. The 'a' then
  // meets an empty sequence and is an ordinary character.
  auto reads = ReadAll({CharacterOnly(0x01), CharacterOnly(0x02), CharacterOnly(0x03),
                        CharacterOnly(0x04), CharacterOnly(0x05), kUp, KeyWordForChar('a')},
                       &bindings);
  ASSERT_EQ(reads.size(), 2u) << Describe(reads);
  EXPECT_EQ(reads[0].command, CmdNone);
  EXPECT_EQ(reads[0].key, kUp);
  EXPECT_EQ(reads[1].command, CmdChar);
  // The six-byte sequence itself still completes.
  reads = ReadAll({CharacterOnly(0x01), CharacterOnly(0x02), CharacterOnly(0x03),
                   CharacterOnly(0x04), CharacterOnly(0x05), CharacterOnly(0x06)},
                  &bindings);
  ASSERT_EQ(reads.size(), 1u) << Describe(reads);
  // The last byte of the entry, handed through as the command.
  EXPECT_EQ(reads[0].command, 9);
}

TEST(KeyMapper, IsBuiltWithFoldingTheKeyboardAndNoOptionalProcedures) {
  HeadlessScreen h;
  h.Started();
  KeyMapper keys(h.screen);
  // A nonzero value, to show that building the mapper resets the status. KeyMapper::Init does not
  // write it itself; that is left to the BaseObject::Init it calls first.
  h.screen.ConstructStatus = 77;
  ASSERT_TRUE(InitChoiceListKeys(keys));
  EXPECT_EQ(h.screen.ConstructStatus, 0);
  // The mapper points at the stored table itself; it has no copy of its own.
  EXPECT_EQ(keys.table, ChoiceListBindings.area.data());
  EXPECT_EQ(keys.tableSize, 160);
  EXPECT_EQ(keys.options, FoldFollowingKeys);
  EXPECT_FALSE(keys.MouseKeysEnabled());
  EXPECT_EQ(keys.helpProcedure, nullptr);
  EXPECT_EQ(keys.keyProcedure, nullptr);
  // KeyWaiting only tests for a key and does not block, so it can be called with none typed. The
  // key pushed next is never read; it only turns the answer to true.
  EXPECT_FALSE(keys.KeyWaiting());
  h.machine.PushKey(kEnter);
  EXPECT_TRUE(keys.KeyWaiting());
  keys.ShowHelp(2, nullptr, 5);  // no help procedure: nothing happens
  keys.Destroy(false);
}

// A key procedure is a plain function pointer and can capture nothing, so its record has to be
// static. It is shared by whatever installs Record, and a test must clear it first.
struct AfterKeyLog {
  static inline std::vector<std::pair<uint8_t, KeyWord>> calls;
  static void Record(KeyMapper&, uint8_t match, KeyWord key) { calls.push_back({match, key}); }
};

TEST(KeyMapper, AfterKeyHearsEveryKeyWithItsMatchResult) {
  AfterKeyLog::calls.clear();
  HeadlessScreen h;
  // Four keys but three commands, since Ctrl-Q and R make one. The procedure runs per key, so four
  // calls are expected.
  h.front.Keys({CtrlKey('q'), KeyWordForChar('R'), kUp, Function(2)});
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    KeyMapper keys(h.screen);
    InitChoiceListKeys(keys);
    // Has to come after InitChoiceListKeys, because Init sets the key procedure to null.
    keys.keyProcedure = AfterKeyLog::Record;
    KeyWord key;
    EXPECT_EQ(keys.ReadCommand(key), CmdHome);
    EXPECT_EQ(keys.ReadCommand(key), CmdUp);
    EXPECT_EQ(keys.ReadCommand(key), CmdNone);
  });
  // The procedure gets the key word as read, so the second call shows 'R' and not the folded 0x12.
  // F2 is reported too, though it has no binding: its NoMatch ends the sequence with CmdNone.
  const std::vector<std::pair<uint8_t, KeyWord>> expected = {{PartialMatch, CtrlKey('q')},
                                                             {FullMatch, KeyWordForChar('R')},
                                                             {FullMatch, kUp},
                                                             {NoMatch, Function(2)}};
  EXPECT_EQ(AfterKeyLog::calls, expected);
}

TEST(BeepOnError, SoundsSevenHundredHertzForAHundredMillisecondsForANonzeroCode) {
  HeadlessScreen h;
  h.Started();
  uint16_t code = 18104;
  BeepOnError(h.screen, 2, code, "not shown");
  // The code is passed by reference, and an error procedure may change it; this one must leave it
  // alone.
  EXPECT_EQ(code, 18104);
  EXPECT_EQ(h.front.BellCount(), 1);
  // The PC's timer counts at 1193180 Hz and divides by this value: 1193180 / 700 = 1704 in whole
  // numbers, which gives a tone of about 700 Hz.
  EXPECT_EQ(h.machine.TimerDivisor(), 1193180 / 700);
  // The headless clock moves on by the length of the tone, so the call returns only after the tone
  // has ended.
  EXPECT_EQ(h.front.NowMs(), 100u);
  // Bits 0 and 1 of port 0x61 connect the timer to the speaker; both are clear once the tone is
  // stopped.
  EXPECT_EQ(h.machine.In(0x61) & 0x03, 0);  // silent again
  code = 0;
  BeepOnError(h.screen, 2, code, "");
  // Both counts are still those of the first call: a zero code neither sounds nor waits.
  EXPECT_EQ(h.front.BellCount(), 1);
  EXPECT_EQ(h.front.NowMs(), 100u);
}

}  // namespace
}  // namespace input
