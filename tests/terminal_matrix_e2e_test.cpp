// SPDX-License-Identifier: MIT
// The same short session (the title, the list, a view, back, Esc) on every kind of terminal
// the program's users have: for each TERM (and COLORTERM) tmux is told the program runs on,
// the colours tmux shows are checked against the VGA palette at that terminal's depth: exact
// at 24 bits, the nearest of the 256-colour palette, the 16 ANSI colours, 8 colours with bold
// for the bright foregrounds, and the monochrome attributes on a terminal without colour.
// A terminal that cannot address the cursor gets one line on standard error and exit code 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/support/pane_cells.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::PaneCell;
using testsupport::PaneCells;
using testsupport::ParseCapture;
using testsupport::ScriptedRun;
using testsupport::Until;

// How tmux shows one PC colour as a foreground and as a background at one depth, and whether
// the terminal shows it bold.
struct Shown {
  std::string foreground;
  std::string background;
  bool bold = false;
};

struct Terminal {
  const char* environment;
  // light grey, black, light green, white, yellow, blue
  Shown grey, black, green, white, yellow, blue;
  bool monochrome = false;
  // Whether its terminfo entry has an alternate screen, which keeps the shell's lines; the
  // program clears the screen at the end where it has none.
  bool alternateScreen = true;
};

const Terminal kTerminals[] = {
    {"TERM=xterm-256color COLORTERM=truecolor",
     {"38;2;170;170;170", "48;2;170;170;170"},
     {"38;2;0;0;0", "48;2;0;0;0"},
     {"38;2;85;255;85", "48;2;85;255;85"},
     {"38;2;255;255;255", "48;2;255;255;255"},
     {"38;2;255;255;85", "48;2;255;255;85"},
     {"38;2;0;0;170", "48;2;0;0;170"}},
    {"TERM=xterm-256color",
     {"38;5;248", "48;5;248"},
     {"38;5;16", "48;5;16"},
     {"38;5;83", "48;5;83"},
     {"38;5;231", "48;5;231"},
     {"38;5;227", "48;5;227"},
     {"38;5;19", "48;5;19"}},
    {"TERM=tmux-256color",
     {"38;5;248", "48;5;248"},
     {"38;5;16", "48;5;16"},
     {"38;5;83", "48;5;83"},
     {"38;5;231", "48;5;231"},
     {"38;5;227", "48;5;227"},
     {"38;5;19", "48;5;19"}},
    {"TERM=xterm",
     {"37", "47"},
     {"30", "40"},
     {"92", "102"},
     {"97", "107"},
     {"93", "103"},
     {"34", "44"}},
    {"TERM=screen",
     {"37", "47"},
     {"30", "40"},
     {"92", "102"},
     {"97", "107"},
     {"93", "103"},
     {"34", "44"}},
    {"TERM=linux",
     {"37", "47"},
     {"30", "40"},
     {"32", "42", true},
     {"37", "47", true},
     {"33", "43", true},
     {"34", "44"},
     false,
     false},
    {"TERM=vt100", {}, {}, {}, {}, {}, {}, true, false},
};

class TerminalMatrix : public testsupport::ProgramInPane,
                       public ::testing::WithParamInterface<Terminal> {
 protected:
  void SetUp() override {
    ProgramInPane::SetUp();
    tree_.File("hello.ans", "\x1b[2J\x1b[H\x1b[1;33;44mHELLO\x1b[0m picture");
  }

  // Waits for text, then answers the screen as tmux shows it (a capture with escapes).
  std::string WaitFor(const std::string& text) {
    EXPECT_TRUE(tmux_->WaitForText(text)) << tmux_->Capture();
    return tmux_->Capture(true);
  }

  // A cell shows a PC colour pair as this terminal should.
  void ExpectColours(const PaneCell& cell, const Shown& foreground, const Shown& background,
                     const std::string& what) {
    SCOPED_TRACE(what);
    if (GetParam().monochrome) {
      EXPECT_EQ(cell.foreground, "default");
      EXPECT_EQ(cell.background, "default");
      return;
    }
    EXPECT_EQ(cell.background, background.background);
    if (!cell.Blank()) {
      EXPECT_EQ(cell.foreground, foreground.foreground);
      EXPECT_EQ(cell.bold, foreground.bold);
    }
  }

  platform::testing::TempTree tree_;
};

