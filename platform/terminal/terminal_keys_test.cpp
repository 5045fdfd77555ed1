// The key decoder: bytes as terminals send them, to BIOS key words; the Esc timeout; input
// that is no key at all.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

std::vector<uint16_t> Decode(std::string_view bytes,
                             const std::vector<TerminalKeyString>& keys = {}) {
  return DecodeKeys(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), keys);
}

std::string Hex(const std::vector<uint16_t>& keys) {
  std::string s;
  char word[8];
  for (uint16_t k : keys) {
    std::snprintf(word, sizeof word, "%04X ", k);
    s += word;
  }
  return s;
}

struct KeyCase {
  const char* terminal;
  std::string_view bytes;
  std::vector<uint16_t> keys;
};

void ExpectCases(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    std::string printable;
    for (char ch : c.bytes)
      printable += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
    EXPECT_EQ(Hex(Decode(c.bytes)), Hex(c.keys)) << c.terminal << ": " << printable;
  }
}

TEST(KeyDecoder, TypedCharactersAndControlKeysGiveTheirPcKeyWords) {
  ExpectCases({
      {"any", "a", {0x1E61}},
      {"any", "A", {0x1E41}},
      {"any", "z1+-=", {0x2C7A, 0x0231, 0x0D2B, 0x0C2D, 0x0D3D}},
      {"any", "\r", {0x1C0D}},
      {"any", "\n", {0x1C0A}},
      {"any", "\t", {0x0F09}},
      {"any", " ", {0x3920}},
      {"any", "\x7f", {0x0E08}},
      {"any", "\b", {0x0E08}},
      {"any",
       std::string_view("\x01\x03\x11\x13\x1a", 5),
       {0x1E01, 0x2E03, 0x1011, 0x1F13, 0x2C1A}},
      {"any",
       std::string_view("\x05\x17\x18\x12\x04\x0b", 6),
       {0x1205, 0x1117, 0x2D18, 0x1312, 0x2004, 0x250B}},
      {"any", std::string_view("\x00\x1c", 2), {0x0300, 0x2B1C}},
  });
}

