// The key mapper: the stored binding table, sequence matching, folding of following keys, the
// commands of every binding from the key words the keyboard delivers, and the error tone.
#include "input/key_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"
#include "tests/support/screen_fixture.h"

namespace input {
namespace {

using testing_support::HeadlessScreen;

struct Read {
  CommandCode command;
  KeyWord key;
};

// Types keyWords on a started screen and reads commands until every key is consumed.
std::vector<Read> ReadAll(std::initializer_list<KeyWord> keyWords,
                          const StoredKeyBindings* bindings = nullptr) {
  HeadlessScreen h;
  h.front.Keys(keyWords);
  std::vector<Read> reads;
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    KeyMapper keys(h.screen);
    if (bindings == nullptr) {
      EXPECT_TRUE(InitChoiceListKeys(keys));
    } else {
      keys.Init(bindings->area.data(), kChoiceListBindingsSize);
    }
    while (!h.front.ScriptDone() || h.machine.KeysWaiting() > 0) {
      KeyWord key = 0xFFFF;
      CommandCode command = keys.ReadCommand(key);
      reads.push_back({command, key});
    }
  });
  return reads;
}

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
  EXPECT_EQ(id[0], 11);
  EXPECT_EQ(std::string(id.begin() + 1, id.end()), "choice keys");
  // Walk the entries: 35 of them in 126 bytes, then the terminating 0 and 33 spare zeros.
  const auto& area = ChoiceListBindings.area;
  size_t at = 0;
  int entries = 0;
  while (area[at] != 0) {
    EXPECT_TRUE(area[at] == 2 || area[at] == 3) << "entry " << entries;
    at += area[at] + 1;
    ++entries;
  }
  EXPECT_EQ(entries, 35);
  EXPECT_EQ(at, 126u);
  for (size_t i = at; i < area.size(); ++i)
    EXPECT_EQ(area[i], 0) << i;
}

TEST(ControlOf, FoldsLettersOfBothCasesAndTheAtToUnderscoreRange) {
  EXPECT_EQ(ControlOf('r'), 0x12);
  EXPECT_EQ(ControlOf('R'), 0x12);
  EXPECT_EQ(ControlOf(0x12), 0x12);
  EXPECT_EQ(ControlOf('['), 0x1B);
  EXPECT_EQ(ControlOf('@'), '@');  // 0x40 is below the folded range
  EXPECT_EQ(ControlOf('_'), 0x1F);
  EXPECT_EQ(ControlOf('`'), '`');
  EXPECT_EQ(ControlOf('1'), '1');
  EXPECT_EQ(ControlOf(0xE1), 0xE1);
}

TEST(MatchKeySequence, TheFirstAgreeingEntryDecidesAndTheAreaEndStopsTheSearch) {
  // Ctrl-Q alone is a prefix of entry 20; Ctrl-Q Ctrl-R completes it.
  const std::span<const uint8_t> area(ChoiceListBindings.area);
  uint8_t command = 0xAA;
  const uint8_t ctrlQ[] = {0x11};
  EXPECT_EQ(MatchKeySequence(area, ctrlQ, command), PartialMatch);
  EXPECT_EQ(command, 0xAA);
  const uint8_t home[] = {0x11, 0x12};
  EXPECT_EQ(MatchKeySequence(area, home, command), FullMatch);
  EXPECT_EQ(command, CmdHome);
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
  EXPECT_EQ(MatchKeySequence(cut, b, command), NoMatch);
  const uint8_t unterminated[] = {0x02, 0x41, 0x07};
  EXPECT_EQ(MatchKeySequence(unterminated, b, command), NoMatch);
}

// Every binding of the table and the edge cases, from the key words a PC keyboard (and the
// terminal's key decoder) delivers.
struct KeyCase {
  const char* name;
  std::vector<KeyWord> keys;
  CommandCode command;
};

