// SPDX-License-Identifier: MIT
// End-to-end robustness of the real program in tmux: every way out in the list and during a
// view (while a large file is being drawn and while the program waits for the key), every
// signal that ends a process among them, gives the terminal back exactly; a stop and continue
// brings the whole screen back; the shell's file size and processor time limits; storms of
// resizes and every size from 1x1 to 300x100 end in a right screen; bursts of typed, pasted
// and random input neither crash nor block it nor reach the wrong place; a 1 GB sparse file is
// viewed with bounded memory; an unreadable file gets the tone and shows nothing; and a
// session that views every file leaves the tree exactly as it was. Skipped where tmux is
// missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/dos_test_tree.h"
#include "tests/support/file_reader.h"
#include "tests/support/pane_cells.h"
#include "tests/support/process_facts.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/tmux.h"

namespace {

using platform::testing::TempTree;
using testsupport::BytesRead;
using testsupport::kShade;
using testsupport::kTopLeft;
using testsupport::PeakResidentKb;
using testsupport::PollUntil;
using testsupport::ProcessEnded;
using testsupport::ProcessState;
using testsupport::ScriptedRun;
using testsupport::TmuxServer;

constexpr const char* kPicture = "END-OF-THE-PICTURE";

// The large file: 1 GiB where the program is built for speed, less where sanitizers or a
// debug build make every byte many times slower to draw.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr off_t kLargeFileBytes = off_t{64} << 20;
#else
constexpr off_t kLargeFileBytes = off_t{1} << 30;
#endif
// Drawing the large file, however slow the build.
constexpr int kDrawingTimeoutMs = 100000;

// A sparse file of zeros of the given size, with head at its start and tail at its end.
void SparseFile(const std::string& path, off_t size, const std::string& head,
                const std::string& tail) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - off_t(tail.size())),
            ssize_t(tail.size()));
  ::close(fd);
}

class Robustness : public testsupport::ProgramInPane {
 protected:
  // Starts the program in the tree and leaves the title for the list.
  void StartInList(const TempTree& tree, bool jobControl = false,
                   const std::string& program = TERMSHOW_BINARY) {
    Start({.directory = tree.Root(), .program = program, .jobControl = jobControl});
  }

  // Enter on the highlighted file; answers once the program draws it (the bytes read have
  // passed those of a few blocks) or has drawn it (the picture's end is on the screen).
  void StartViewing(bool untilDrawn) {
    const int64_t before = BytesRead(pid_);
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    if (untilDrawn) {
      ASSERT_TRUE(tmux_->WaitForText(kPicture, kDrawingTimeoutMs)) << tmux_->Capture();
    } else {
      ASSERT_TRUE(PollUntil([&] { return BytesRead(pid_) > before + (4 << 20); },
                            testsupport::kDefaultTimeoutMs));
    }
  }
};

// A tree with a small picture and a large sparse one that ends with a picture.
void PictureTree(const TempTree& tree) {
  tree.File("a.ans", std::string("\x1b[2J\x1b[1;33mA small picture\x1b[25;1H") + kPicture);
  SparseFile(tree.Path("b.ans"), kLargeFileBytes, "\x1b[0m",
             std::string("\x1b[2J\x1b[H\x1b[1;36mThe large picture\x1b[25;1H") + kPicture);
}

enum class Moment { kList, kDrawing, kWaiting };
const char* NameOf(Moment m) {
  return m == Moment::kList      ? "in the list"
         : m == Moment::kDrawing ? "while drawing"
                                 : "while waiting";
}

// Every signal that can be caught and whose default action ends a process: those that come
// from outside (a kill, a timer, a limit), those of a fault (which a kill sends as well), and
// every real-time signal the C library leaves to programs.
std::vector<int> SignalsThatEndAProcess() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR,  SIGSEGV, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS};
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    signals.push_back(s);
  return signals;
}

TEST_F(Robustness, SignalsEndTheProgramByThatSignalInTheListAndDuringAView) {
  for (Moment moment : {Moment::kList, Moment::kDrawing, Moment::kWaiting}) {
    for (int signalNumber : SignalsThatEndAProcess()) {
      SCOPED_TRACE(std::string(NameOf(moment)) + ", " + strsignal(signalNumber));
      TempTree tree;
      PictureTree(tree);
      StartInList(tree);
      if (moment == Moment::kDrawing) {
        ASSERT_TRUE(tmux_->SendKey("Down"));
      }
      if (moment != Moment::kList) StartViewing(moment == Moment::kWaiting);
      ASSERT_EQ(kill(pid_, signalNumber), 0);
      EXPECT_EQ(run_->WaitForExit(), 128 + signalNumber);
      ExpectTerminalGivenBack();
    }
  }
}

