// The console byte parser on its own: the events it hands on for each kind of input, and the
// same events whatever the write boundaries.
#include "platform/console/console_parser.h"

#include <gtest/gtest.h>

#include <string>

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