const KeyCase kKeyCases[] = {
    {"Up", {0x4800}, CmdUp},
    {"Down", {0x5000}, CmdDown},
    {"PgUp", {0x4900}, CmdPageUp},
    {"PgDn", {0x5100}, CmdPageDown},
    {"Left", {0x4B00}, CmdLeft},
    {"Right", {0x4D00}, CmdRight},
    {"F1", {0x3B00}, CmdHelp},
    {"Home", {0x4700}, CmdHome},
    {"End", {0x4F00}, CmdEnd},
    {"Ctrl-E", {0x1205}, CmdUp},
    {"Ctrl-W", {0x1117}, CmdUp},
    {"Ctrl-X", {0x2D18}, CmdDown},
    {"Ctrl-Z", {0x2C1A}, CmdDown},
    {"Ctrl-R", {0x1312}, CmdPageUp},
    {"Ctrl-C", {0x2E03}, CmdPageDown},
    {"Ctrl-S", {0x1F13}, CmdLeft},
    {"Ctrl-D", {0x2004}, CmdRight},
    {"Esc", {0x011B}, CmdQuit},
    {"Enter", {0x1C0D}, CmdSelect},
    {"Ctrl-Q Ctrl-R", {0x1011, 0x1312}, CmdHome},
    {"Ctrl-Q R", {0x1011, 0x1352}, CmdHome},
    {"Ctrl-Q r", {0x1011, 0x1372}, CmdHome},
    {"Ctrl-Q Ctrl-C", {0x1011, 0x2E03}, CmdEnd},
    {"Ctrl-Q C", {0x1011, 0x2E43}, CmdEnd},
    {"Ctrl-Q c", {0x1011, 0x2E63}, CmdEnd},
    {"Ins", {0x5200}, CmdInsKey},
    {"Del", {0x5300}, CmdDelKey},
    {"Space", {0x3920}, CmdSpaceKey},
    {"+", {0x0D2B}, CmdSpaceKey},
    {"-", {0x0C2D}, CmdDelKey},
    {"Ctrl-J", {0x240A}, CmdCtrlEnter},
    {"Ctrl-Enter", {0x1C0A}, CmdCtrlEnter},
    {"Ctrl-K Ctrl-B", {0x250B, 0x3002}, CmdCtrlKB},
    {"Ctrl-K B", {0x250B, 0x3042}, CmdCtrlKB},
    {"Ctrl-K b", {0x250B, 0x3062}, CmdCtrlKB},
    {"Ctrl-K Ctrl-K", {0x250B, 0x250B}, CmdCtrlKK},
    {"Ctrl-K k", {0x250B, 0x256B}, CmdCtrlKK},
    {"F7", {0x4100}, CmdCtrlKB},
    {"F8", {0x4200}, CmdCtrlKK},
    {"Ctrl-K Ctrl-H", {0x250B, 0x2308}, CmdCtrlKH},
    {"Ctrl-K h", {0x250B, 0x2368}, CmdCtrlKH},
    {"left button", {0xEF00}, CmdMouseSelect},
    {"right button", {0xEE00}, CmdQuit},
    {"both buttons", {0xED00}, CmdHelp},
    // Sequences that complete nothing.
    {"Ctrl-Q X", {0x1011, 0x2D58}, CmdNone},
    {"Ctrl-Q Up", {0x1011, 0x4800}, CmdNone},
    {"Ctrl-K [", {0x250B, 0x1A5B}, CmdNone},
    // Lone keys without a binding.
    {"a", {0x1E61}, CmdChar},
    {"r (never folded when first)", {0x1372}, CmdChar},
    {"Z", {0x2C5A}, CmdChar},
    {"~", {0x297E}, CmdChar},
    {"0xE1", {0x00E1}, CmdChar},
    {"0x80", {0x0080}, CmdChar},
    {"Ctrl-A", {0x1E01}, CmdNone},
    {"Tab", {0x0F09}, CmdNone},
    {"Backspace", {0x0E08}, CmdNone},
    {"0x7F", {0x0E7F}, CmdNone},
    {"F2", {0x3C00}, CmdNone},
    {"Alt-X", {0x2D00}, CmdNone},
    {"Ctrl-Break", {0x0000}, CmdNone},
    // The grey cursor keys of an enhanced keyboard arrive with character 0 as well.
    {"grey Up", {0x4800}, CmdUp},
};

TEST(ReadCommand, EveryBindingAndEdgeCaseGivesItsCommandAndTheLastKeyWord) {
  for (const KeyCase& c : kKeyCases) {
    HeadlessScreen h;
    for (KeyWord k : c.keys)
      h.front.Key(k);
    h.front.Key(0x1E61);  // a marker: the next command must start with it
    std::vector<Read> reads;
    h.machine.Run([&] {
      h.screen.InitScreenLayer();
      KeyMapper keys(h.screen);
      InitChoiceListKeys(keys);
      KeyWord key = 0;
      CommandCode command = keys.ReadCommand(key);
      reads.push_back({command, key});
      command = keys.ReadCommand(key);
      reads.push_back({command, key});
    });
    ASSERT_EQ(reads.size(), 2u) << c.name;
    EXPECT_EQ(reads[0].command, c.command) << c.name << ": " << Describe(reads);
    EXPECT_EQ(reads[0].key, c.keys.back()) << c.name;
    // Every key of the sequence was consumed, and only those.
    EXPECT_EQ(reads[1].command, CmdChar) << c.name;
    EXPECT_EQ(reads[1].key, 0x1E61) << c.name;
  }
}

