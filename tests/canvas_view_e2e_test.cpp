// SPDX-License-Identifier: MIT
// End-to-end tests of the real program in tmux with --canvas: a picture 160 columns wide (its
// SAUCE record says so) shown whole at 200x60, moved sideways and down at 80x25 and at 80x24
// (the terminal's own rows), its 24-bit colours exact, and the list back as it was. Pane rows and
// columns are 0-based.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process_facts.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/run_program.h"
#include "tests/support/sauce_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::Cleared;
using testsupport::kTrueColour;
using testsupport::Lines;
using testsupport::PollUntil;

// 40 rows of 160 cells without line ends, the page's width from the record: row r holds
// 'A' + (r + c) % 26 at column c; its first cell has the 24-bit foreground (r, 100, 200).
std::string WidePicture() {
  std::string data = "\x1b[0m";
  for (int r = 0; r < 40; ++r) {
    data += "\x1b[38;2;" + std::to_string(r) + ";100;200m";
    for (int c = 0; c < 160; ++c)
      data += static_cast<char>('A' + (r + c) % 26);
  }
  return testsupport::Tagged(data, testsupport::RecordOf(sauce::kCharacter, sauce::kAnsi, 160));
}

// What the pane's row shows of the page from row top and column left, columns wide: the
// page's cells, blanks beyond it.
std::string PageRow(int row, int left, int columns) {
  std::string text;
  for (int c = left; c < left + columns; ++c)
    text += row < 40 && c < 160 ? static_cast<char>('A' + (row + c) % 26) : ' ';
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

class CanvasViewInPane : public testsupport::ProgramInPane {
 protected:
  // Whether the pane shows the page from (top, left) on its rows, within 5 seconds.
  bool ShowsPage(int top, int left, int columns, int rows) {
    return PollUntil(
        [&] {
          const std::vector<std::string> lines = Lines(Text());
          if (lines.size() < size_t(rows)) return false;
          for (int r = 0; r < rows; ++r) {
            std::string line = lines[size_t(r)];
            while (!line.empty() && line.back() == ' ')
              line.pop_back();
            if (line != PageRow(top + r, left, columns)) return false;
          }
          return true;
        },
        5000);
  }
};

TEST_F(CanvasViewInPane, At200x60AllOf160ColumnsAreSeenInTheirOwnColoursAndTheListComesBack) {
  platform::testing::TempTree tree;
  tree.File("wide.ans", WidePicture());
  Start({.columns = 200,
         .rows = 60,
         .environment = kTrueColour,
         .directory = tree.Root(),
         .arguments = {"--canvas"}});
  ASSERT_TRUE(tmux_->Watch(200, 60));
  const std::string list = tmux_->SeenSettled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  EXPECT_TRUE(ShowsPage(0, 0, 200, 60)) << Text();
  // The first cell of row 7 in its own colour, exactly.
  const std::string look = tmux_->Capture(true);
  EXPECT_NE(look.find("38;2;7;100;200m"), std::string::npos);
  // Nothing to move to: the page is within the terminal.
  ASSERT_TRUE(tmux_->SendKey("Right"));
  ASSERT_TRUE(tmux_->SendKey("Down"));
  EXPECT_TRUE(ShowsPage(0, 0, 200, 60)) << Text();
  ASSERT_FALSE(testsupport::ProcessEnded(pid_));
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
  EndWithEsc();
}

TEST_F(CanvasViewInPane, At80x25RightAndLeftMoveSidewaysAndTheListsKeysDown) {
  platform::testing::TempTree tree;
  tree.File("wide.ans", WidePicture());
  Start({.environment = kTrueColour, .directory = tree.Root(), .arguments = {"--canvas"}});
  ASSERT_TRUE(tmux_->Watch(80, 25));
  const std::string list = tmux_->SeenSettled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  EXPECT_TRUE(ShowsPage(0, 0, 80, 25)) << Text();
  const struct {
    const char* key;
    int top;
    int left;
  } moves[] = {{"Right", 0, 1},     {"Right", 0, 2},   {"Left", 0, 1},  {"Down", 1, 1},
               {"End", 15, 1},      {"Up", 14, 1},     {"Home", 0, 1},  {"PageDown", 15, 1},
               {"C-Right", 15, 80}, {"C-Left", 15, 0}, {"C-f", 15, 80}, {"Left", 15, 79},
               {"C-a", 15, 0}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.key);
    ASSERT_TRUE(tmux_->SendKey(move.key));
    EXPECT_TRUE(ShowsPage(move.top, move.left, 80, 25)) << Text();
  }
  // To the page's right edge: columns 80 to 159.
  for (int i = 0; i < 90; ++i)
    ASSERT_TRUE(tmux_->SendKey("Right"));
  EXPECT_TRUE(ShowsPage(15, 80, 80, 25)) << Text();
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
  EndWithEsc();
}

