// SPDX-License-Identifier: MIT
// End-to-end test support: a private tmux server with a window of a fixed size, in which the
// real program runs from a small shell script that records what the tests look at (the
// terminal settings before and after, the program's process id and exit status).
//
// Every wait polls until its condition holds or a generous deadline passes; no fixed sleep is
// an assertion. Pane coordinates are 0-based.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pane_cells.h"
#include "tests/support/temp_tree.h"

namespace testsupport {

struct CommandResult {
  int status = -1;  // exit status, or 128 + signal
  std::string output;
};

// Runs argv[0] (found on PATH) with the arguments and waits; stdout is collected, stderr is
// dropped.
CommandResult RunCommand(const std::vector<std::string>& argv);

// Polls condition every few milliseconds until it holds (true) or timeoutMs passes (false).
bool PollUntil(const std::function<bool()>& condition, int timeoutMs);

constexpr int kDefaultTimeoutMs = 15000;

// What the program's screens show, as a pane has it (UTF-8), and the environment of a
// terminal of 24-bit colour.
constexpr const char* kPressAnyKey = " Press any key ";  // the title's last line
constexpr const char* kTopLeft = "\xe2\x95\x92";         // the list frame's corner, character 0xD5
constexpr const char* kShade = "\xe2\x96\x91";           // the title's shade, character 0xB0
constexpr const char* kTrueColour = "TERM=xterm-256color COLORTERM=truecolor";

class TmuxServer {
 public:
  // Whether a usable tmux is installed.
  static bool Available();

  // A server of its own (-L with a unique name, no configuration file) with one session
  // whose window has the given size. The pane first runs nothing but a placeholder.
  TmuxServer(int columns, int rows);
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  bool ok() const { return ok_; }

  // Replaces what the pane runs by a shell command. The pane stays after the command ends.
  bool Run(const std::string& shellCommand);
  bool Resize(int columns, int rows);
  // Keys by tmux name ("Escape", "Enter", "C-c") or literal text.
  bool SendKey(const std::string& keyName);
  bool SendText(const std::string& text);
  // The pane's contents: text only, or with the attributes as escape sequences (-e).
  std::string Capture(bool withEscapes = false);
  // The text of one row of the pane.
  std::string Row(int row);
  bool WaitForText(const std::string& text, int timeoutMs = kDefaultTimeoutMs);
  // The pane with escapes as the comparisons take it: as the watching client shows it where
  // the pane is watched (every cell, cleared ones in their colours), else Capture(true).
  std::string Look();
  // Look once two looks 50 ms apart agree (or after timeoutMs).
  std::string Settled(int timeoutMs = 5000);
  // Waits until the pane looks to a person as a look with escapes did (LookDifference,
  // cleared cells taken as black blanks unless told otherwise; on a watched pane as the
  // watching client shows them, whatever cleared says); empty then, else the last difference.
  std::string WaitToLookLike(const std::string& screen, Cleared cleared = Cleared::kAsBlack,
                             int timeoutMs = 10000);
  // From now on the pane is watched (Watch, at the pane's size, following Resize) from the
  // first Look, Settled or WaitToLookLike: tmux's own capture leaves out the cells an erase
  // cleared in a colour, so that a comparison of it could not see an erase in a wrong colour.
  void WatchWhenCompared() { watchWhenCompared_ = true; }
  // Closes the pane: the terminal hangs up under the programs in it.
  bool KillPane();
  // A tmux format of the pane, for instance "#{alternate_on}".
  std::string Format(const std::string& format);
  // Every byte the pane's program writes from now on is appended to the file (pipe-pane);
  // StopPipe ends that. The file fills asynchronously: poll it.
  bool PipeOutputTo(const std::string& path);
  bool StopPipe();
  // Watches the session through a client attached in the pane of a second server of the
  // given size, on a terminal without background colour erase (tmux-256color, with 24-bit
  // colour): the client writes out every cell of this pane as it looks, cleared cells in the
  // colour they were cleared in, which this server's own capture leaves out. True once the
  // client shows the pane.
  bool Watch(int columns, int rows);
  // The pane as the watching client shows it: with escapes, trailing blanks kept.
  std::string CaptureSeen();
  // CaptureSeen once two captures 50 ms apart agree (or after timeoutMs).
  std::string SeenSettled(int timeoutMs = 5000);
  // Any tmux command on this server, for instance {"set-option", "-g", "set-clipboard", "on"}.
  CommandResult Command(const std::vector<std::string>& arguments) { return Tmux(arguments); }