TEST_F(Robustness, SigxfszIsIgnoredInTheListAndDuringAView) {
  for (Moment moment : {Moment::kList, Moment::kDrawing, Moment::kWaiting}) {
    SCOPED_TRACE(NameOf(moment));
    TempTree tree;
    PictureTree(tree);
    StartInList(tree);
    if (moment == Moment::kDrawing) {
      ASSERT_TRUE(tmux_->SendKey("Down"));
    }
    const std::string list = tmux_->Settled();
    if (moment != Moment::kList) StartViewing(moment == Moment::kWaiting);
    ASSERT_EQ(kill(pid_, SIGXFSZ), 0);
    if (moment == Moment::kDrawing) {
      ASSERT_TRUE(tmux_->WaitForText(kPicture, kDrawingTimeoutMs)) << tmux_->Capture();
    }
    EXPECT_FALSE(ProcessEnded(pid_));
    if (moment != Moment::kList) {
      ASSERT_TRUE(tmux_->SendKey("a"));
    }
    EXPECT_EQ(tmux_->WaitToLookLike(list), "");
    EndWithEsc();
  }
}

TEST_F(Robustness, SigintDuringAViewIsCtrlBreakWhichEndsTheViewAndLaterTheProgramWith255) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  const std::string list = tmux_->Settled();
  StartViewing(true);
  ASSERT_EQ(kill(pid_, SIGINT), 0);
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  ASSERT_TRUE(tmux_->SendKey("Escape"));
  EXPECT_EQ(run_->WaitForExit(), 255);
  ExpectTerminalGivenBack();
}

TEST_F(Robustness, ATerminalThatGoesAwayDuringAViewEndsTheProgramWithoutBlocking) {
  for (Moment moment : {Moment::kDrawing, Moment::kWaiting}) {
    SCOPED_TRACE(NameOf(moment));
    TempTree tree;
    PictureTree(tree);
    StartInList(tree);
    if (moment == Moment::kDrawing) {
      ASSERT_TRUE(tmux_->SendKey("Down"));
    }
    StartViewing(moment == Moment::kWaiting);
    ASSERT_TRUE(tmux_->KillPane());
    EXPECT_TRUE(PollUntil([&] { return ProcessEnded(pid_); }, testsupport::kDefaultTimeoutMs));
  }
}

TEST_F(Robustness, StartedWithStandardDescriptorsClosedItRunsAndEndsAsWithDevNull) {
  // A closed descriptor is filled before anything is opened: the wake-up pipe is not taken
  // for standard output, and a file viewed, more than a pipe holds, is copied to /dev/null as
  // to any redirected output without the program hanging.
  for (const char* closing : {"<&- >&-", "<&- >&- 2>&-", ">&-"}) {
    SCOPED_TRACE(closing);
    TempTree tree;
    tree.File("a.ans", "\x1b[0m" + std::string(256 * 1024, 'x'));
    Start({.directory = tree.Root(),
           .program = "/bin/sh",
           .arguments = {"-c", std::string("exec \"$0\" ") + closing, TERMSHOW_BINARY}});
    const std::string list = tmux_->Settled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    ASSERT_TRUE(PollUntil([&] { return BytesRead(pid_) >= 256 * 1024; }, 5000));
    ASSERT_TRUE(tmux_->SendKey("a"));
    EXPECT_EQ(tmux_->WaitToLookLike(list), "");
    EndWithEsc();
  }
}