TEST(KeyDecoder, XtermAndVteCursorEditingAndFunctionKeys) {
  ExpectCases({
      {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"xterm app mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
      {"xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {0x4700, 0x4F00, 0x4700, 0x4F00}},
      {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"xterm",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
      {"xterm", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
      {"xterm", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {0x8D00, 0x9100, 0x7400, 0x7300}},
      {"xterm", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {0x7700, 0x7500, 0x8400, 0x7600}},
      {"xterm", "\x1b[1;3A\x1b[1;3D\x1b[3;3~", {0x9800, 0x9B00, 0xA300}},
      {"xterm", "\x1b[1;2A\x1b[1;2C", {0x4800, 0x4D00}},
      {"xterm", "\x1b[1;2P\x1b[1;5Q\x1b[1;3R", {0x5400, 0x5F00, 0x6A00}},
      {"xterm", "\x1b[15;2~\x1b[21;5~\x1b[17;3~", {0x5800, 0x6700, 0x6D00}},
      {"xterm", "\x1b[Z", {0x0F00}},
      {"xterm app keypad",
       "\x1bOM\x1bOk\x1bOm\x1bOp\x1bOy",
       {0x1C0D, 0x4E2B, 0x4A2D, 0x5230, 0x4939}},
      {"old xterm", "\x1bO5A", {0x8D00}},
  });
}

TEST(KeyDecoder, LinuxConsoleScreenTmuxAndRxvtForms) {
  ExpectCases({
      {"linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
      {"linux", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"linux", "\x1b[G", {0x4C00}},
      {"linux", "\x1b[25~\x1b[34~", {0x5600, 0x5D00}},
      {"screen/tmux", "\x1b[1~\x1b[4~\x1bOA\x1b[5~", {0x4700, 0x4F00, 0x4800, 0x4900}},
      {"rxvt", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}},
      {"rxvt", "\x1b[2$\x1b[5^\x1b[11^", {0x5200, 0x8400, 0x5E00}},
      {"rxvt", "\x1b[a\x1b[d", {0x4800, 0x4B00}},
      {"rxvt", "\x1bOa\x1bOb\x1bOc\x1bOd", {0x8D00, 0x9100, 0x7400, 0x7300}},
      {"rxvt", "\x1b\x1b[A\x1b\x1bOD", {0x9800, 0x9B00}},
  });
}

TEST(KeyDecoder, EscFollowedByACharacterIsAnAltKey) {
  ExpectCases({
      {"meta sends escape", "\x1bx", {0x2D00}},
      {"meta sends escape", "\x1bX", {0x2D00}},
      {"meta sends escape",
       "\x1b"
       "1\x1b"
       "0\x1b=",
       {0x7800, 0x8100, 0x8300}},
      {"meta sends escape", "\x1b\x7f\x1b\r", {0x0E00, 0x1C00}},
      {"lone", "\x1b", {0x011B}},
      {"twice", "\x1b\x1b", {0x011B, 0x011B}},
      {"three times", "\x1b\x1b\x1b", {0x011B, 0x011B, 0x011B}},
      {"Esc then Alt-x", "\x1b\x1bx", {0x011B, 0x2D00}},
      {"Alt-[", "\x1b[", {0x1A00}},
      {"Alt-O", "\x1bO", {0x1800}},
  });
}

TEST(KeyDecoder, Utf8CharactersOfTheCodePageArriveAsTheirByte) {
  ExpectCases({
      {"utf-8", "\xc3\xa9", {0x0082}},      // é
      {"utf-8", "\xe2\x96\x91", {0x00B0}},  // light shade
      {"utf-8", "\xc3\x9f", {0x00E1}},      // sharp s
      {"utf-8", "\xc2\xa0", {0x00FF}},      // no-break space
      {"utf-8",
       "\xe2\x82\xac"
       "a",
       {0x1E61}},  // the euro sign is not in the code page
      {"utf-8",
       "\xf0\x9f\x98\x80"
       "b",
       {0x3062}},
  });
}

TEST(KeyDecoder, InputThatIsNoKeyIsDroppedAndWhatFollowsStillDecodes) {
  ExpectCases({
      {"bracketed paste", "\x1b[200~hi\x1b[201~", {0x2368, 0x1769}},
      {"SGR mouse", "\x1b[<0;10;5Mx\x1b[<0;10;5mq", {0x2D78, 0x1071}},
      {"X10 mouse", "\x1b[M !!q", {0x1071}},
      {"urxvt mouse", "\x1b[32;10;5Mq", {0x1071}},
      {"focus", "\x1b[I\x1b[Oq", {0x1071}},
      {"device answer", "\x1b[?64;1;2cq", {0x1071}},
      {"unknown final", "\x1b[5zq", {0x1071}},
      {"unknown tilde", "\x1b[99~q", {0x1071}},
      {"stray continuation", "\x80\xbfq", {0x1071}},
      {"bytes UTF-8 never uses", "\xc0\xaf\xff\xfeq", {0x1071}},
      {"broken character", "\xc3(", {0x0A28}},
      {"overlong form", "\xe0\x80\xafq", {0x1071}},
      {"surrogate", "\xed\xa0\x80q", {0x1071}},
      {"control inside a sequence", "\x1b[1\rq", {0x1C0D, 0x1071}},
      {"sequence broken by Esc", "\x1b[1;\x1b[A", {0x4800}},
      {"unfinished sequence at the end", "\x1b[1;5", {}},
  });
}

TEST(KeyDecoder, OverlongSequenceIsConsumedWithoutGrowing) {
  std::string bytes = "\x1b[";
  bytes.append(100000, '1');
  bytes += "~a";
  EXPECT_EQ(Hex(Decode(bytes)), Hex({0x1E61}));
}

TEST(KeyDecoder, TerminfoKeyStringsComeFirstWhateverTheirForm) {
  // A VT52's keys: Esc A is Up there, not Alt-A.
  std::vector<TerminalKeyString> vt52 = {{"\x1b"
                                          "A",
                                          0x4800},
                                         {"\x1bP", 0x3B00}};
  EXPECT_EQ(Hex(Decode("\x1b"
                       "A\x1bP\x1b"
                       "b",
                       vt52)),
            Hex({0x4800, 0x3B00, 0x3000}));
  // A string that fits no built-in form; its first two bytes alone are Alt-#.
  std::vector<TerminalKeyString> odd = {{"\x1b#7", 0x4300}};
  EXPECT_EQ(Hex(Decode("\x1b#7\x1b#", odd)), Hex({0x4300, 0x7A00}));
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t esc[] = {0x1B};
  decoder.Feed(esc, 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.MsUntilExpiry(1000), kEscapeTimeoutMs);
  decoder.Expire(1000 + kEscapeTimeoutMs - 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.MsUntilExpiry(1000 + kEscapeTimeoutMs - 1), 1);
  decoder.Expire(1000 + kEscapeTimeoutMs, out);
  EXPECT_EQ(Hex(out), Hex({0x011B}));
  EXPECT_EQ(decoder.MsUntilExpiry(2000), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t first[] = {0x1B, '[', '1', ';'};
  const uint8_t second[] = {'5', 'A'};
  decoder.Feed(first, 0, out);
  decoder.Feed(second, kEscapeTimeoutMs - 5, out);
  EXPECT_EQ(Hex(out), Hex({0x8D00}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, EscAndALetterTypedSlowlyAreTwoKeys) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t esc[] = {0x1B};
  const uint8_t rest[] = {'[', 'A'};
  decoder.Feed(esc, 0, out);
  decoder.Feed(rest, 200, out);
  EXPECT_EQ(Hex(out), Hex({0x011B, 0x1A5B, 0x1E41}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAtTheTimeout) {
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  const uint8_t partial[] = {0x1B, '[', '1', '5'};
  decoder.Feed(partial, 0, out);
  decoder.Expire(kEscapeTimeoutMs, out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(decoder.Pending());
  const uint8_t key[] = {'a'};
  decoder.Feed(key, 100, out);
  EXPECT_EQ(Hex(out), Hex({0x1E61}));
}

TEST(KeyDecoder, RandomBytesNeverLeaveMoreThanTheTimeoutPending) {
  std::mt19937 random(7);
  KeyDecoder decoder;
  std::vector<uint16_t> out;
  std::vector<uint8_t> chunk(64);
  for (int round = 0; round < 2000; ++round) {
    for (auto& b : chunk)
      b = static_cast<uint8_t>(random());
    decoder.Feed(chunk, uint64_t(round) * 10, out);
    int wait = decoder.MsUntilExpiry(uint64_t(round) * 10);
    EXPECT_LE(wait, kEscapeTimeoutMs);
  }
  decoder.Expire(1000000, out);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace platform
