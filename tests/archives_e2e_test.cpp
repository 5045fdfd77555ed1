// SPDX-License-Identifier: MIT
// End-to-end test of the real program in tmux with --archives: a zip in the list with its own
// marker, entered, a picture of it viewed as the same bytes from disk are (the pane compared
// with termshow-render's screen of them), the list back as it was, ".." out of the zip, libarchive
// loaded only then; and the program started in the zip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/archive_maker.h"
#include "tests/support/process_facts.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::kTrueColour;
using testsupport::Lines;

const std::string kPicture =
    "\x1b[2J\x1b[1;1H\x1b[1;33;44mFROM THE PACK\x1b[0m\r\n\x1b[32m\xdb\xdb\xb2\xb1\xb0 zipped";

class ArchivesInPane : public testsupport::ProgramInPane {
 protected:
  void SetUp() override {
    ProgramInPane::SetUp();
    tree.File("pack.zip", platform::testing::MakeArchive(
                              platform::testing::ArchiveKind::kZip,
                              {{"art/zO-TheDefinitiveChickDrawingTutorial.ans", kPicture}}));
    tree.File("same.bin", kPicture);  // the same bytes on disk, for termshow-render
  }
  platform::testing::TempTree tree;
};

TEST_F(ArchivesInPane, AZipIsEnteredAPictureOfItViewedAsFromDiskAndTheListComesBack) {
  Start({.environment = kTrueColour, .directory = tree.Root(), .arguments = {"--archives"}});
  // "..", pack.zip, same.bin: the highlight starts on same.bin; Up reaches the zip.
  const std::string first = Text();
  ASSERT_NE(first.find(" pack.zip         <arc>"), std::string::npos) << first;
  // libarchive is loaded when the first archive is read, not before.
  EXPECT_FALSE(testsupport::MapsFile(pid_, "libarchive.so"));
  PressAndSettle("Up");
  PressAndSettle("Enter");
  EXPECT_TRUE(testsupport::MapsFile(pid_, "libarchive.so"));
  const std::string inPack = Text();
  ASSERT_NE(inPack.find("\\PACK.ZIP\\*.*"), std::string::npos) << inPack;
  ASSERT_NE(inPack.find(" art              <dir>"), std::string::npos) << inPack;
  // The highlight starts on "..", the folder holding no file; Down reaches it.
  PressAndSettle("Down");
  PressAndSettle("Enter");
  const std::string inArt = Text();
  ASSERT_NE(inArt.find(" zo-the~1.ans"), std::string::npos) << inArt;
  const std::string listLook = Settled();

  // The picture as termshow-render draws the same bytes from disk.
  const testsupport::ProgramResult rendered = testsupport::RunProgram(
      TERMSHOW_RENDER_BINARY, {"--text", tree.Path("same.bin")}, tree.Root());
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  PressAndSettle("Enter");
  const std::vector<std::string> shown = Lines(Text());
  const std::vector<std::string> expected = Lines(rendered.out);
  ASSERT_GE(shown.size(), expected.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    std::string line = shown[row];
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, expected[row]) << "row " << row;
  }

  // Any key: the list exactly as it was; ".." twice: out of the folder and out of the zip.
  PressAndSettle("Space");
  EXPECT_EQ(WaitToLookLike(listLook), "");
  PressAndSettle("Home");
  PressAndSettle("Enter");  // in the zip, on ".." again
  PressAndSettle("Enter");
  const std::string out = Text();
  EXPECT_NE(out.find(" pack.zip         <arc>"), std::string::npos) << out;
  EXPECT_EQ(out.find("PACK.ZIP\\"), std::string::npos) << out;
  EndWithEsc();
}

TEST_F(ArchivesInPane, AZipGivenAsFileIsStartedIn) {
  Start({.environment = kTrueColour,
         .directory = tree.Root(),
         .arguments = {"--archives", "pack.zip"}});
  const std::string list = Text();
  EXPECT_NE(list.find("\\PACK.ZIP\\*.*"), std::string::npos) << list;
  EXPECT_NE(list.find(" art              <dir>"), std::string::npos) << list;
  EndWithEsc();
}

}  // namespace
