// SPDX-License-Identifier: MIT
// End-to-end sessions of the real program in tmux, as a person uses it: the title, the framed
// list of a directory, moving into directories and back, viewing files over the list and
// coming back to it exactly, the question for files without an escape start, standard output
// redirected, and the ways it ends. Each session runs in a temporary tree of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_reader.h"
#include "tests/support/pane_cells.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Cleared;
using testsupport::kTopLeft;
using testsupport::kTrueColour;
using testsupport::Lines;
using testsupport::LookDifference;
using testsupport::PaneCells;
using testsupport::ParseCapture;
using testsupport::PollUntil;
using testsupport::ReadFile;
using testsupport::RowEnd;
using testsupport::Until;

constexpr const char* kBottomLeft = "\xe2\x95\x98";  // character 0xD4
constexpr const char* kVertical = "\xe2\x94\x82";    // character 0xB3
constexpr const char* k256Colours = "TERM=xterm-256color";

// A temporary tree whose own name is a DOS name ("ts" and six letters and digits), so that
// the list shows its path as it is.
class Tree : public platform::testing::TempTree {
 public:
  Tree() : TempTree("ts") {}
  // The DOS form of the root: C: followed by its upper-cased path.
  std::string DosRoot() const {
    std::string dos = "C:";
    for (char c : Root())
      dos += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
    return dos;
  }
};

// The sessions compare screens as a watching client shows them, every cell in the colours a
// person sees, cells an erase cleared included: a list that comes back must come back exactly
// as it was, in every cell's colours.
class Session : public testsupport::ProgramInPane {
 protected:
  // Starts the program in the tree and leaves the title screen for the list.
  void StartInList(const Tree& tree, int rows = 25, const std::string& environment = kTrueColour,
                   const std::string& output = "", const std::string& program = TERMSHOW_BINARY) {
    Start({.rows = rows,
           .environment = environment,
           .directory = tree.Root(),
           .outputFile = output,
           .program = program});
    ASSERT_TRUE(tmux_->Watch(80, rows));
  }

  // The screen as the watching client shows it, once it stays the same.
  std::string Settled() { return tmux_->SeenSettled(); }

  // Starts, as StartInList does, a shell script written into the tree that runs the program.
  void StartScriptInList(const Tree& tree, const std::string& script) {
    tree.File("run-it", "#!/bin/sh\n" + script, 0700);
    StartInList(tree, 25, kTrueColour, "", tree.Path("run-it"));
  }

  std::string WaitToLookLike(const std::string& screen) {
    return ProgramInPane::WaitToLookLike(screen, Cleared::kAsSeen);
  }
};

// A tree that shows every kind of line: a directory, ".." in it, an ANSI file, a text file.
void FillTree(const Tree& tree) {
  tree.Directory("art");
  tree.File("art/inside.ans", "\x1b[0minside");
  tree.File("hello.ans",
            "\x1b[2J\x1b[H\x1b[1;33;44mHELLO\x1b[0m from the picture\x1b[10;30HMIDDLE");
  tree.File("notes.txt", "just words, no escape");
}

TEST_F(Session, TheListShowsTheDirectoryFramedWithItsMaskAndTheHighlightOnTheFirstFile) {
  for (int rows : {25, 40}) {
    for (const char* environment : {kTrueColour, k256Colours}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, " + environment);
      Tree tree;
      FillTree(tree);
      StartInList(tree, rows, environment);
      Settled();
      const std::vector<std::string> lines = Lines(Text());
      ASSERT_GE(lines.size(), 9u);
      // Frame from column 19 to 60, the interior 40 wide, one line per entry, sorted by name.
      EXPECT_EQ(lines[3].find(kTopLeft), 18u) << lines[3];
      EXPECT_NE(lines[3].find(std::string(" ").append(tree.DosRoot()) + "\\*.* "),
                std::string::npos)
          << lines[3];
      EXPECT_NE(lines[4].find(kVertical + std::string(" ..               <dir> ")),
                std::string::npos)
          << lines[4];
      EXPECT_NE(lines[5].find(kVertical + std::string(" art              <dir> ")),
                std::string::npos)
          << lines[5];
      const std::string size = std::to_string(ReadFile(tree.Path("hello.ans")).size());
      EXPECT_NE(lines[6].find(" hello.ans    " + std::string(9 - size.size(), ' ') + size + " "),
                std::string::npos)
          << lines[6];
      EXPECT_NE(lines[7].find(" notes.txt           21 "), std::string::npos) << lines[7];
      EXPECT_EQ(lines[8].find(kBottomLeft), 18u) << lines[8];
      // The highlight: black on light grey over the first file's whole line.
      const std::vector<std::string> coloured = Lines(tmux_->Capture(true));
      const std::string grey = environment == kTrueColour ? "48;2;170;170;170" : "48;5;248";
      EXPECT_NE(coloured[6].find(grey), std::string::npos) << coloured[6];
      EXPECT_EQ(coloured[7].find(grey), std::string::npos) << coloured[7];
      EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "0");
      EndWithEsc();
    }
  }
}