TEST_F(Robustness, AStopGivesTheTerminalBackAndContinuingBringsTheWholeScreenBack) {
  // SIGTTIN and SIGTTOU, which a kill may send as well as the kernel, stop it as SIGTSTP does.
  for (Moment moment : {Moment::kList, Moment::kDrawing, Moment::kWaiting}) {
    for (int stopSignal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
      SCOPED_TRACE(std::string(NameOf(moment)) + ", " + strsignal(stopSignal));
      TempTree tree;
      PictureTree(tree);
      StartInList(tree, /*jobControl=*/true);
      if (moment == Moment::kDrawing) {
        ASSERT_TRUE(tmux_->SendKey("Down"));
      }
      const std::string list = tmux_->Settled();
      if (moment != Moment::kList) StartViewing(moment == Moment::kWaiting);
      const std::string before = moment == Moment::kDrawing ? "" : tmux_->Settled();
      ASSERT_EQ(kill(pid_, stopSignal), 0);
      ASSERT_TRUE(run_->WaitForStop());
      EXPECT_EQ(ProcessState(pid_), 'T');
      if (moment == Moment::kDrawing) {
        EXPECT_LT(BytesRead(pid_), int64_t{kLargeFileBytes});
      }
      // Stopped: the shell has its terminal back as it was, on the main screen.
      EXPECT_EQ(run_->SttyWhileStopped(), run_->SttyBefore());
      EXPECT_TRUE(PollUntil([&] { return tmux_->Format("#{alternate_on}") == "0"; }, 5000));
      EXPECT_TRUE(tmux_->WaitForText(ScriptedRun::kBeforeMarker)) << tmux_->Capture();
      EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");
      ASSERT_TRUE(run_->Continue());
      if (moment == Moment::kDrawing) {
        ASSERT_TRUE(tmux_->WaitForText(kPicture, kDrawingTimeoutMs)) << tmux_->Capture();
      } else {
        EXPECT_EQ(tmux_->WaitToLookLike(before), "");
      }
      EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
      if (moment != Moment::kList) {
        ASSERT_TRUE(tmux_->SendKey("a"));
        EXPECT_EQ(tmux_->WaitToLookLike(list), "");
      }
      EndWithEsc();
    }
  }
}

TEST_F(Robustness, ContinuedInTheBackgroundItLeavesTheTerminalAloneUntilBroughtBack) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree, /*jobControl=*/true);
  const std::string list = tmux_->Settled();
  ASSERT_EQ(kill(pid_, SIGTSTP), 0);
  ASSERT_TRUE(run_->WaitForStop());
  ASSERT_TRUE(run_->ContinueInBackground());
  // In the background (bg) the terminal is the shell's: its settings and its main screen
  // stay as they are, and the program waits, stopped again or not, without ending.
  const std::string tty = tmux_->Format("#{pane_tty}");
  for (int i = 0; i < 5; ++i) {
    usleep(100 * 1000);
    EXPECT_EQ(testsupport::RunCommand({"stty", "-F", tty, "-g"}).output, run_->SttyBefore());
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    EXPECT_FALSE(ProcessEnded(pid_));
  }
  ASSERT_TRUE(run_->Continue());
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  EndWithEsc();
}

TEST_F(Robustness, AfterAStopItCannotCatchBgThenFgBringTheWholeScreenBack) {
  // SIGSTOP leaves the program no moment to give the terminal back. Continued in the
  // background it gives it back then and waits; brought back, it draws the whole screen.
  TempTree tree;
  PictureTree(tree);
  StartInList(tree, /*jobControl=*/true);
  const std::string list = tmux_->Settled();
  ASSERT_EQ(kill(pid_, SIGSTOP), 0);
  ASSERT_TRUE(run_->WaitForStop());
  ASSERT_TRUE(run_->ContinueInBackground());
  EXPECT_TRUE(PollUntil([&] { return tmux_->Format("#{alternate_on}") == "0"; }, 5000));
  // It waits stopped, as a background job that wants its terminal does.
  EXPECT_TRUE(PollUntil([&] { return ProcessState(pid_) == 'T'; }, 5000));
  usleep(300 * 1000);
  EXPECT_FALSE(ProcessEnded(pid_));
  ASSERT_TRUE(run_->Continue());
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  ASSERT_TRUE(tmux_->SendKey("Down"));
  EXPECT_NE(tmux_->Settled(), list);  // it reads its keys again
  EndWithEsc();
}