// At 80x24, the size most terminals open at, the view has the terminal's 24 rows: its end is
// the page's row 16, one further down than at 80x25. (The title's last row, "Press any key",
// is out of sight there: the title is left by its first rows.)
TEST_F(CanvasViewInPane, At80x24TheViewUsesTheTerminalsRowsAndTheListComesBack) {
  platform::testing::TempTree tree;
  tree.File("wide.ans", WidePicture());
  Start({.columns = 80,
         .rows = 24,
         .environment = kTrueColour,
         .directory = tree.Root(),
         .arguments = {"--canvas"}},
        testsupport::Until::kRunning);
  ASSERT_TRUE(tmux_->Watch(80, 24));
  ASSERT_TRUE(tmux_->WaitForText("ANSI file viewer")) << Text();
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  ASSERT_TRUE(tmux_->WaitForText("wide.ans")) << Text();
  const std::string list = tmux_->SeenSettled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  EXPECT_TRUE(ShowsPage(0, 0, 80, 24)) << Text();
  const struct {
    const char* key;
    int top;
    int left;
  } moves[] = {{"Down", 1, 0}, {"End", 16, 0}, {"Right", 16, 1}, {"PageUp", 0, 1}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.key);
    ASSERT_TRUE(tmux_->SendKey(move.key));
    EXPECT_TRUE(ShowsPage(move.top, move.left, 80, 24)) << Text();
  }
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
  EndWithEsc();
}

// A page whose bit 7 blinks (a BIN without a record) blinks as the screen does, by the program's
// own phases: the blinking word comes and goes beside a steady one, and no SGR 5 reaches the
// terminal, which the Linux console would show as a bright background.
TEST_F(CanvasViewInPane, BlinkingCellsOfAPageComeAndGoWithoutTheTerminalsBlink) {
  std::string cells;
  for (const char c : std::string("BLINK"))
    cells += std::string{c, '\x8E'};
  cells += std::string{' ', '\x07'};
  for (const char c : std::string("STEADY"))
    cells += std::string{c, '\x0E'};
  cells.resize(160 * 2, '\0');  // the rest of a row of 160 cells: blank and black
  platform::testing::TempTree tree;
  tree.File("blinks.bin", cells);
  Start({.directory = tree.Root(), .arguments = {"--canvas"}});
  ASSERT_TRUE(tmux_->Watch(80, 25));
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  const auto rowZero = [this] {
    const std::vector<std::string> lines = Lines(Text());
    return lines.empty() ? std::string() : lines[0];
  };
  for (const char* shown : {"BLINK STEADY", "      STEADY", "BLINK STEADY"}) {
    SCOPED_TRACE(shown);
    EXPECT_TRUE(PollUntil([&] { return rowZero().rfind(shown, 0) == 0; }, 5000)) << Text();
    EXPECT_EQ(tmux_->Capture(true).find("\x1b[5m"), std::string::npos);
  }
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  ASSERT_TRUE(tmux_->WaitForText("blinks.bin")) << Text();
  EndWithEsc();
}

}  // namespace
