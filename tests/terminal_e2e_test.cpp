// SPDX-License-Identifier: MIT
// End-to-end tests of the real program on a terminal: tmux runs it in a window of a fixed
// size; the tests read the pane (text and attributes), type keys, send signals, and compare
// the terminal settings before and after the run. They are skipped where tmux is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_facts.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::kPressAnyKey;
using testsupport::kShade;
using testsupport::kTopLeft;
using testsupport::kTrueColour;
using testsupport::PollUntil;
using testsupport::ProcessEnded;
using testsupport::Until;

using testsupport::Lines;

// The parameters of every SGR sequence in a capture with escapes.
std::vector<std::string> SgrParameters(const std::string& screen) {
  std::vector<std::string> params;
  for (size_t at = screen.find("\x1b["); at != std::string::npos;
       at = screen.find("\x1b[", at + 1)) {
    const size_t end = screen.find('m', at);
    if (end == std::string::npos) break;
    std::istringstream list(screen.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(list, p, ';');)
      params.push_back(p);
  }
  return params;
}

class TerminalEndToEnd : public testsupport::ProgramInPane {
 protected:
  // Starts the program in a window of the given size and waits for its title screen.
  void StartAtTitle(int columns, int rows, const std::string& environment = kTrueColour) {
    Start({.columns = columns, .rows = rows, .environment = environment}, Until::kTitle);
  }

  // Esc ends the title screen; once the directory list is up, Esc leaves the program.
  void LeaveTitleAndList() {
    ASSERT_TRUE(tmux_->SendKey("Escape"));
    ASSERT_TRUE(tmux_->WaitForText(kTopLeft)) << tmux_->Capture();
    ASSERT_TRUE(tmux_->SendKey("Escape"));
  }
};

// A title row as the terminal shows it: the shade with the line centred on it.
std::string TitleRow(const std::string& line) {
  const size_t start = 40 - line.size() / 2;  // 0-based, from column 41 - length div 2
  std::string row;
  for (size_t column = 0; column < 80; ++column) {
    if (column == start) row += line;
    if (column < start || column >= start + line.size()) row += kShade;
  }
  return row;
}

TEST_F(TerminalEndToEnd, TitleScreenOnTheAlternateScreenThenEscGivesTheTerminalBack) {
  StartAtTitle(80, 25);
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "0");
  EXPECT_EQ(tmux_->Row(0), TitleRow(""));
  // The credit lines of the real program, its version the build's.
  EXPECT_EQ(tmux_->Row(2), TitleRow(" ANSI art viewer "));
  EXPECT_EQ(tmux_->Row(3), TitleRow(" as DOS drew it "));
  EXPECT_EQ(tmux_->Row(4), TitleRow(" Free software (MIT) "));
  EXPECT_EQ(tmux_->Row(5), TitleRow(" Help & keys: termshow --help "));
  EXPECT_EQ(tmux_->Row(6), TitleRow(" v" TERMSHOW_VERSION " "));
  LeaveTitleAndList();
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalEndToEnd, GlyphsAreSentInUtf8WhateverTheLocale) {
  // The terminal (tmux) takes UTF-8; a locale that is not a UTF-8 one changes nothing.
  for (const char* locale : {"LANG=C LC_ALL=C LC_CTYPE=C", "LANG=POSIX LC_CTYPE=POSIX"}) {
    SCOPED_TRACE(locale);
    StartAtTitle(80, 25, std::string(locale) + " " + kTrueColour);
    std::string shadedRow;
    for (int i = 0; i < 80; ++i)
      shadedRow += kShade;
    EXPECT_EQ(tmux_->Row(0), shadedRow);
    EXPECT_EQ(tmux_->Row(24).find(kPressAnyKey), 33u * std::string(kShade).size());
    LeaveTitleAndList();
    EXPECT_EQ(run_->WaitForExit(), 0);
  }
}

TEST_F(TerminalEndToEnd, TerminatingSignalsEndTheProgramByThatSignalWithTheTerminalGivenBack) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signalNumber));
    StartAtTitle(80, 25);
    ASSERT_EQ(kill(pid_, signalNumber), 0);
    EXPECT_EQ(run_->WaitForExit(), 128 + signalNumber);
    ExpectTerminalGivenBack();
  }
}