TEST_F(Robustness, UnderAShellThatKeepsNoSettingsAStopAndBgLeaveTheTerminalAsItWas) {
  // dash leaves the terminal's settings to its jobs: what the shell has while the program is
  // stopped, and after bg, is what the program gave back. After SIGSTOP it gives the
  // terminal back once continued in the background, where changing the settings would stop
  // it by SIGTTOU.
  for (int stopSignal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP}) {
    SCOPED_TRACE(strsignal(stopSignal));
    TempTree tree;
    PictureTree(tree);
    Start({.directory = tree.Root(), .jobControl = true, .jobShell = "dash"});
    const std::string list = tmux_->Settled();
    const std::string tty = tmux_->Format("#{pane_tty}");
    ASSERT_EQ(kill(pid_, stopSignal), 0);
    ASSERT_TRUE(run_->WaitForStop());
    if (stopSignal != SIGSTOP) {
      EXPECT_EQ(run_->SttyWhileStopped(), run_->SttyBefore());
    }
    ASSERT_TRUE(run_->ContinueInBackground());
    EXPECT_TRUE(PollUntil(
        [&] {
          return testsupport::RunCommand({"stty", "-F", tty, "-g"}).output == run_->SttyBefore();
        },
        5000))
        << testsupport::RunCommand({"stty", "-F", tty, "-a"}).output;
    EXPECT_TRUE(PollUntil([&] { return tmux_->Format("#{alternate_on}") == "0"; }, 5000));
    EXPECT_TRUE(PollUntil([&] { return ProcessState(pid_) == 'T'; }, 5000));
    EXPECT_FALSE(ProcessEnded(pid_));
    ASSERT_TRUE(run_->Continue());
    EXPECT_EQ(tmux_->WaitToLookLike(list), "");
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
    EndWithEsc();
  }
}

TEST_F(Robustness, StartedInTheBackgroundItWaitsForTheForegroundAndOneFgBringsItIn) {
  for (const char* shell : {"bash", "dash"}) {
    SCOPED_TRACE(shell);
    TempTree tree;
    PictureTree(tree);
    Start({.directory = tree.Root(),
           .jobControl = true,
           .jobShell = shell,
           .startInBackground = true},
          testsupport::Until::kRunning);
    // It waits stopped, the terminal untouched: the shell's settings, its main screen, no
    // byte of the program on it.
    EXPECT_TRUE(PollUntil([&] { return ProcessState(pid_) == 'T'; }, 5000));
    usleep(300 * 1000);
    const std::string tty = tmux_->Format("#{pane_tty}");
    EXPECT_EQ(testsupport::RunCommand({"stty", "-F", tty, "-g"}).output, run_->SttyBefore());
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    const std::string screen = tmux_->Capture(true);
    EXPECT_EQ(screen.find(kShade), std::string::npos) << screen;
    EXPECT_NE(screen.find(ScriptedRun::kBeforeMarker), std::string::npos) << screen;
    // One fg: the title, then the list, then the end with Esc and the terminal as it was.
    ASSERT_TRUE(run_->Continue());
    ASSERT_TRUE(tmux_->WaitForText(testsupport::kPressAnyKey)) << tmux_->Capture();
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
    ASSERT_TRUE(tmux_->SendKey("Escape"));
    ASSERT_TRUE(tmux_->WaitForText(kTopLeft)) << tmux_->Capture();
    EndWithEsc();
  }
}

TEST_F(Robustness, EndedWhileItWaitsInTheBackgroundItLeavesTheShellsScreenAlone) {
  // As a shell's kill does for a stopped job: the signal, then SIGCONT.
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    TempTree tree;
    PictureTree(tree);
    StartInList(tree, /*jobControl=*/true);
    ASSERT_EQ(kill(pid_, SIGTSTP), 0);
    ASSERT_TRUE(run_->WaitForStop());
    ASSERT_TRUE(run_->ContinueInBackground());
    ASSERT_TRUE(tmux_->WaitForText(ScriptedRun::kBeforeMarker)) << tmux_->Capture();
    ASSERT_EQ(kill(pid_, signalNumber), 0);
    kill(pid_, SIGCONT);  // it may have ended already, if it was not stopped
    EXPECT_TRUE(PollUntil([&] { return ProcessEnded(pid_); }, 5000));
    usleep(200 * 1000);
    const std::string screen = tmux_->Capture();
    EXPECT_EQ(screen.find(kTopLeft), std::string::npos) << screen;
    EXPECT_NE(screen.find(ScriptedRun::kBeforeMarker), std::string::npos) << screen;
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    EXPECT_EQ(testsupport::RunCommand({"stty", "-F", tmux_->Format("#{pane_tty}"), "-g"}).output,
              run_->SttyBefore());
  }
}

