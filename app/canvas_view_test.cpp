// SPDX-License-Identifier: MIT
// The whole program with --canvas on the headless machine: a file drawn on an editor's page and
// shown in a view of the terminal's size (HeadlessFrontEnd::Window), keys in, the view's cells
// and 24-bit colours out, the list back cell for cell. Frame rows and columns are 0-based; the
// page's place is its rows and columns at the view's top left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/termshow.h"
#include "platform/pc/cp437.h"
#include "platform/pc/key_words.h"
#include "tests/support/program_fixture.h"
#include "tests/support/sauce_fixture.h"

namespace app {
namespace {

using platform::Frame;
using platform::testing::TempTree;
using namespace platform::key;
using namespace testing_support;

constexpr picture::ViewerOptions kCanvas{.ice = sauce::IceChoice::kAuto, .canvas = true};

// 40 rows of 160 cells drawn without a line end (the page wraps them at its width, which
// the record says): row r holds 'A' + (r + c) % 26 at column c, in SGR colour 31 + r % 7.
std::string WideAnsi() {
  std::string data = "\x1b[0m";
  for (int r = 0; r < 40; ++r) {
    data += "\x1b[3" + std::to_string(1 + r % 7) + "m";
    for (int c = 0; c < 160; ++c)
      data += static_cast<char>('A' + (r + c) % 26);
  }
  return testsupport::Tagged(data, testsupport::RecordOf(sauce::kCharacter, sauce::kAnsi, 160));
}

// What the page's cell at row r, column c of WideAnsi shows.
char WideAt(int r, int c) {
  return static_cast<char>('A' + (r + c) % 26);
}

// The frame the program shows when it next waits for a key: the page's window while a page is
// viewed, the screen otherwise.
Program& Shown(Program& p, Frame& frame) {
  return p.Then([&p, &frame](platform::Pc&) { frame = p.front.LastFrame(); });
}

uint32_t Packed(platform::Rgb c) {
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// The list's moves move the view a row, a screen, to the ends; Left and Right a column while
// the page is wider than the view, Ctrl-Left and Ctrl-Right (or Ctrl-A and Ctrl-F) the view's
// width; any other key ends it and the list is back as it was.
TEST(CanvasView, TheListsKeysMoveAWidePageAndAnyOtherKeyEndsIt) {
  TempTree tree;
  tree.File("wide.ans", WideAnsi());
  struct Case {
    std::vector<uint16_t> keys;
    int top;
    int left;
  } cases[] = {
      {{}, 0, 0},
      {{kDown}, 1, 0},
      {{CtrlKey('x')}, 1, 0},
      {{kDown, kDown, kUp}, 1, 0},
      {{kUp}, 0, 0},
      {{kPageDown}, 15, 0},  // 40 rows in a view of 25: 15 at the most
      {{kEnd}, 15, 0},
      {{kEnd, kPageUp}, 0, 0},
      {{kEnd, kHome}, 0, 0},
      {{kRight}, 0, 1},
      {{kRight, kRight, kRight, kLeft}, 0, 2},
      {{kLeft}, 0, 0},
      {{CtrlKey('d'), CtrlKey('d')}, 0, 2},
      {{kDown, kRight}, 1, 1},
      {{WithCtrl(kRight)}, 0, 80},  // 160 columns in a view of 80: 80 at the most
      {{WithCtrl(kRight), WithCtrl(kRight)}, 0, 80},
      {{0x74E0 /* grey Ctrl-Right */}, 0, 80},
      {{kRight, kRight, kRight, WithCtrl(kRight)}, 0, 80},
      {{kRight, kRight, WithCtrl(kLeft)}, 0, 0},
      {{WithCtrl(kRight), kLeft, WithCtrl(kLeft)}, 0, 0},
      {{CtrlKey('f')}, 0, 80},
      {{CtrlKey('f'), kLeft, kLeft, CtrlKey('a')}, 0, 0},
      {{kDown, CtrlKey('f'), kLeft}, 1, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Program p(tree, {.viewer = kCanvas});
    Frame list, view, after;
    p.Press(kEsc).Capture(list).Press(kEnter);
    for (const uint16_t k : c.keys)
      p.Press(k);
    Shown(p, view).Press(KeyWordForChar('a'));
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    ASSERT_EQ(view.columns, 80);
    ASSERT_EQ(view.rows, 25);
    EXPECT_EQ(view.pagePlace.top, c.top);
    EXPECT_EQ(view.pagePlace.left, c.left);
    for (const int r : {0, 24}) {
      std::string want;
      for (int col = 0; col < 80; ++col)
        want += WideAt(c.top + r, c.left + col);
      EXPECT_EQ(view.RowText(r), want) << "row " << r;
    }
    // SGR 31 to 37 are the PC's colours 4, 2, 6, 1, 5, 3, 7.
    constexpr uint8_t kPcOfAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
    const uint8_t colour = kPcOfAnsi[1 + c.top % 7];
    EXPECT_EQ(view.AttrAt(0, 0), colour);
    EXPECT_EQ(view.rgb[1], 0u);  // a black background
    EXPECT_EQ(view.rgb[0], Packed(platform::kVgaPalette[colour]));
    EXPECT_EQ(after.cells, list.cells);
    EXPECT_EQ(p.machine->BellCount(), 0);
  }
}

// A view of 200 x 60 shows all 160 columns and all 40 rows; what the page does not reach is
// blank and black, and sideways keys have nowhere to go.
TEST(CanvasView, ATerminalWiderThanThePageShowsItWhole) {
  TempTree tree;
  tree.File("wide.ans", WideAnsi());
  Program p(tree, {.viewer = kCanvas});
  p.front.Window(200, 60);
  Frame view, moved;
  p.Press({kEsc, kEnter});
  Shown(p, view).Press({kRight, kDown, kEnd});
  Shown(p, moved).Press({kEsc, kEsc});
  EXPECT_EQ(p.Run(), 0);
  ASSERT_EQ(view.columns, 200);
  ASSERT_EQ(view.rows, 60);
  EXPECT_EQ(view.RowText(39).substr(0, 160), [] {
    std::string row;
    for (int c = 0; c < 160; ++c)
      row += WideAt(39, c);
    return row;
  }());
  EXPECT_EQ(view.RowText(39).substr(160), std::string(40, ' '));
  EXPECT_EQ(view.RowText(40), std::string(200, ' '));
  EXPECT_EQ(view.rgb[(40 * 200 + 5) * 2 + 1], 0u);
  EXPECT_EQ(moved.pagePlace.top, 0);
  EXPECT_EQ(moved.pagePlace.left, 0);
  EXPECT_EQ(moved.cells, view.cells);
}

// A BIN without a record is 160 columns of video memory cells and needs no question; an XBin
// shows its own palette's colours exactly; a file of no known kind is asked about as without
// --canvas, and drawn on a page once Y says so.
TEST(CanvasView, KnownKindsAreShownAtOnceInTheirOwnColoursOthersAreAskedAbout) {
  TempTree tree;
  std::string bin;
  for (int c = 0; c < 160 * 2; ++c)
    bin += {static_cast<char>('0' + c % 10), static_cast<char>(c % 16 | 0x40)};
  tree.File("a.bin", bin);
  std::string xbin = "XBIN\x1A" + std::string("\x02\x00\x01\x00\x10\x01", 6);
  for (int i = 0; i < 16; ++i)
    xbin += {static_cast<char>(i * 4), 21, 63};
  xbin += "x\x1Fy\x2E";
  tree.File("b.xb", xbin);
  tree.File("c.txt", "plain words");
  {
    Program p(tree, {.viewer = kCanvas});
    Frame view;
    p.Press({kEsc, kEnter});
    Shown(p, view).Press({kEsc, kEsc});
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(view.RowText(0).substr(0, 12), "012345678901");
    EXPECT_EQ(view.RowText(1).substr(0, 2), "01");  // 160 cells a row: row 1 starts again
    EXPECT_EQ(view.AttrAt(0, 1), 0x41);
    EXPECT_EQ(view.rgb[3], Packed(platform::kVgaPalette[4]));
  }
  {
    Program p(tree, {.viewer = kCanvas});
    Frame view;
    p.Press({kEsc, kDown, kEnter});
    Shown(p, view).Press({kEsc, kEsc});
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(view.RowText(0).substr(0, 3), "xy ");
    // Entry 15 is (60, 21, 63) in 6 bits: 8 bits as the DAC shows them.
    const auto dac = [](uint32_t v) { return v << 2 | v >> 4; };
    EXPECT_EQ(view.rgb[0], dac(60) << 16 | dac(21) << 8 | dac(63));
    EXPECT_EQ(view.rgb[1], dac(4) << 16 | dac(21) << 8 | dac(63));
    EXPECT_EQ(view.rgb[3], dac(8) << 16 | dac(21) << 8 | dac(63));
  }
  for (const bool yes : {false, true}) {
    Program p(tree, {.viewer = kCanvas});
    Frame list, question, view, after;
    p.Press({kEsc, kDown, kDown}).Capture(list).Press(kEnter).Capture(question);
    p.Press(KeyWordForChar(yes ? 'y' : 'n'));
    if (yes) Shown(p, view).Press(kEsc);
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_NE(question.RowText(19).find("View C:\\C.TXT anyway (Y/N)?"), std::string::npos);
    if (yes) {
      EXPECT_EQ(view.RowText(0).substr(0, 12), "plain words ");
      EXPECT_NE(view.pagePlace.page, nullptr);
    }
    EXPECT_EQ(after.cells, list.cells);
  }
}

// Space and Backspace show the next and previous file in the view's place, the list following;
// without --canvas a BIN file is asked about and its bytes reach the console as they are.
TEST(CanvasView, SpaceShowsTheNextFileAndWithoutCanvasNothingChanges) {
  TempTree tree;
  tree.File("a.ans", testsupport::Tagged("\x1b[0mfirst", testsupport::RecordOf(1, 1, 80)));
  tree.File("b.ans", "\x1b[0msecond");
  {
    Program p(tree, {.viewer = kCanvas});
    Frame first, second, back, list;
    p.Press({kEsc, kEnter});
    Shown(p, first).Press(kSpace);
    Shown(p, second).Press(kBackspace);
    Shown(p, back).Press(kEsc);
    p.Capture(list).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(first.RowText(0).substr(0, 6), "first ");
    EXPECT_EQ(second.RowText(0).substr(0, 7), "second ");
    EXPECT_EQ(back.RowText(0).substr(0, 6), "first ");
    EXPECT_EQ(list.AttrAt(4, 20), 0x70);  // the highlight on a.ans
  }
  tree.File("c.bin", "AB");
  Program p(tree);
  Frame question;
  p.Press({kEsc, kDown, kDown, kEnter}).Capture(question).Press({KeyWordForChar('n'), kEsc});
  EXPECT_EQ(p.Run(), 0);
  EXPECT_NE(question.RowText(19).find("(Y/N)?"), std::string::npos);
}

}  // namespace
}  // namespace app
