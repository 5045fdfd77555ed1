// SPDX-License-Identifier: MIT
// End-to-end test support: the one fixture of the tests of the real program in a tmux pane.
// It starts the program from a ScriptedRun in a pane of a fixed size, waits until the program
// shows what it should, compares what the pane looks like with the one comparison
// (LookDifference, its normalisation of cleared cells chosen explicitly), and ends the
// program, checking its exit code and the terminal it leaves. Tests are skipped where tmux is
// missing. Pane coordinates are 0-based.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/pane_cells.h"
#include "tests/support/tmux.h"

namespace testsupport {

// What the pane runs, on which terminal, and where. Every field has a default, so that a test
// names only those it changes.
struct PaneRun {
  int columns = 80;
  int rows = 25;
  std::string environment = kTrueColour;  // assignments, as ScriptedRun takes them
  std::string directory{};                // the program's working directory (see ScriptedRun)
  std::string outputFile{};               // its standard output; the terminal when empty
  std::string program = TERMSHOW_BINARY;
  std::vector<std::string> arguments{};  // the program's
  bool jobControl = false;               // see ScriptedRun::SetJobControl
  std::string jobShell = "bash";         // see ScriptedRun::SetJobShell
  bool startInBackground = false;        // see ScriptedRun::SetStartInBackground
  // tmux commands run on the server before the program starts, for instance
  // {"set-option", "-g", "set-clipboard", "on"}.
  std::vector<std::vector<std::string>> serverCommands{};
};

// How far Start waits.
enum class Until {
  kRunning,  // the program's process id is known
  kTitle,    // the title screen is up
  kList,     // Esc has left the title and the directory list is up
};

class ProgramInPane : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs the program as run says in the pane of a new server (the one before, if any, goes)
  // and waits until it has come as far as until; a fatal failure when it does not.
  void Start(const PaneRun& run = {}, Until until = Until::kList);

  // Presses a key and waits until the screen has changed and then stays the same.
  std::string PressAndSettle(const std::string& key);
  // Presses a key that is not expected to change the screen, and lets it take effect.
  std::string PressQuietly(const std::string& key);
  // The screen with escapes once two captures in a row agree; the text of the pane.
  std::string Settled() { return tmux_->Settled(); }
  std::string Text() { return tmux_->Capture(); }
  // Waits until the pane looks as the screen (a capture with escapes) did; empty then, else
  // the last difference.
  std::string WaitToLookLike(const std::string& screen, Cleared cleared = Cleared::kAsBlack) {
    return tmux_->WaitToLookLike(screen, cleared);
  }

  // After the program has ended: the terminal settings are exactly those it found; the
  // shell's next line has come in plain attributes with the cursor visible on the main
  // screen, and nothing the program drew is left. mainScreenKept: the shell's line from
  // before the program is still there (false where the terminal has no alternate screen and
  // the program clears instead).
  void ExpectTerminalGivenBack(bool mainScreenKept = true);
  // Esc (which leaves the list), exit code 0 and the terminal given back.
  void EndWithEsc(bool mainScreenKept = true);

  std::unique_ptr<TmuxServer> tmux_;
  std::unique_ptr<ScriptedRun> run_;
  pid_t pid_ = -1;
};

}  // namespace testsupport