TEST_F(Robustness, AStopWithoutJobControlComesStraightBackWithTheWholeScreen) {
  // Where the shell has no job control the kernel does not stop the program (its process
  // group is orphaned): it gives the terminal back, takes it again and sends the screen.
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  const std::string list = tmux_->Settled();
  // A short pause between the signals: a SIGCONT takes away a stop signal not yet delivered.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(kill(pid_, SIGTSTP), 0);
    usleep(100 * 1000);
    ASSERT_EQ(kill(pid_, SIGCONT), 0);
    usleep(100 * 1000);
  }
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  EndWithEsc();
}

// Whether the pane shows what the program must show at its size: the 80x25 list at the top
// left with nothing beside or below it (on a pane of 20 to 24 rows its first rows, where its
// highlight is), or, when the pane is smaller, nothing but the notice.
bool RightScreenAtSize(TmuxServer& tmux, const std::string& list, int columns, int rows) {
  const std::string text = tmux.Capture();
  if (columns >= 80 && rows >= 20) {
    const size_t inSight = size_t(std::min(rows, 25));
    testsupport::PaneCells shown = testsupport::ParseCapture(tmux.Capture(true), size_t(columns));
    for (size_t r = 0; r < shown.size(); ++r) {
      for (size_t c = 0; c < shown[r].size(); ++c) {
        if ((r >= 25 || c >= 80) && !shown[r][c].Blank()) return false;
      }
      shown[r].resize(80);
    }
    shown.resize(inSight);
    testsupport::PaneCells expected = testsupport::ParseCapture(list);
    expected.resize(inSight);
    return testsupport::LookDifference(shown, expected, testsupport::Cleared::kAsBlack).empty();
  }
  if (text.find(kTopLeft) != std::string::npos || text.find(kShade) != std::string::npos) {
    return false;
  }
  const std::string have = std::to_string(columns) + "x" + std::to_string(rows);
  if (columns >= 25)
    return text.find("80x25") != std::string::npos && text.find(have) != std::string::npos;
  return text.find('N') != std::string::npos;  // the notice as far as it fits
}

TEST_F(Robustness, EverySizeFrom1x1To300x100ShowsTheListOrTheSizeNotice) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  const std::string list = tmux_->Settled();
  const std::vector<std::pair<int, int>> sizes = {
      {1, 1},    {2, 1},   {1, 2},   {5, 3},   {19, 5},   {20, 10},  {40, 12},
      {79, 25},  {80, 24}, {80, 25}, {81, 26}, {100, 40}, {200, 60}, {300, 100},
      {299, 99}, {80, 25}, {80, 19}, {80, 20}, {120, 22}, {79, 24},  {80, 25}};
  for (const auto& size : sizes) {
    const int columns = size.first;
    const int rows = size.second;
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    ASSERT_TRUE(tmux_->Resize(columns, rows));
    EXPECT_TRUE(PollUntil([&] { return RightScreenAtSize(*tmux_, list, columns, rows); }, 10000))
        << tmux_->Capture();
    EXPECT_FALSE(ProcessEnded(pid_));
  }
  EndWithEsc();
}

TEST_F(Robustness, ResizeStormsInTheListAndWhileAFileIsDrawnEndInTheRightScreen) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  const std::string list = tmux_->Settled();
  std::mt19937 random(20240607);
  const auto storm = [&](int resizes) {
    for (int i = 0; i < resizes; ++i)
      tmux_->Resize(1 + int(random() % 300), 1 + int(random() % 100));
    ASSERT_TRUE(tmux_->Resize(80, 25));
  };
  storm(150);
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onLarge = tmux_->Settled();
  StartViewing(false);
  // While the large file is drawn.
  while (!ProcessEnded(pid_) && tmux_->Capture().find(kPicture) == std::string::npos &&
         BytesRead(pid_) < int64_t{kLargeFileBytes} / 2) {
    storm(20);
  }
  ASSERT_TRUE(tmux_->WaitForText(kPicture, kDrawingTimeoutMs)) << tmux_->Capture();
  EXPECT_TRUE(tmux_->WaitForText("The large picture")) << tmux_->Capture();
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(tmux_->WaitToLookLike(onLarge), "");
  EndWithEsc();
}