TEST_F(TerminalEndToEnd, TerminalThatHangsUpEndsTheProgramWithoutBlocking) {
  StartAtTitle(80, 25);
  ASSERT_TRUE(tmux_->KillPane());
  EXPECT_TRUE(PollUntil([&] { return ProcessEnded(pid_); }, testsupport::kDefaultTimeoutMs));
}

TEST_F(TerminalEndToEnd, SigintIsCtrlBreakAndEndsWithExitCode255) {
  StartAtTitle(80, 25);
  // Ctrl-Break is a key at the title screen; the break it leaves pending ends the program
  // with 255 when standard output is closed at the end.
  ASSERT_EQ(kill(pid_, SIGINT), 0);
  ASSERT_TRUE(tmux_->WaitForText(kTopLeft)) << tmux_->Capture();
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  EXPECT_EQ(run_->WaitForExit(), 255);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalEndToEnd, CtrlCCtrlZCtrlBackslashAndCtrlSAreKeysNotSignals) {
  for (const char* key : {"C-c", "C-z", "C-\\", "C-s"}) {
    SCOPED_TRACE(key);
    StartAtTitle(80, 25);
    ASSERT_TRUE(tmux_->SendKey(key));
    // The key ends the title screen like any other key (flow control would have stopped the
    // output instead). Whatever comes next is ended by SIGTERM if it is still running: the
    // end is a normal one or that signal, never SIGINT, SIGQUIT or a stop.
    EXPECT_TRUE(PollUntil([&] { return tmux_->Capture().find(kPressAnyKey) == std::string::npos; },
                          testsupport::kDefaultTimeoutMs));
    kill(pid_, SIGTERM);
    const std::optional<int> status = run_->WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(*status == 0 || *status == 128 + SIGTERM) << *status;
    ExpectTerminalGivenBack();
  }
}