// Every binding from the bytes a terminal sends for the key (xterm, VTE, the Linux console,
// rxvt, tmux), through the terminal's key decoder into key words, then the key mapper.
struct TerminalCase {
  const char* bytes;
  CommandCode command;
};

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
    const std::vector<uint16_t> keyWords = platform::DecodeKeys(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_FALSE(keyWords.empty()) << bytes;
    HeadlessScreen h;
    for (uint16_t k : keyWords)
      h.front.Key(k);
    std::vector<Read> reads;
    h.machine.Run([&] {
      h.screen.InitScreenLayer();
      KeyMapper keys(h.screen);
      InitChoiceListKeys(keys);
      while (!h.front.ScriptDone() || h.machine.KeysWaiting() > 0) {
        KeyWord key = 0;
        CommandCode command = keys.ReadCommand(key);
        reads.push_back({command, key});
      }
    });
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
  const uint8_t entry[] = {0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09};
  std::copy(std::begin(entry), std::end(entry), bindings.area.begin());
  auto reads = ReadAll({0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x4800, 0x1E61}, &bindings);
  ASSERT_EQ(reads.size(), 2u) << Describe(reads);
  EXPECT_EQ(reads[0].command, CmdNone);
  EXPECT_EQ(reads[0].key, 0x4800);
  EXPECT_EQ(reads[1].command, CmdChar);
  // The six-byte sequence itself still completes.
  reads = ReadAll({0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006}, &bindings);
  ASSERT_EQ(reads.size(), 1u) << Describe(reads);
  EXPECT_EQ(reads[0].command, 9);
}

TEST(KeyMapper, IsBuiltWithFoldingTheKeyboardAndNoOptionalProcedures) {
  HeadlessScreen h;
  h.Started();
  KeyMapper keys(h.screen);
  h.screen.ConstructStatus = 77;
  ASSERT_TRUE(InitChoiceListKeys(keys));
  EXPECT_EQ(h.screen.ConstructStatus, 0);
  EXPECT_EQ(keys.table, ChoiceListBindings.area.data());
  EXPECT_EQ(keys.tableSize, 160);
  EXPECT_EQ(keys.options, FoldFollowingKeys);
  EXPECT_FALSE(keys.MouseKeysEnabled());
  EXPECT_EQ(keys.helpProcedure, nullptr);
  EXPECT_EQ(keys.keyProcedure, nullptr);
  EXPECT_FALSE(keys.KeyWaiting());
  h.machine.PushKey(0x1C0D);
  EXPECT_TRUE(keys.KeyWaiting());
  keys.ShowHelp(2, nullptr, 5);  // no help procedure: nothing happens
  keys.Destroy(false);
}

struct AfterKeyLog {
  static inline std::vector<std::pair<uint8_t, KeyWord>> calls;
  static void Record(KeyMapper&, uint8_t match, KeyWord key) { calls.push_back({match, key}); }
};

TEST(KeyMapper, AfterKeyHearsEveryKeyWithItsMatchResult) {
  AfterKeyLog::calls.clear();
  HeadlessScreen h;
  h.front.Keys({0x1011, 0x1352, 0x4800, 0x3C00});
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    KeyMapper keys(h.screen);
    InitChoiceListKeys(keys);
    keys.keyProcedure = AfterKeyLog::Record;
    KeyWord key;
    EXPECT_EQ(keys.ReadCommand(key), CmdHome);
    EXPECT_EQ(keys.ReadCommand(key), CmdUp);
    EXPECT_EQ(keys.ReadCommand(key), CmdNone);
  });
  const std::vector<std::pair<uint8_t, KeyWord>> expected = {
      {PartialMatch, 0x1011}, {FullMatch, 0x1352}, {FullMatch, 0x4800}, {NoMatch, 0x3C00}};
  EXPECT_EQ(AfterKeyLog::calls, expected);
}

TEST(BeepOnError, SoundsSevenHundredHertzForAHundredMillisecondsForANonzeroCode) {
  HeadlessScreen h;
  h.Started();
  uint16_t code = 18104;
  BeepOnError(h.screen, 2, code, "not shown");
  EXPECT_EQ(code, 18104);
  EXPECT_EQ(h.front.BellCount(), 1);
  EXPECT_EQ(h.machine.TimerDivisor(), 1193180 / 700);
  EXPECT_EQ(h.front.NowMs(), 100u);
  EXPECT_EQ(h.machine.In(0x61) & 0x03, 0);  // silent again
  code = 0;
  BeepOnError(h.screen, 2, code, "");
  EXPECT_EQ(h.front.BellCount(), 1);
  EXPECT_EQ(h.front.NowMs(), 100u);
}

}  // namespace
}  // namespace input