TEST_P(TerminalMatrix, TitleListViewBackAndEscShowTheRightColours) {
  const Terminal& t = GetParam();
  Start({.environment = t.environment, .directory = tree_.Root()}, Until::kRunning);

  // The title: the shade in light grey on black, "Press any key" in light green on black.
  PaneCells title = ParseCapture(WaitFor(" Press any key "));
  ASSERT_GE(title.size(), 25u);
  EXPECT_EQ(title[0][0].glyph, "\xe2\x96\x91");
  ExpectColours(title[0][0], t.grey, t.black, "the shade");
  ExpectColours(title[24][34], t.green, t.black, "Press any key");
  if (t.monochrome) {
    EXPECT_TRUE(title[24][34].bold);  // bright on a monochrome screen
    EXPECT_FALSE(title[0][0].bold);
  }

  // The list: a white border, the highlight black on light grey, a plain line grey on black.
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  const std::string listScreen = WaitFor("\xe2\x95\x92");
  const std::string listSeen = tmux_->Settled();  // every cell, as the watching client has it
  PaneCells list = ParseCapture(listScreen);
  ASSERT_GE(list.size(), 7u);
  ExpectColours(list[3][18], t.white, t.black, "the border");
  ExpectColours(list[5][21], t.black, t.grey, "the highlighted file");
  ExpectColours(list[4][21], t.white, t.black, "the .. directory");
  if (t.monochrome) {
    EXPECT_TRUE(list[5][21].reverse);
  }

  // The view, then back to the same list.
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  PaneCells picture = ParseCapture(WaitFor("HELLO picture"));
  ExpectColours(picture[0][0], t.yellow, t.blue, "the picture's yellow on blue");
  ASSERT_TRUE(tmux_->SendKey("a"));
  // Every cell as the watching client shows it: black is not the same colour at every depth.
  EXPECT_EQ(WaitToLookLike(listSeen), "");

  EndWithEsc(t.alternateScreen);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalMatrix, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<Terminal>& param) {
                           std::string name;
                           for (const char* c = param.param.environment; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

// A terminal that cannot address the cursor: one clear line on standard error between the
// shell's lines, exit code 1, and the terminal as it was.
using TerminalWithoutCursorAddressing = testsupport::ProgramInPane;

TEST_F(TerminalWithoutCursorAddressing, GetsOneLineOnStandardErrorAndExitCode1) {
  for (const char* term : {"TERM=dumb", "TERM=no-such-terminal-anywhere"}) {
    SCOPED_TRACE(term);
    Start({.environment = term}, Until::kRunning);
    EXPECT_EQ(run_->WaitForExit(), 1);
    ExpectTerminalGivenBack();
    // Between the script's two marker lines: the one line of the program.
    const std::string pane = tmux_->Capture();
    const size_t before = pane.find(ScriptedRun::kBeforeMarker);
    const size_t after = pane.find(ScriptedRun::kAfterMarker);
    ASSERT_NE(before, std::string::npos);
    ASSERT_NE(after, std::string::npos);
    const size_t from = pane.find('\n', before) + 1;
    const std::string between = pane.substr(from, after - from);
    EXPECT_EQ(between.rfind("termshow: ", 0), 0u) << between;
    EXPECT_EQ(between.find('\n'), between.size() - 1) << between;
  }
}

TEST_F(TerminalWithoutCursorAddressing, WithNoDescriptorLeftForTerminfoTheLineSaysSo) {
  // Under ulimit -n 6 the terminal and the wake-up pipe take the last descriptors: the
  // terminal's description cannot be read, which is the cause the line gives.
  Start({.program = "/bin/sh", .arguments = {"-c", "ulimit -n 6; exec \"$0\"", TERMSHOW_BINARY}},
        Until::kRunning);
  EXPECT_EQ(run_->WaitForExit(), 1);
  ExpectTerminalGivenBack();
  const std::vector<std::string> lines = testsupport::Lines(tmux_->Capture());
  const auto before = std::find(lines.begin(), lines.end(), ScriptedRun::kBeforeMarker);
  ASSERT_NE(before, lines.end());
  ASSERT_NE(before + 1, lines.end());
  EXPECT_EQ(before[1], "termshow: cannot read the terminal's description: Too many open files");
}

}  // namespace
