// SPDX-License-Identifier: MIT
// The console byte parser on its own: the events it hands on for each kind of input, and the
// same events whatever the write boundaries.
#include "platform/console/console_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_script.h"

namespace platform {
namespace {

using console_script::Bytes;

// Writes the events as text: G[glyphs] C07 S(prefix params intermediate final !malformed)
// M[music bytes]. Runs of glyphs and of music bytes are merged, since write boundaries may
// cut them anywhere.
class Recorder : public ConsoleEvents {
 public:
  std::string text;

  void Glyphs(std::span<const uint8_t> bytes) override { Run('G', bytes); }
  void MusicBytes(std::span<const uint8_t> bytes) override { Run('M', bytes); }
  void Control(uint8_t byte) override {
    char out[8];
    std::snprintf(out, sizeof out, "C%02x ", byte);
    text += out;
  }
  void Sequence(const ControlSequence& s) override {
    text += "S(";
    if (s.prefix) text += static_cast<char>(s.prefix);
    for (int i = 0; i < s.paramCount; ++i) {
      if (i > 0) text += ',';
      uint16_t v = s.params[i];
      text += v == ControlSequence::kEmpty    ? "-"
              : v == ControlSequence::kString ? "\""
                                              : std::to_string(v);
    }
    if (s.intermediate) text += std::string(" i") + static_cast<char>(s.intermediate);
    text += ' ';
    text += static_cast<char>(s.final);
    if (s.malformed) text += " !";
    text += ") ";
  }

