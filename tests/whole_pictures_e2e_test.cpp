// SPDX-License-Identifier: MIT
// End-to-end tests of the real program in tmux showing whole pictures: iCE colours, which give
// attribute bit 7 a bright background instead of blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pane_cells.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::Cleared;
using testsupport::kTrueColour;
using testsupport::ParseCapture;
using testsupport::PollUntil;

class WholePictures : public testsupport::ProgramInPane {
 protected:
  // Starts the program with the arguments in the tree's folder and watches it.
  void StartInList(const platform::testing::TempTree& tree, std::vector<std::string> arguments) {
    Start({.environment = kTrueColour, .directory = tree.Root(), .arguments = arguments});
    ASSERT_TRUE(tmux_->Watch(80, 25));
  }
};

// A cell of attribute 0xC4 (red on red, bit 7 set): with --ice on it is red on bright red at
// 24 bits, its glyph seen through every blink phase; without, red on the same dark red shows
// no glyph at all.
TEST_F(WholePictures, IceOnShowsAttributeC4AsRedOnBrightRedNotBlinking) {
  platform::testing::TempTree tree;
  tree.File("ice.ans", "\x1b[2J\x1b[H\x1b[0;5;31;41mICE\x1b[0m");
  struct Case {
    std::vector<std::string> arguments;
    std::string background;
    bool glyphsSeen;  // in every look, else in none
  } cases[] = {
      {{"--ice", "on"}, "48;2;255;85;85", true},
      {{}, "48;2;170;0;0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphsSeen ? "ice" : "blink");
    StartInList(tree, c.arguments);
    const std::string list = tmux_->SeenSettled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    ASSERT_TRUE(PollUntil([&] { return tmux_->CaptureSeen() != list; }, 5000));
    // Looks at the cells now and then over more than four blink phases.
    int looks = 0, seen = 0;
    PollUntil(
        [&] {
          const testsupport::PaneCells cells = ParseCapture(tmux_->CaptureSeen());
          if (cells.empty() || cells[0].size() < 3) return false;
          ++looks;
          for (int column = 0; column < 3; ++column) {
            const testsupport::PaneCell& cell = cells[0][size_t(column)];
            EXPECT_EQ(cell.background, c.background) << "column " << column;
            EXPECT_FALSE(cell.blink) << "column " << column;
            if (cell.Blank()) continue;
            ++seen;
            EXPECT_EQ(cell.glyph, std::string(1, "ICE"[column]));
            EXPECT_EQ(cell.foreground, "38;2;170;0;0") << "column " << column;
          }
          return false;
        },
        1200);
    EXPECT_GE(looks, 5);
    EXPECT_EQ(seen, c.glyphsSeen ? 3 * looks : 0);
    ASSERT_TRUE(tmux_->SendKey("a"));
    EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
    EndWithEsc();
  }
}

}  // namespace
