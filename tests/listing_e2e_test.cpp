// SPDX-License-Identifier: MIT
// End-to-end test of the real program in tmux with the list's long names and SAUCE titles
// turned on by the options file: the names as the folder has them (UTF-8 through code page
// 437, a control byte never reaching the terminal), the folder's own path in the header, a
// title and author in place of a date, a picture viewed and the list back as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_in_pane.h"
#include "tests/support/sauce_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::kTrueColour;

class ListingEndToEnd : public testsupport::ProgramInPane {};

TEST_F(ListingEndToEnd, TheOptionsFileTurnsOnLongNamesAndTitlesAndAPictureIsViewedAndLeft) {
  platform::testing::TempTree tree;
  tree.Directory("config");
  tree.Directory("config/termshow");
  tree.File("config/termshow/options", "# a collector's settings\n--long-names\n--titles\n");
  tree.Directory("Art Packs 1996");
  const std::string pack = "Art Packs 1996/";
  tree.File(pack + "zO-TheDefinitiveChickDrawingTutorial.ans",
            "\x1b[2J\x1b[H\x1b[1;33mCHICKEN\x1b[0m\x1a" +
                testsupport::SauceRecordBytes({.title = "Chick Drawing Tutorial", .author = "zO"}));
  tree.File(pack + "caf\xc3\xa9 \xe2\x96\x88.ans", "\x1b[0m");
  tree.File(pack + "bell\x07\x1b[31m.ans", "\x1b[0m");

  Start({.environment = std::string(kTrueColour) + " XDG_CONFIG_HOME=" + tree.Path("config"),
         .directory = tree.Path("Art Packs 1996")});
  const std::string list = Settled();
  const std::string text = Text();
  EXPECT_NE(text.find("zO-TheDefinitiveChickDrawingTutorial.ans"), std::string::npos) << text;
  EXPECT_NE(text.find("Chick Drawing Tutorial zO"), std::string::npos) << text;
  EXPECT_NE(text.find("caf\xc3\xa9 \xe2\x96\x88.ans"), std::string::npos) << text;
  // The bell and the escape are question marks; the rest of the name stays text.
  EXPECT_NE(text.find("bell??[31m.ans"), std::string::npos) << text;
  EXPECT_NE(text.find("Art Packs 1996\\*.*"), std::string::npos) << text;
  EXPECT_EQ(text.find("ZO-THE~1"), std::string::npos);
  EXPECT_EQ(text.find("zo-the~1"), std::string::npos);

  // The chick is the last entry (DOS order: BELL_~1, CAF~1, ZO-THE~1, after ".." first).
  PressAndSettle("End");
  const std::string chosen = Settled();
  const std::string picture = PressAndSettle("Enter");
  EXPECT_EQ(Text().rfind("CHICKEN", 0), 0u) << Text();
  PressAndSettle("Space");
  EXPECT_EQ(WaitToLookLike(chosen), "");
  EndWithEsc();
  EXPECT_NE(list, chosen);
}

}  // namespace
