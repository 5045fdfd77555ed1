// SPDX-License-Identifier: MIT
// The harness's comparison of panes, tried on panes that differ only in cells an erase to the
// end of the row cleared: tmux's own capture leaves those cells out, so that comparing
// captures cannot tell an erase in black from one in blue; a watched pane (the fixture's
// way) is compared cell for cell and tells them apart. Pane coordinates are 0-based.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/pane_cells.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::Cleared;
using testsupport::LookDifference;
using testsupport::ParseCapture;
using testsupport::TmuxServer;

// A pane that shows "x", "AB" on yellow, then the rest of row 0 erased in the colour given
// (an SGR background: 40 black, 44 blue), and plain text on row 1.
std::unique_ptr<TmuxServer> ErasedIn(const std::string& background, bool watched) {
  auto tmux = std::make_unique<TmuxServer>(80, 25);
  if (!tmux->ok()) return nullptr;
  if (watched) tmux->WatchWhenCompared();
  if (!tmux->Run("printf 'x\\033[43mAB\\033[" + background +
                 "m\\033[K\\033[0m\\nrow one\\n'; exec sleep 100000") ||
      !tmux->WaitForText("row one"))
    return nullptr;
  return tmux;
}

class PaneLook : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxServer::Available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(PaneLook, TmuxsCaptureLeavesOutCellsAnEraseClearedInAColour) {
  // The blind spot the comparisons must not have: both captures say "xAB" and nothing of the
  // erased cells, black or blue.
  const auto black = ErasedIn("40", false);
  const auto blue = ErasedIn("44", false);
  ASSERT_TRUE(black && blue);
  const std::string capture = black->Capture(true);
  EXPECT_EQ(capture, blue->Capture(true));
  EXPECT_EQ(
      LookDifference(ParseCapture(capture), ParseCapture(blue->Capture(true)), Cleared::kAsBlack),
      "");
}

TEST_F(PaneLook, AWatchedPaneIsComparedCellForCellAndAnEraseInAWrongColourFails) {
  const auto black = ErasedIn("40", true);
  const auto blue = ErasedIn("44", true);
  ASSERT_TRUE(black && blue);
  const std::string expected = black->Settled();
  // The same pane looks like itself; the blue erase differs from column 3 of row 0 on.
  EXPECT_EQ(black->WaitToLookLike(expected), "");
  const std::string difference = blue->WaitToLookLike(expected, Cleared::kAsBlack, 1000);
  EXPECT_EQ(difference.rfind("row 0 column 3: ", 0), 0u) << difference;
  const testsupport::PaneCells seen = ParseCapture(blue->Settled());
  ASSERT_FALSE(seen.empty());
  ASSERT_GE(seen[0].size(), 80u);
  EXPECT_EQ(seen[0][79].background, "44");
  EXPECT_EQ(ParseCapture(expected)[0][79].background, "40");
}

}  // namespace