TEST_F(Robustness, APasteAtTheQuestionIsNoAnswerUnlessItHoldsYOrN) {
  TempTree tree;
  tree.File("notes.txt", "plain words");
  StartInList(tree);
  const std::string list = tmux_->Settled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  ASSERT_TRUE(tmux_->WaitForText("anyway (Y/N)?")) << tmux_->Capture();
  const std::string question = tmux_->Settled();
  // Pasted text with Esc, Enter, arrows and control keys in it, but no y and no n.
  std::string pasted;
  for (int i = 0; i < 200; ++i)
    pasted += "Pasted text: 0123456789 ABCDEFGHIJKLM opqrstuvwxz \x1b\r\x1b[A\x1b[B\x03\x1a\t";
  ASSERT_EQ(tmux_->Command({"set-buffer", "-b", "burst", pasted}).status, 0);
  ASSERT_EQ(tmux_->Command({"paste-buffer", "-r", "-b", "burst", "-t", "main"}).status, 0);
  ASSERT_TRUE(tmux_->SendText("abcdefghijklmopqrstuvwxz"));
  EXPECT_EQ(tmux_->WaitToLookLike(question), "");
  EXPECT_EQ(tmux_->Settled(), question);
  ASSERT_TRUE(tmux_->SendKey("n"));
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Robustness, ABurstOfTypedTextEndsAViewAndNoneOfItReachesTheList) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  const std::string list = tmux_->Settled();
  StartViewing(true);
  std::string burst;
  for (int i = 0; i < 100; ++i)
    burst += "the quick brown fox jumps over the lazy dog 0123456789 ";
  ASSERT_TRUE(tmux_->SendText(burst));
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  // Typed text has no meaning in the list: the highlight stays where it was.
  ASSERT_TRUE(tmux_->SendText(burst));
  tmux_->Settled();
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Robustness, BurstsOfRandomBytesNeverCrashOrBlockTheProgram) {
  TempTree tree;
  PictureTree(tree);
  tree.Directory("sub");
  tree.File("sub/c.txt", "no escape here");
  StartInList(tree);
  // Any bytes, but an ESC always begins a sequence (CSI or SS3, with random parameters and
  // final byte, or none): a lone Esc would end the program, and what comes after it would
  // reach the shell.
  std::mt19937 random(77);
  for (int burst = 0; burst < 20; ++burst) {
    std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
    const auto add = [&](unsigned byte) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte & 0xFF);
      args.push_back(hex);
    };
    while (args.size() < 400) {
      const unsigned byte = random() % 256;
      if (byte != 0x1B) {
        add(byte);
        continue;
      }
      add(0x1B);
      add(random() % 2 ? '[' : 'O');
      for (unsigned n = random() % 6; n > 0; --n)
        add("0123456789;?"[random() % 12]);
      add(0x40 + random() % 0x3F);
    }
    ASSERT_EQ(tmux_->Command(args).status, 0);
    ASSERT_FALSE(ProcessEnded(pid_)) << "burst " << burst;
  }
  // Whatever state the bytes left it in, Esc and keys that end a view or answer the question
  // lead out; it never hangs.
  EXPECT_TRUE(PollUntil(
      [&] {
        for (const char* key : {"n", "Escape"})
          tmux_->SendKey(key);
        // Once it has ended no key is sent: it would reach the shell. A lone Esc is told from
        // the start of a sequence only after the terminal's Esc timeout, so the wait is long
        // enough for a loaded machine: a round sent after the end would be typed at the shell.
        return PollUntil([&] { return ProcessEnded(pid_); }, 5000);
      },
      60000));
  EXPECT_EQ(run_->WaitForExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(Robustness, ALargeSparseFileIsViewedToItsEndWithBoundedMemory) {
  TempTree tree;
  PictureTree(tree);
  StartInList(tree);
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onLarge = tmux_->Settled();
  const int64_t idleKb = PeakResidentKb(pid_);
  ASSERT_GT(idleKb, 0);
  const int64_t before = BytesRead(pid_);
  StartViewing(true);
  // Drawn to its end: every byte was read (once, but for the first block read twice by the
  // look at its first byte), and the program's memory grew by no more than a little.
  EXPECT_GE(BytesRead(pid_) - before, int64_t{kLargeFileBytes});
  EXPECT_LT(BytesRead(pid_) - before, int64_t{kLargeFileBytes} + (1 << 20));
  const int64_t viewedKb = PeakResidentKb(pid_);
  EXPECT_LE(viewedKb - idleKb, 4096)
      << "idle " << idleKb << " KB, after the view " << viewedKb << " KB";
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(tmux_->WaitToLookLike(onLarge), "");
  EndWithEsc();
}

// With --scroll the rows the file scrolls off are kept, the newest 10,000 of them: its memory
// still grows by no more than a little, and the view moves up through them.
TEST_F(Robustness, ALargeSparseFileViewedWithScrollKeepsAtMostTheNewestRows) {
  TempTree tree;
  PictureTree(tree);
  Start({.directory = tree.Root(), .arguments = {"--scroll"}});
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onLarge = tmux_->Settled();
  const int64_t idleKb = PeakResidentKb(pid_);
  ASSERT_GT(idleKb, 0);
  StartViewing(true);
  ASSERT_TRUE(tmux_->SendKey("Home"));
  ASSERT_TRUE(PollUntil([&] { return tmux_->Capture().find(kPicture) == std::string::npos; },
                        testsupport::kDefaultTimeoutMs))
      << tmux_->Capture();
  ASSERT_TRUE(tmux_->SendKey("End"));
  ASSERT_TRUE(tmux_->WaitForText(kPicture)) << tmux_->Capture();
  const int64_t viewedKb = PeakResidentKb(pid_);
  EXPECT_LE(viewedKb - idleKb, 4096)
      << "idle " << idleKb << " KB, after the view " << viewedKb << " KB";
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(tmux_->WaitToLookLike(onLarge), "");
  EndWithEsc();
}

// With --scroll a key typed while the picture still draws is no key of its view: once the
// picture is drawn it ends it, as any key does without the option, and the list comes back.
TEST_F(Robustness, WithScrollAKeyTypedWhileTheLargeFileDrawsEndsThePictureOnceDrawn) {
  TempTree tree;
  PictureTree(tree);
  Start({.directory = tree.Root(), .arguments = {"--scroll"}});
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onLarge = tmux_->Settled();
  StartViewing(false);
  ASSERT_TRUE(tmux_->SendKey("Home"));
  EXPECT_EQ(tmux_->WaitToLookLike(onLarge, testsupport::Cleared::kAsBlack, kDrawingTimeoutMs), "");
  EXPECT_FALSE(ProcessEnded(pid_));
  EndWithEsc();
}

// A shell script that runs the program under a limit of the shell's ulimit, as a user would:
// (ulimit -f 8; exec termshow > out.ans).
std::string UnderLimit(const TempTree& scripts, const std::string& limit) {
  scripts.File(
      "limited",
      "#!/bin/sh\nulimit " + limit + " || exit 99\nexec '" + std::string(TERMSHOW_BINARY) + "'\n",
      0755);
  return scripts.Path("limited");
}

TEST_F(Robustness, TheFileSizeLimitEndsTheCopyAsAFullDiskDoesAndTheProgramGoesOn) {
  TempTree tree;
  std::string picture = "\x1b[0m";
  while (picture.size() < 100 * 1024)
    picture += "\x1b[1;3" + std::to_string(picture.size() % 8) + "mPICTURE ";
  tree.File("big.ans", picture);
  TempTree elsewhere;
  const std::string out = elsewhere.Path("out.ans");
  Start({.directory = tree.Root(), .outputFile = out, .program = UnderLimit(elsewhere, "-f 8")});
  const std::string list = tmux_->Settled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  // The copy ends at the limit; the program waits for the key that ends the view.
  ASSERT_TRUE(PollUntil([&] { return testsupport::ReadFile(out).size() >= 4096; }, 10000));
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EXPECT_FALSE(ProcessEnded(pid_));
  EndWithEsc();
  const std::string copied = testsupport::ReadFile(out);
  EXPECT_LT(copied.size(), picture.size());
  EXPECT_EQ(copied, picture.substr(0, copied.size()));
}

TEST_F(Robustness, TheCpuTimeLimitEndsTheProgramBySigxcpuWithTheTerminalGivenBack) {
  TempTree tree;
  PictureTree(tree);
  TempTree elsewhere;
  Start({.directory = tree.Root(), .program = UnderLimit(elsewhere, "-St 1")});
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onLarge = tmux_->Settled();
  // The large file is drawn again and again until the second of processor time is spent.
  const bool ended = PollUntil(
      [&] {
        if (ProcessEnded(pid_)) return true;
        tmux_->SendKey("Enter");
        PollUntil(
            [&] {
              return ProcessEnded(pid_) || tmux_->Capture().find(kPicture) != std::string::npos;
            },
            kDrawingTimeoutMs);
        if (ProcessEnded(pid_)) return true;
        tmux_->SendKey("a");
        tmux_->WaitToLookLike(onLarge);
        return ProcessEnded(pid_);
      },
      4 * kDrawingTimeoutMs);
  ASSERT_TRUE(ended);
  EXPECT_EQ(run_->WaitForExit(), 128 + SIGXCPU);
  ExpectTerminalGivenBack();
}

TEST_F(Robustness, AnUnreadableFileIsNotAskedAboutAndShowsNothingWhenRunAsAnotherUser) {
  if (!platform::testing::RunningAsRoot()) GTEST_SKIP() << "needs root to run as nobody";
  if (testsupport::RunCommand({"setpriv", "--version"}).status != 0) {
    GTEST_SKIP() << "setpriv is not installed";
  }
  TempTree tree;
  tree.File("open.ans", std::string("\x1b[0mOPEN-PICTURE"));
  tree.File("secret.ans", "\x1b[0mSECRET-PICTURE", 0000);
  TempTree elsewhere;
  const std::string wrapper = elsewhere.Path("as-nobody");
  elsewhere.File(
      "as-nobody",
      std::string("#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '") +
          TERMSHOW_BINARY + "'\n",
      0755);
  StartInList(tree, false, wrapper);
  const std::string list = tmux_->Settled();
  ASSERT_TRUE(tmux_->SendKey("Down"));
  const std::string onSecret = tmux_->Settled();
  // Its first byte cannot be read, so it is not asked about as a file without ESC: the tone,
  // nothing shown, and the list goes on at once (Up is not taken as the key of a view).
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  tmux_->Settled();
  EXPECT_EQ(tmux_->Capture().find("anyway (Y/N)?"), std::string::npos) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("SECRET-PICTURE"), std::string::npos);
  EXPECT_EQ(tmux_->WaitToLookLike(onSecret), "");
  ASSERT_TRUE(tmux_->SendKey("Up"));
  EXPECT_EQ(tmux_->WaitToLookLike(list), "");
  EndWithEsc();
}

