// The whole program on the headless machine: the title screen cell for cell, its key wait,
// and shutdown.
#include "app/termshow.h"

#include <gtest/gtest.h>

#include "platform/headless_front_end.h"

namespace app {
namespace {

using platform::Frame;
using platform::HeadlessFrontEnd;
using platform::Machine;

struct TitleLine {
  int row;
  uint8_t attribute;
  std::string text;
};

const std::vector<TitleLine>& ExpectedTitleLines() {
  static const std::vector<TitleLine> lines = {
      {2, 0x0E, " TERMSHOW.EXE  \"BETA\" COPY "},
      {3, 0x0E, std::string(17, '?')},
      {4, 0x0E, std::string(16, '?')},
      {5, 0x0E, std::string(21, '?')},
      {6, 0x0E, std::string(30, '?')},
      {7, 0x0E, std::string(8, '?')},
      {9, 0x0C, " ANSI file viewer "},
      {10, 0x0F, " You can scan around your directory (use arrow keys), select "},
      {11, 0x0F, " an ANSI file and press enter to view...    <ESC> to Quit    "},
      {22, 0x0F, " your comments are welcome "},
      {25, 0x0A, " Press any key "},
  };
  return lines;
}

// Checks a frame against the title screen: the shade over rows 1-25, each line centred on
// its row (starting at column 41 - length div 2) in its attribute, and blanks below row 25.
void ExpectTitleScreen(const Frame& frame) {
  std::vector<std::string> rows(25, std::string(80, '\xB0'));
  std::vector<std::vector<uint8_t>> attrs(25, std::vector<uint8_t>(80, 0x07));
  for (const auto& line : ExpectedTitleLines()) {
    int start = 41 - static_cast<int>(line.text.size()) / 2;
    for (size_t i = 0; i < line.text.size(); ++i) {
      rows[line.row - 1][start - 1 + i] = line.text[i];
      attrs[line.row - 1][start - 1 + i] = line.attribute;
    }
  }
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (rows[r][c] != '?') {
        ASSERT_EQ(frame.CharAt(r, c), static_cast<uint8_t>(rows[r][c]))
            << "row " << r + 1 << " column " << c + 1;
      } else {
        // A credit line: any printable text, never the shade.
        ASSERT_NE(frame.CharAt(r, c), 0xB0) << "row " << r + 1 << " column " << c + 1;
      }
      ASSERT_EQ(frame.AttrAt(r, c), attrs[r][c]) << "row " << r + 1 << " column " << c + 1;
    }
  }
  for (const auto& line : ExpectedTitleLines()) {
    int start = 41 - static_cast<int>(line.text.size()) / 2;
    EXPECT_EQ(frame.CharAt(line.row - 1, start - 1), ' ') << line.row;
    EXPECT_EQ(frame.CharAt(line.row - 1, start - 2 + static_cast<int>(line.text.size())), ' ')
        << line.row;
  }
  for (int r = 25; r < frame.rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(frame.CharAt(r, c), ' ') << r + 1;
      ASSERT_EQ(frame.AttrAt(r, c), 0x07) << r + 1;
    }
  }
  EXPECT_EQ(frame.cursorShape, 0x2000);
}

TEST(TitleScreen, IsShownCellForCellWithTheCursorHiddenAndAnyKeyEndsIt) {
  for (uint16_t key : {uint16_t{0x011B}, uint16_t{0x1E61}, uint16_t{0x3B00}, uint16_t{0x1C0D}}) {
    HeadlessFrontEnd front;
    Frame title;
    front.Then([&](Machine& m) { title = platform::CaptureFrame(m); }).Key(key);
    Machine machine(front, {});
    EXPECT_EQ(RunTermshow(machine), 0) << key;
    ExpectTitleScreen(title);
    EXPECT_TRUE(front.ScriptDone());
  }
}

TEST(TitleScreen, OnATallerScreenTheShadeCoversRows1To25Only) {
  HeadlessFrontEnd front;
  Frame title;
  front.Then([&](Machine& m) { title = platform::CaptureFrame(m); }).Key(0x011B);
  Machine machine(front, {.rows = 40});
  EXPECT_EQ(RunTermshow(machine), 0);
  ASSERT_EQ(title.rows, 40);
  ExpectTitleScreen(title);
}

TEST(TitleScreen, WaitsWithoutReadingUntilAKeyComes) {
  HeadlessFrontEnd front;
  front.Idle(1000).Idle(1000).Idle(1000).Key(0x1E61);
  Machine machine(front, {});
  EXPECT_EQ(RunTermshow(machine), 0);
  EXPECT_GE(front.NowMs(), 3000u);
  EXPECT_TRUE(front.ScriptDone());
}

TEST(Shutdown, ClearsTheScreenDiscardsTypedAheadKeysAndGivesTheNormalCursor) {
  HeadlessFrontEnd front;
  front.Keys({0x1E61, 0x3062, 0x2E63, 0x011B});
  Machine machine(front, {});
  EXPECT_EQ(RunTermshow(machine), 0);
  EXPECT_EQ(machine.KeysWaiting(), 0);
  const Frame& last = front.LastFrame();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(last.CharAt(r, c), ' ');
      ASSERT_EQ(last.AttrAt(r, c), 0x07);
    }
  }
  EXPECT_EQ(last.cursorShape, 0x0607);
  EXPECT_EQ(last.cursorPosition, 0x0000);
}

TEST(Shutdown, CtrlBreakAtTheTitleEndsTheProgramWith255) {
  HeadlessFrontEnd front;
  front.CtrlBreak();
  Machine machine(front, {});
  EXPECT_EQ(RunTermshow(machine), 255);
}

TEST(Shutdown, MonochromeTerminalShowsTheSameTitleInVideoSegmentB000) {
  HeadlessFrontEnd front;
  Frame title;
  front.Then([&](Machine& m) { title = platform::CaptureFrame(m); }).Key(0x011B);
  Machine machine(front, {.monochrome = true});
  EXPECT_EQ(RunTermshow(machine), 0);
  ExpectTitleScreen(title);
}

}  // namespace
}  // namespace app