 private:
  void Run(char kind, std::span<const uint8_t> bytes) {
    std::string piece(bytes.begin(), bytes.end());
    if (lastRun_ == kind && text.size() == lastRunEnd_) {
      text.insert(text.size() - 2, piece);  // before the closing "] "
    } else {
      text += kind;
      text += '[' + piece + "] ";
    }
    lastRun_ = kind;
    lastRunEnd_ = text.size();
  }
  char lastRun_ = 0;
  size_t lastRunEnd_ = 0;
};

struct Parsed {
  std::string events;
  size_t count;
};

Parsed Parse(std::string_view bytes, const std::vector<size_t>& cuts = {}) {
  ConsoleParser parser;
  Recorder recorder;
  size_t count = 0;
  for (std::span<const uint8_t> piece : console_script::Pieces(bytes, cuts)) {
    const size_t n = parser.Feed(piece, recorder);
    count += n;
    if (n != piece.size()) break;
  }
  return {recorder.text, count};
}

TEST(ConsoleParser, EventsOfEachKind) {
  const struct {
    const char* input;
    const char* events;
  } cases[] = {
      {"AB^M^J^G^H^IC", "G[AB] C0d C0a C07 C08 C09 G[C] "},
      {"^[[1;31mX", "S(1,31 m) G[X] "},
      {"^[[m^[[;m^[[5;H", "S( m) S(-,- m) S(5,- H) "},
      {"^[[?7h^[[=7l^[[<1p", "S(?7 h) S(=7 l) S(<1 p) "},
      {"^[[0;68;\"d;i^[r\";13p", "S(0,68,\",13 p) "},
      {"^[[1 q^[[ 1;2!m", "S(1 i  q) S( i  m) "},
      {"^[[38:2m^[[1?m^[[?=h", "S(38,2 m !) S(1 m !) S(? h !) "},
      {"^[[99999;00012;65567H", "S(9999,12,9999 H) "},
      {"^[[MT1^[A^N^[[MA^NB", "S( M) M[T1] G[^[A^N] S( M) M[A^N] G[B] "},
      {"^[A^[^[[H", "G[^[A^[] S( H) "},
      {"^[[31^Jm", "C0a G[m] "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(Bytes(c.input)).events, Bytes(c.events)) << c.input;
  }
}

TEST(ConsoleParser, KeepsSixteenParameters) {
  std::string input = "^[[";
  for (int i = 1; i <= 20; ++i)
    input += std::to_string(i) + (i < 20 ? ";" : "m");
  EXPECT_EQ(Parse(Bytes(input)).events, "S(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 m) ");
}

// The cuts that make every byte a write of its own.
std::vector<size_t> EveryByte(std::string_view bytes) {
  std::vector<size_t> cuts;
  for (size_t cut = 1; cut < bytes.size(); ++cut)
    cuts.push_back(cut);
  return cuts;
}

// A sequence of digits and separators that ends within one write is parsed in one pass beside
// the state methods; a byte at a time, only the state methods parse it. Both give these events.
TEST(ConsoleParser, WholeSequencesInOneWriteGiveTheEventsOfOneByteAtATime) {
  const std::string seventeen = "^[[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m";
  const std::string longest = "^[[" + std::string(255, '1') + "m";  // 256 bytes after ESC [
  const struct {
    std::string input;
    const char* events;
  } cases[] = {
      {"^[[m^[[;m^[[5;m^[[;5H", "S( m) S(-,- m) S(5,- m) S(-,5 H) "},
      {"^[[0009999;10000;0;00m", "S(9999,9999,0,0 m) "},
      // Numbers longer than four digits: leading zeros, and values past 32 bits.
      {"^[[000000000000000000007;4294967296;4294967303m", "S(7,9999,9999 m) "},
      {seventeen, "S(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 m) "},
      {"^[[;;;;;;;;;;;;;;;;;;;;1m", "S(-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,- m) "},
      {"^[[MAB^NC^[[2MAB^N", "S( M) M[AB^N] G[C] S(2 M) G[AB^N] "},
      {"x^[[12;34Hy^[[5Cz", "G[x] S(12,34 H) G[y] S(5 C) G[z] "},
      {longest, "S(9999 m) "},
      // One more byte and the sequence is dropped before its final byte, which is drawn.
      {"^[[" + std::string(256, '1') + "mX", "G[mX] "},
      // Shapes the fast path leaves to the state methods, right behind ones it takes.
      {"^[[1m^[[?7h^[[2m^[[1:2m^[[3m^[[\"x\"m^[[4 m",
       "S(1 m) S(?7 h) S(2 m) S(1,2 m !) S(3 m) S(\" m) S(4 i  m) "},
      {"^[[31^Jm^[[1^Z", "C0a G[m] "},
  };
  for (const auto& c : cases) {
    const std::string input = Bytes(c.input);
    EXPECT_EQ(Parse(input).events, Bytes(c.events)) << c.input;
    EXPECT_EQ(Parse(input, EveryByte(input)).events, Bytes(c.events)) << c.input << " byte by byte";
  }
}

// Runs of glyphs are scanned several bytes at a time where a write has them: whatever stands
// where in the run, low glyphs (below 0x20) included, the events are those of a byte at a time.
TEST(ConsoleParser, GlyphRunsEndWhereverTheirEndStands) {
  for (const char* inner : {"^@", "^A", "^K", "^\\", "^_", "^G", "^H", "^I", "^J", "^M", "^[",
                            "^[[1m", "^A^H", "^H^A", "^Y^[X"}) {
    for (size_t at = 0; at <= 17; ++at) {
      std::string input(20, 'x');
      input.insert(at, Bytes(inner));
      ASSERT_EQ(Parse(input).events, Parse(input, EveryByte(input)).events)
          << inner << " at " << at;
    }
  }
}

TEST(ConsoleParser, CountStopsBeforeCtrlZ) {
  Parsed p = Parse(Bytes("AB^[[3^ZCD"));
  EXPECT_EQ(p.count, 5u);
  EXPECT_EQ(p.events, "G[AB] ");
}

TEST(ConsoleParser, AnySplitGivesTheSameEvents) {
  const std::string input =
      Bytes("^[[0;1;44mAB^[[12;34H^[[M T1 ^N^[[?7l^[[\"q;\"p^[X^[[38:5m^[[1 m^[[4294967296C^[");
  const Parsed whole = Parse(input);
  for (size_t a = 1; a < input.size(); ++a) {
    for (size_t b = a; b < input.size(); ++b) {
      ASSERT_EQ(Parse(input, {a, b}).events, whole.events) << "cuts " << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace platform