TEST_F(TerminalEndToEnd, WithoutAControllingTerminalItSaysSoInOneLineAndEndsWithCode1) {
  // RunProgram starts it in a session of its own, which has no controlling terminal.
  const platform::testing::TempTree scratch;
  const testsupport::ProgramResult result =
      testsupport::RunProgram(TERMSHOW_BINARY, {}, scratch.Root());
  EXPECT_EQ(result.exitCode, 1);
  const std::string& text = result.err;
  EXPECT_EQ(text.rfind("termshow: ", 0), 0u) << text;
  EXPECT_NE(text.find("terminal"), std::string::npos) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST_F(TerminalEndToEnd, SmallWindowShowsTheSizeNoticeUntilItGrows) {
  Start({.columns = 70, .rows = 20}, Until::kRunning);
  ASSERT_TRUE(tmux_->WaitForText("70x20")) << tmux_->Capture();
  std::string notice = tmux_->Capture();
  EXPECT_NE(notice.find("80x25"), std::string::npos);
  EXPECT_EQ(notice.find(kShade), std::string::npos);
  // Centred: on the middle row, with as much room on its left as on its right.
  const std::vector<std::string> rows = Lines(notice);
  ASSERT_GT(rows.size(), 9u);
  const std::string& line = rows[9];
  const size_t left = line.find_first_not_of(' ');
  ASSERT_NE(left, std::string::npos) << notice;
  EXPECT_LE(std::abs(int(left) - int(70 - line.size())), 1) << line;

  ASSERT_TRUE(tmux_->Resize(80, 25));
  ASSERT_TRUE(tmux_->WaitForText(kPressAnyKey)) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("70x20"), std::string::npos);
  EXPECT_NE(tmux_->Row(24).find(kShade), std::string::npos);
  LeaveTitleAndList();
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalEndToEnd, KeysKeepWorkingWhileTheSizeNoticeIsShown) {
  Start({.columns = 70, .rows = 20}, Until::kRunning);
  ASSERT_TRUE(tmux_->WaitForText("70x20")) << tmux_->Capture();
  ASSERT_TRUE(tmux_->SendText("x"));  // ends the title screen the notice hides
  // The title throws away what was typed with the key that ends it: give the list a moment
  // to come up before the next key (a pause, not a check).
  usleep(500 * 1000);
  ASSERT_TRUE(tmux_->SendKey("Escape"));  // leaves the list
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(TerminalEndToEnd, TallWindowShowsTheShadeOnRowsOneToTwentyFiveOnly) {
  StartAtTitle(80, 40);
  const std::vector<std::string> rows = Lines(tmux_->Capture());
  ASSERT_GE(rows.size(), 25u);
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(rows[r].rfind(kShade, 0), 0u) << "row " << r << ": " << rows[r];
  for (size_t r = 25; r < rows.size(); ++r)
    EXPECT_EQ(rows[r].find_first_not_of(' '), std::string::npos) << "row " << r;
  LeaveTitleAndList();
  EXPECT_EQ(run_->WaitForExit(), 0);
}

TEST_F(TerminalEndToEnd, ColoursAreThoseOfTheVgaPaletteAtEachDepth) {
  struct Case {
    const char* environment;
    // As tmux reports them: light grey, black, light green.
    std::string shadeForeground, background, pressForeground;
  } cases[] = {
      {kTrueColour, "38;2;170;170;170", "48;2;0;0;0", "38;2;85;255;85"},
      {"TERM=xterm-256color", "38;5;248", "48;5;16", "38;5;83"},
      {"TERM=xterm", "37", "40", "92"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    StartAtTitle(80, 25, c.environment);
    const std::vector<std::string> rows = Lines(tmux_->Capture(true));
    ASSERT_GE(rows.size(), 25u);
    // tmux reports only changes: row 1 sets both colours, row 25 only the new foreground.
    EXPECT_NE(rows[0].find("\x1b[" + c.shadeForeground + "m"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("\x1b[" + c.background + "m"), std::string::npos) << rows[0];
    EXPECT_NE(rows[24].find("\x1b[" + c.pressForeground + "m"), std::string::npos) << rows[24];
    EXPECT_EQ(rows[24].find("\x1b[4"), std::string::npos) << rows[24];
    LeaveTitleAndList();
    EXPECT_EQ(run_->WaitForExit(), 0);
  }
}

TEST_F(TerminalEndToEnd, TerminalWithoutColourRunsMonochrome) {
  StartAtTitle(80, 25, "TERM=vt100");
  const std::string screen = tmux_->Capture(true);
  // Attributes and tmux's own return to the default colours, but no colour.
  for (const std::string& p : SgrParameters(screen)) {
    EXPECT_TRUE(p == "0" || p == "1" || p == "4" || p == "7" || p == "39" || p == "49") << p << "\n"
                                                                                        << screen;
  }
  // Light green on black is bright there.
  const std::vector<std::string> rows = Lines(screen);
  ASSERT_GE(rows.size(), 25u);
  EXPECT_NE(rows[24].find("\x1b[1m"), std::string::npos) << rows[24];
  LeaveTitleAndList();
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack(false);
}

TEST_F(TerminalEndToEnd, WholeScreenComesBackAfterStopAndContinue) {
  StartAtTitle(80, 25);
  ASSERT_EQ(kill(pid_, SIGSTOP), 0);
  // While it is stopped, something else clears the terminal.
  const std::string tty = tmux_->Format("#{pane_tty}");
  int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0) << tty;
  const char clear[] = "\x1b[H\x1b[2J";
  ASSERT_EQ(write(fd, clear, sizeof clear - 1), ssize_t(sizeof clear - 1));
  close(fd);
  ASSERT_TRUE(PollUntil([&] { return tmux_->Capture().find(kPressAnyKey) == std::string::npos; },
                        testsupport::kDefaultTimeoutMs));
  ASSERT_EQ(kill(pid_, SIGCONT), 0);
  ASSERT_TRUE(tmux_->WaitForText(kPressAnyKey)) << tmux_->Capture();
  EXPECT_EQ(tmux_->Row(0).rfind(kShade, 0), 0u);
  LeaveTitleAndList();
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack();
}

}  // namespace