TEST_F(Session, EnterGoesIntoADirectoryAndDotDotComesBack) {
  Tree tree;
  FillTree(tree);
  StartInList(tree);
  PressAndSettle("Up");
  std::string inside = PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText(tree.DosRoot() + "\\ART\\*.*")) << Text();
  EXPECT_NE(Text().find(" inside.ans "), std::string::npos) << Text();
  EXPECT_NE(Text().find(" ..               <dir> "), std::string::npos) << Text();
  PressAndSettle("Up");
  PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText(std::string(" ").append(tree.DosRoot()) + "\\*.* ")) << Text();
  EXPECT_NE(Text().find(" notes.txt "), std::string::npos);
  EndWithEsc();
}

TEST_F(Session, GivenADirectoryTheListStartsThereAsIfStartedThere) {
  Tree tree;
  FillTree(tree);
  tree.File("art/zebra.ans", "\x1b[0mzebra");
  Start({.directory = tree.Path("art")});
  const std::string startedThere = Settled();
  EndWithEsc();
  for (const std::string& given : {tree.Path("art"), std::string("art"), std::string("art/")}) {
    SCOPED_TRACE(given);
    Start({.directory = tree.Root(), .arguments = {given}});
    ASSERT_TRUE(tmux_->WaitForText(tree.DosRoot() + "\\ART\\*.*")) << Text();
    EXPECT_EQ(WaitToLookLike(startedThere), "");
    EndWithEsc();
  }
}

TEST_F(Session, GivenAFileTheListStartsInItsDirectoryOnTheFile) {
  Tree tree;
  FillTree(tree);
  for (int i = 0; i < 30; ++i)
    tree.File("art/f" + std::to_string(100 + i) + ".ans", "\x1b[0m");
  tree.File("art/zebra.ans", "\x1b[2J\x1b[HZEBRA STRIPES");
  Start({.directory = tree.Root(), .arguments = {"art/zebra.ans"}});
  ASSERT_TRUE(tmux_->WaitForText(tree.DosRoot() + "\\ART\\*.*")) << Text();
  // The file is the last entry, beyond the first page of the list, and highlighted.
  const std::string list = Settled();
  const std::vector<std::string> lines = Lines(Text());
  const std::vector<std::string> coloured = Lines(tmux_->Capture(true));
  int highlighted = 0;
  for (size_t row = 4; row + 1 < coloured.size(); ++row) {
    if (coloured[row].find("48;2;170;170;170") == std::string::npos) continue;
    ++highlighted;
    EXPECT_NE(lines[row].find(" zebra.ans "), std::string::npos) << lines[row];
  }
  EXPECT_EQ(highlighted, 1) << Text();
  PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText("ZEBRA STRIPES")) << Text();
  PressAndSettle("a");
  EXPECT_EQ(WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Session, APathThatCannotBeUsedIsOneLineAndExitCode2WithTheTerminalUntouched) {
  Tree tree;
  FillTree(tree);
  tree.Fifo("fifo");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"missing.ans", "termshow: missing.ans: No such file or directory"},
      {"hello.ans/x", "termshow: hello.ans/x: Not a directory"},
      {"fifo", "termshow: fifo: not a directory or a regular file"},
  };
  for (const auto& [path, line] : cases) {
    SCOPED_TRACE(path);
    Start({.directory = tree.Root(), .arguments = {path}}, Until::kRunning);
    EXPECT_EQ(run_->WaitForExit(), 2);
    ExpectTerminalGivenBack();
    // Nothing but the line came between the shell's lines before and after the program.
    const std::vector<std::string> shown = Lines(Text());
    ASSERT_GE(shown.size(), 3u) << Text();
    EXPECT_EQ(shown[0], testsupport::ScriptedRun::kBeforeMarker);
    EXPECT_EQ(shown[1], line);
    EXPECT_EQ(shown[2], testsupport::ScriptedRun::kAfterMarker);
  }
}