 private:
  CommandResult Tmux(std::vector<std::string> arguments);

  std::string socket_;
  bool ok_ = false;
  int columns_;
  int rows_;
  bool watchWhenCompared_ = false;
  std::unique_ptr<TmuxServer> watcher_;
};

// The program run from a shell script in a pane:
//   prints a marker line on the main screen, saves `stty -g`, runs the program with the given
//   environment (COLORTERM is removed first unless given), saves its exit status (128 + signal
//   when a signal ended it) and `stty -g` again, prints a second marker, and stays.
class ScriptedRun {
 public:
  static constexpr const char* kBeforeMarker = "BEFORE-THE-PROGRAM";
  static constexpr const char* kAfterMarker = "AFTER-THE-PROGRAM";

  // environment: assignments such as "TERM=xterm-256color COLORTERM=truecolor".
  ScriptedRun(TmuxServer& tmux, const std::string& program, const std::string& environment);

  // Where the program starts (its working directory; the script's own when empty), and a
  // file its standard output is redirected to (the terminal when empty). Set before Start.
  void SetDirectory(const std::string& directory) { workingDirectory_ = directory; }
  void SetOutputFile(const std::string& path) { outputFile_ = path; }
  // The program's arguments (none by default). Set before Start.
  void SetArguments(const std::vector<std::string>& arguments) { arguments_ = arguments; }
  // Runs the program as a job of an interactive shell with job control (bash -i, set -m): in a
  // process group of its own that a stop really stops, with the shell keeping its own terminal
  // settings across the job's stops as a login shell does. While the program is
  // stopped the shell saves `stty -g` and waits for Continue (then brings the job back with
  // fg) or ContinueInBackground.
  void SetJobControl(bool on) { jobControl_ = on; }
  // The interactive shell of job control: "bash" (the default) or "dash", which leaves the
  // terminal's settings to its jobs.
  void SetJobShell(const std::string& shell) { jobShell_ = shell; }
  // With job control: the program is started in the background (PROGRAM &), and the shell
  // brings it to the foreground (fg) at the first Continue.
  void SetStartInBackground(bool on) { startInBackground_ = on; }

  bool Start();
  // The program's process id once it runs; -1 after the deadline.
  pid_t WaitForPid(int timeoutMs = kDefaultTimeoutMs);
  // The exit status once the script has finished; empty after the deadline.
  std::optional<int> WaitForExit(int timeoutMs = kDefaultTimeoutMs);
  std::string SttyBefore() const;
  std::string SttyAfter() const;
  // With job control: whether the shell has seen the program stop (waits up to timeoutMs),
  // the settings while it is stopped, and the word to bring it back.
  bool WaitForStop(int timeoutMs = kDefaultTimeoutMs);
  std::string SttyWhileStopped() const;
  bool Continue();
  // With job control, while stopped: the shell continues the program in the background (bg),
  // and brings it to the foreground at the next Continue. True once bg has run.
  bool ContinueInBackground(int timeoutMs = kDefaultTimeoutMs);

 private:
  std::string File(const std::string& name) const;

  TmuxServer& tmux_;
  std::string program_;
  std::string environment_;
  platform::testing::TempTree files_;  // the script, and what it records
  std::string workingDirectory_;
  std::string outputFile_;
  std::vector<std::string> arguments_;
  bool jobControl_ = false;
  std::string jobShell_ = "bash";
  bool startInBackground_ = false;
};

}  // namespace testsupport