TEST_F(Robustness, ASessionThatViewsEveryFileLeavesTheTreeExactlyAsItWas) {
  TempTree tree;
  tree.File("a.ans", "\x1b[0mfirst picture");
  tree.File("b.txt", "no escape: the question comes first");
  tree.File("c.ans", "\x1b[1;31mthird\x1a SAUCE after the end");
  tree.File("readonly.ans", "\x1b[0mread only", 0444);
  tree.File("Long Name Here.ans", "\x1b[0mlong name");
  tree.Directory("sub");
  tree.File("sub/d.ans", "\x1b[0minside");
  tree.File("sub/e.txt", "inside, plain");
  tree.Fifo("fifo.ans");
  tree.Link("a.ans", "link.ans");
  const std::string& root = tree.Root();
  const platform::testing::TreeSnapshot before = platform::testing::TakeSnapshot(root);
  // Time passes, so that any change made now would show in the times.
  usleep(20 * 1000);
  StartInList(tree);
  // View every entry of the root, enter sub, view every entry there.
  const auto viewAll = [&](int entries) {
    for (int i = 0; i < entries; ++i) {
      const std::string list = tmux_->Settled();
      ASSERT_TRUE(tmux_->SendKey("Enter"));
      PollUntil([&] { return tmux_->Look() != list; }, 5000);
      if (tmux_->Capture().find("anyway (Y/N)?") != std::string::npos) {
        ASSERT_TRUE(tmux_->SendKey("y"));
      }
      tmux_->Settled();
      ASSERT_TRUE(tmux_->SendKey("a"));
      ASSERT_EQ(tmux_->WaitToLookLike(list), "") << i;
      ASSERT_TRUE(tmux_->SendKey("Down"));
    }
  };
  // The root by name: "..", a.ans, b.txt, c.ans, link.ans, longna~1.ans, readonly.ans, sub;
  // the highlight starts on the first file and the last Down reaches sub.
  viewAll(6);
  ASSERT_TRUE(tmux_->SendKey("Enter"));  // into sub: "..", then d.ans and e.txt
  ASSERT_TRUE(tmux_->WaitForText("\\SUB\\*.*")) << tmux_->Capture();
  viewAll(2);
  EndWithEsc();
  const platform::testing::TreeSnapshot after = platform::testing::TakeSnapshot(root);
  EXPECT_EQ(after.entries.size(), before.entries.size());
  for (const auto& [path, facts] : before.entries) {
    auto it = after.entries.find(path);
    ASSERT_NE(it, after.entries.end()) << path;
    EXPECT_EQ(it->second, facts) << path;
  }
}

}  // namespace