TEST_F(Session, AnAnsiFileIsPaintedAndAnyKeyBringsTheListBackExactly) {
  Tree tree;
  FillTree(tree);
  StartInList(tree);
  const std::string list = Settled();
  PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText("HELLO from the picture")) << Text();
  const std::vector<std::string> picture = Lines(Text());
  EXPECT_EQ(picture[0].rfind("HELLO from the picture", 0), 0u) << picture[0];
  EXPECT_EQ(picture[9].find("MIDDLE"), 29u) << picture[9];
  EXPECT_EQ(Text().find(kTopLeft), std::string::npos);
  EXPECT_NE(tmux_->Capture(true).find("38;2;255;255;85"), std::string::npos);  // yellow
  // Any key: the list exactly as it was, and the key does not move the highlight.
  PressAndSettle("Down");
  EXPECT_EQ(WaitToLookLike(list), "");
  EndWithEsc();
}

// A picture that clears the screen in blue and a row of it in green: the terminal is told to
// erase them (it has background colour erase), and every cell shows the colour it was erased
// in, as it does once the list is drawn over them again in black.
TEST_F(Session, CellsErasedInAColourShowThatColour) {
  Tree tree;
  tree.File("blue.ans", "\x1b[44m\x1b[2J\x1b[12;38HBLUE\x1b[5;1H\x1b[42m\x1b[K");
  StartInList(tree);
  const std::string list = Settled();
  const std::string sent = tree.Path("sent");
  ASSERT_TRUE(tmux_->PipeOutputTo(sent));
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  ASSERT_TRUE(tmux_->WaitForText("BLUE")) << Text();
  const PaneCells picture = ParseCapture(Settled(), 80, RowEnd::kDefaultBlanks);
  ASSERT_GE(picture.size(), 25u);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const bool word = r == 11 && c >= 37 && c < 41;
      EXPECT_EQ(picture[size_t(r)][size_t(c)].background, r == 4 ? "48;2;0;170;0" : "48;2;0;0;170")
          << "row " << r << " column " << c;
      EXPECT_EQ(picture[size_t(r)][size_t(c)].Blank(), !word) << "row " << r << " column " << c;
    }
  }
  ASSERT_TRUE(PollUntil([&] { return ReadFile(sent).find("\x1b[J") != std::string::npos; }, 5000))
      << "the picture was not drawn with an erase";
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Session, AFileWithoutEscapeAsksAndOnlyYShowsIt) {
  Tree tree;
  FillTree(tree);
  StartInList(tree);
  const std::string list = Settled();
  PressAndSettle("Down");
  const std::string onNotes = Settled();
  PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText("ANSI not detected!, View " + tree.DosRoot() + "\\NOTES.TXT"))
      << Text();
  PressQuietly("x");  // ignored
  EXPECT_NE(Text().find("anyway (Y/N)?"), std::string::npos);
  PressAndSettle("n");
  EXPECT_EQ(WaitToLookLike(onNotes), "");
  PressAndSettle("Enter");
  ASSERT_TRUE(tmux_->WaitForText("anyway (Y/N)?")) << Text();
  PressAndSettle("Y");
  ASSERT_TRUE(tmux_->WaitForText("just words, no escape")) << Text();
  PressAndSettle("q");
  EXPECT_EQ(WaitToLookLike(onNotes), "");
  EXPECT_NE(LookDifference(ParseCapture(list, 80, RowEnd::kDefaultBlanks),
                           ParseCapture(onNotes, 80, RowEnd::kDefaultBlanks), Cleared::kAsSeen),
            "");
  EndWithEsc();
}

TEST_F(Session, RedirectedStandardOutputGetsTheFileUnchangedAndTheScreenStillWorks) {
  Tree tree;
  FillTree(tree);
  const std::string out = tree.Path("out.bin");
  StartInList(tree, 25, kTrueColour, out);
  PressQuietly("Enter");  // hello.ans: its bytes go to the file, not to the screen
  PressQuietly("a");
  ASSERT_TRUE(tmux_->WaitForText(" hello.ans ")) << Text();
  EXPECT_EQ(Text().find("HELLO"), std::string::npos);
  EndWithEsc();
  EXPECT_EQ(ReadFile(tree.Path("out.bin")), ReadFile(tree.Path("hello.ans")));
}

TEST_F(Session, StandardOutputToAClosedPipeOrAFullDiskDoesNotStopTheProgram) {
  for (const char* output : {"| :", "> /dev/full"}) {
    SCOPED_TRACE(output);
    Tree tree;
    FillTree(tree);
    // The program with its standard output going nowhere; the script ends with its exit
    // status.
    const std::string status = tree.Path("status");
    std::ostringstream script;
    script << "{ '" << TERMSHOW_BINARY << "'; echo $? > '" << status << "'; } " << output
           << "\nexit $(cat '" << status << "')\n";
    StartScriptInList(tree, script.str());
    const std::string list = Settled();
    PressQuietly("Enter");  // the copy stops at the first short write
    PressQuietly("a");
    EXPECT_EQ(WaitToLookLike(list), "");
    PressAndSettle("Down");
    PressAndSettle("Enter");  // the question, then the file, written nowhere
    ASSERT_TRUE(tmux_->WaitForText("anyway (Y/N)?")) << Text();
    PressQuietly("y");
    PressAndSettle("a");
    ASSERT_TRUE(tmux_->WaitForText(" notes.txt ")) << Text();
    EndWithEsc();
  }
}

TEST_F(Session, HeldByAPipeThatIsNotReadItStillShowsANewSizeAndGoesOnOnceItIsRead) {
  Tree tree;
  // More than a pipe holds, so that the copy waits for the reader.
  tree.File("big.ans", "\x1b[0m" + std::string(1 << 20, 'x'));
  const std::string release = tree.Path("release");
  const std::string drained = tree.Path("drained");
  // The reader starts reading at the word release, and says when it has had the whole file.
  std::ostringstream script;
  script << "'" << TERMSHOW_BINARY << "' | { while [ ! -e '" << release
         << "' ]; do sleep 0.05; done; head -c " << (1 << 20) + 4 << " > /dev/null; : > '"
         << drained << "'; cat > /dev/null; }\n";
  StartScriptInList(tree, script.str());
  const std::string list = Settled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  usleep(300 * 1000);  // the copy now waits for the pipe
  ASSERT_TRUE(tmux_->Resize(60, 20));
  EXPECT_TRUE(tmux_->WaitForText("80x25")) << Text();
  ASSERT_TRUE(tmux_->Resize(80, 25));
  EXPECT_EQ(WaitToLookLike(list), "");
  // Once the pipe is read the copy ends, and the key waited for brings the list back.
  std::ofstream(release).close();
  ASSERT_TRUE(PollUntil([&] { return fs::exists(drained); }, 10000));
  PressQuietly("a");
  EXPECT_EQ(WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Session, EveryCorpusFileIsViewedAndTheListComesBack) {
  const fs::path corpus = TERMSHOW_CORPUS_DIR;
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  Tree tree;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), tree.Path(entry.path().filename().string()));
    ++files;
  }
  StartInList(tree);
  for (size_t i = 0; i < files; ++i) {
    SCOPED_TRACE(i);
    const std::string list = Settled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    // A file without an escape start asks first; any key then ends the viewing.
    PollUntil([&] { return tmux_->CaptureSeen() != list; }, 5000);
    if (Text().find("anyway (Y/N)?") != std::string::npos) {
      ASSERT_TRUE(tmux_->SendKey("y"));
    }
    Settled();
    ASSERT_TRUE(tmux_->SendKey("a"));
    ASSERT_EQ(WaitToLookLike(list), "") << "the list did not come back after file " << i << "\n"
                                        << Text();
    PressAndSettle("Down");
  }
  EndWithEsc();
}

TEST_F(Session, AnEmptyRootAndAFullDirectoryEndTheProgramWithCode1AndSaySoAfterTheScreen) {
  // C: is rooted at the starting folder when its DOS form is too long: an empty one is an
  // empty root, which ends the program after the tone. A directory with more entries than
  // the list can hold ends it the same way. Either is a failure, said once the shell has its
  // screen back.
  Tree tree;
  const std::string deep = tree.Path(tree.Chain("", "deepdeep", 8));
  Tree full;
  for (int i = 0; i < 1100; ++i)
    full.File(std::string("f").append(std::to_string(10000 + i)), "");
  // The full directory is seen from C: at "/", by its path in upper case.
  std::string fullDos = "C:" + full.Root() + "\\";
  std::replace(fullDos.begin(), fullDos.end(), '/', '\\');
  for (char& c : fullDos)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::pair<std::string, std::string> cases[] = {
      {deep, "termshow: " + deep + " (C:\\): it holds nothing to list"},
      {full.Root(), "termshow: " + full.Root() + " (" + fullDos +
                        "): it holds more entries than the 1055 the list can hold"},
  };
  for (const auto& [directory, line] : cases) {
    SCOPED_TRACE(directory);
    Start({.columns = 200, .directory = directory}, Until::kTitle);
    ASSERT_TRUE(tmux_->SendKey("Escape"));
    EXPECT_EQ(run_->WaitForExit(), 1);
    ExpectTerminalGivenBack();
    const std::vector<std::string> lines = testsupport::Lines(Text());
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << Text();
  }
}

}  // namespace
