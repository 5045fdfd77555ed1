// SPDX-License-Identifier: MIT
// End-to-end test support: the private tmux server and the scripted run of the program.
#include "tests/support/tmux.h"

#include "tests/support/file_reader.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

// Runs commands as child processes and, through them, a private tmux server whose pane runs a
// shell script around the tested program. Server methods become tmux command lines on one socket,
// and waiting is done by polling. A second server can hold a client attached to the first, so that
// its pane shows what a terminal would be sent. Script and test talk through small files in a
// temporary folder: the script reports process id, exit status and terminal settings there, and
// the test creates marker files to let it go on.
CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  int out[2];
  if (pipe(out) != 0) return result;
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  if (pid == 0) {
    // The tests may themselves run inside tmux: the private server must not be confused
    // with that one.
    unsetenv("TMUX");
    setenv("TERM", "xterm-256color", 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    // The pointers refer to the strings of argv, which stay alive until exec replaces the process.
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached when exec fails; 127 is the shell's status for a command not found. _exit skips the
    // exit handlers and stdio buffers inherited from the test process.
    _exit(127);
  }
  // While the parent holds a write end open, the read below would never see the end of the output.
  close(out[1]);
  // Reading comes before waiting: a child with more output than the pipe holds would block in
  // write and never exit.
  ReadToEnd(out[0], &result.output);
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by signal 9 gives 137, as a shell would report it.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the clock, so even a timeout of 0 tries the condition once. A slow condition
    // can overrun the deadline, since it is not interrupted.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxServer::Available() {
  return RunCommand({"tmux", "-V"}).status == 0;
}

TmuxServer::TmuxServer(int columns, int rows) : columns_(columns), rows_(rows) {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, the counter separates servers within
  // one process.
  socket_ = "termshow-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // One tmux call carries three commands, split by the ";" arguments. cat keeps the pane occupied
  // until Run replaces it, remain-on-exit keeps the pane after its command ends, and without the
  // status line the pane gets the full height.
  ok_ = Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s",
              "main", "cat", ";", "set-option", "-g", "remain-on-exit", "on", ";", "set-option",
              "-g", "status", "off"})
            .status == 0;
}

TmuxServer::~TmuxServer() {
  Tmux({"kill-server"});
}

CommandResult TmuxServer::Tmux(std::vector<std::string> arguments) {
  // The own socket keeps these commands away from a user's server, and the empty configuration
  // keeps the user's settings out.
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCommand(argv);
}

bool TmuxServer::Run(const std::string& shellCommand) {
  // -k ends what the pane is running, at first cat, and reuses the pane.
  return Tmux({"respawn-pane", "-k", "-t", "main", shellCommand}).status == 0;
}

bool TmuxServer::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // The watching client follows, so that it shows every cell of the pane.
  if (watcher_ && !watcher_->Resize(columns, rows)) return false;
  return Tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y",
               std::to_string(rows)})
             .status == 0;
}

bool TmuxServer::SendKey(const std::string& keyName) {
  return Tmux({"send-keys", "-t", "main", keyName}).status == 0;
}

bool TmuxServer::SendText(const std::string& text) {
  // -l sends the text literally: "Escape" arrives here as six letters, while SendKey would press
  // the key.
  return Tmux({"send-keys", "-t", "main", "-l", text}).status == 0;
}

std::string TmuxServer::Capture(bool withEscapes) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  if (withEscapes) args.push_back("-e");
  return Tmux(args).output;
}

std::string TmuxServer::Row(int row) {
  std::istringstream lines(Capture());
  std::string line;
  for (int r = 0; std::getline(lines, line); ++r) {
    if (r == row) return line;
  }
  return {};
}

bool TmuxServer::WaitForText(const std::string& text, int timeoutMs) {
  return PollUntil([&] { return Capture().find(text) != std::string::npos; }, timeoutMs);
}

namespace {

// A capture once two in a row 50 ms apart agree, or the last after timeoutMs.
std::string SettledCapture(const std::function<std::string()>& capture, int timeoutMs) {
  std::string last = capture();
  PollUntil(
      [&] {
        usleep(50 * 1000);
        std::string now = capture();
        const bool same = now == last;
        last = std::move(now);
        return same;
      },
      timeoutMs);
  return last;
}

}  // namespace

std::string TmuxServer::Look() {
  // Once watching is asked for or running, the look comes from the client's pane, so that screens
  // compared with each other are captured the same way.
  return watchWhenCompared_ || watcher_ ? CaptureSeen() : Capture(true);
}

std::string TmuxServer::Settled(int timeoutMs) {
  return SettledCapture([this] { return Look(); }, timeoutMs);
}

bool TmuxServer::Watch(int columns, int rows) {
  if (watcher_ && watcher_->columns_ == columns && watcher_->rows_ == rows) return true;
  // The client's terminal has no background colour erase, so it writes a cleared cell of a
  // colour as a blank in that colour; 24-bit colour goes through as it is.
  if (Tmux({"set-option", "-as", "terminal-features", ",tmux-256color:RGB"}).status != 0) {
    return false;
  }
  watcher_ = std::make_unique<TmuxServer>(columns, rows);
  // The watcher's pane runs a tmux client attached to this server. TMUX is unset there because
  // tmux refuses to attach from inside another session.
  if (!watcher_->ok() ||
      watcher_->Command({"set-option", "-g", "default-terminal", "tmux-256color"}).status != 0 ||
      !watcher_->Run("unset TMUX; exec tmux -L " + socket_ + " attach-session -t main")) {
    return false;
  }
  // Its client shows the pane once a line of it appears.
  return PollUntil([&] { return Capture() == watcher_->Capture(); }, kDefaultTimeoutMs);
}

std::string TmuxServer::CaptureSeen() {
  // The watcher is started at the first capture that needs it. If it could not be created, the
  // result is empty.
  if (watchWhenCompared_ && !watcher_) Watch(columns_, rows_);
  if (!watcher_) return {};
  // -N keeps trailing spaces, which Capture does not ask for; coloured blanks at a row's end count
  // in this comparison.
  return watcher_->Tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}).output;
}

std::string TmuxServer::SeenSettled(int timeoutMs) {
  return SettledCapture([this] { return CaptureSeen(); }, timeoutMs);
}

std::string TmuxServer::WaitToLookLike(const std::string& screen, Cleared cleared, int timeoutMs) {
  if (watchWhenCompared_ && !watcher_) Watch(columns_, rows_);
  // A watcher overrides the caller's choice, because its capture shows cleared cells as they were
  // drawn.
  if (watcher_) cleared = Cleared::kAsSeen;
  const bool seen = cleared == Cleared::kAsSeen;
  const RowEnd rowEnd = seen ? RowEnd::kDefaultBlanks : RowEnd::kAttributesInForce;
  const PaneCells expected = ParseCapture(screen, 80, rowEnd);
  std::string difference;
  PollUntil(
      [&] {
        difference = LookDifference(ParseCapture(seen ? CaptureSeen() : Capture(true), 80, rowEnd),
                                    expected, cleared);
        return difference.empty();
      },
      timeoutMs);
  return difference;
}

bool TmuxServer::KillPane() {
  return Tmux({"kill-pane", "-t", "main"}).status == 0;
}

std::string TmuxServer::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "main", format}).output;
  // Without its line end the value can be compared directly, for instance with "0".
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

bool TmuxServer::PipeOutputTo(const std::string& path) {
  // Output is appended, so a second pipe to the same path adds to what is there.
  return Tmux({"pipe-pane", "-O", "-t", "main", "cat >> '" + path + "'"}).status == 0;
}

bool TmuxServer::StopPipe() {
  // pipe-pane without a command closes the pane's current pipe.
  return Tmux({"pipe-pane", "-t", "main"}).status == 0;
}

ScriptedRun::ScriptedRun(TmuxServer& tmux, const std::string& program,
                         const std::string& environment)
    : tmux_(tmux), program_(program), environment_(environment) {}

std::string ScriptedRun::File(const std::string& name) const {
  return ReadFile(files_.Path(name));
}

// Writes run.sh and starts it in the pane. The script saves the terminal settings, runs the
// program through an inner sh that records its own process id and then execs, so that the id is
// the program's, and afterwards saves status and settings. Setters must be called before this,
// since their values are written into the script's text.
bool ScriptedRun::Start() {
  const std::string& d = files_.Root();
  std::ofstream script(d + "/run.sh");
  // With job control a program stopped by SIGSTOP, SIGTSTP, SIGTTIN or SIGTTOU gives the shell the
  // status 128 + that signal; the shell then waits for the word to go on: continue (fg), or
  // background (bg, then fg at the word continue). fg must not be redirected: bash then keeps
  // the terminal to itself.
  const auto marker = [&](const std::string& name) { return "'" + d + "/" + name + "'"; };
  // Each argument in single quotes, a quote in it as '\''.
  std::string arguments;
  for (const std::string& argument : arguments_) {
    arguments += " '";
    // For example, it's becomes 'it'\''s'.
    for (char c : argument)
      arguments += c == '\'' ? std::string("'\\''") : std::string(1, c);
    arguments += "'";
  }
  // On Linux the bounds 147 to 150 are 128 plus signals 19 to 22. The status of fg goes back into
  // st, so the loop handles a program that stops several times. The settings are saved before the
  // stopped marker appears, so whoever sees the marker can read them.
  const std::string waitWhileStopped =
      !jobControl_
          ? ""
          : "while [ \"$st\" -ge 147 ] && [ \"$st\" -le 150 ]; do\n"
            "  stty -g > " +
                marker("stty.stopped") +
                "\n"
                "  : > " +
                marker("stopped") +
                "\n"
                "  until [ -e " +
                marker("continue") + " ] || [ -e " + marker("background") +
                " ]; do sleep 0.05; done\n"
                "  if [ -e " +
                marker("background") +
                " ]; then\n"
                "    rm -f " +
                marker("background") + " " + marker("stopped") +
                "\n"
                "    bg\n"
                "    : > " +
                marker("backgrounded") +
                "\n"
                "    until [ -e " +
                marker("continue") +
                " ]; do sleep 0.05; done\n"
                "  fi\n"
                "  rm -f " +
                marker("continue") + " " + marker("stopped") + " " + marker("backgrounded") +
                "\n"
                "  fg\n"
                "  st=$?\n"
                "done\n";
  // The order matters to the pollers. The pid and status files are written under a .tmp name and
  // then moved, so a reader never gets half a number. The status is moved after stty.after is
  // written, so once the exit is seen the settings are ready. st is taken directly after the
  // program, or after fg when it began in the background, before another command replaces $?.
  script << (jobControl_ ? "set -m\n" : "") << "ulimit -c 0\n"
         << "printf '%s\\n' " << kBeforeMarker << "\n"
         << "stty -g > '" << d << "/stty.before'\n"
         << (workingDirectory_.empty() ? "" : "cd '" + workingDirectory_ + "' || exit 1\n")
         << "env -u COLORTERM " << environment_
         << " sh -c 'echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1\" && shift && exec \"$@\"' sh '"
         << d << "/pid' '" << program_ << "'" << arguments
         << (outputFile_.empty() ? "" : " > '" + outputFile_ + "'")
         << (startInBackground_
                 ? " &\nuntil [ -e " + marker("continue") + " ]; do sleep 0.05; done\nrm -f " +
                       marker("continue") + "\nfg"
                 : "")
         << "\n"
         << "st=$?\n"
         << waitWhileStopped << "echo $st > '" << d << "/status.tmp'\n"
         << "stty -g > '" << d << "/stty.after'\n"
         << "mv '" << d << "/status.tmp' '" << d << "/status'\n"
         << "printf '%s\\n' " << kAfterMarker
         << "\n"
         // A pane that has died is no longer as the program left it: keep it alive.
         << "exec sleep 100000\n";
  script.close();
  // dash, unlike bash, keeps no terminal settings of its own across a job's stops, and says
  // no prompt here.
  const std::string shell = !jobControl_          ? "sh '"
                            : jobShell_ == "dash" ? "env PS1= PS2= dash -i '"
                                                  : "bash --norc --noprofile -i '";
  // Checked after closing, so a failed write is noticed and an incomplete script is not run.
  return script.good() && tmux_.Run(shell + d + "/run.sh'");
}

pid_t ScriptedRun::WaitForPid(int timeoutMs) {
  pid_t pid = -1;
  PollUntil(
      [&] {
        std::string text = File("pid");
        // Empty text counts as not written yet. At the timeout the result is -1, or 0 if the text
        // held no number.
        if (text.empty()) return false;
        pid = static_cast<pid_t>(std::atoi(text.c_str()));
        return pid > 0;
      },
      timeoutMs);
  return pid;
}

std::optional<int> ScriptedRun::WaitForExit(int timeoutMs) {
  // Stays without a value at the timeout, so a program still running differs from one that exited
  // with 0.
  std::optional<int> status;
  PollUntil(
      [&] {
        std::string text = File("status");
        if (text.empty()) return false;
        status = std::atoi(text.c_str());
        return true;
      },
      timeoutMs);
  return status;
}

std::string ScriptedRun::SttyBefore() const {
  return File("stty.before");
}

std::string ScriptedRun::SttyAfter() const {
  return File("stty.after");
}

bool ScriptedRun::WaitForStop(int timeoutMs) {
  // The marker comes from the job control loop, so without SetJobControl this runs into its
  // timeout.
  return PollUntil([&] { return std::filesystem::exists(files_.Path("stopped")); }, timeoutMs);
}

std::string ScriptedRun::SttyWhileStopped() const {
  return File("stty.stopped");
}

bool ScriptedRun::Continue() {
  // The script tests just for the file's existence and removes it on going on, so each stop needs
  // a call of its own. It also releases a run started in the background.
  std::ofstream marker(files_.Path("continue"));
  return marker.good();
}

bool ScriptedRun::ContinueInBackground(int timeoutMs) {
  // Closing the temporary stream leaves an empty marker file. The script answers with its own
  // marker after bg, then waits for Continue before it brings the program to the foreground.
  std::ofstream(files_.Path("background")).close();
  return PollUntil([&] { return std::filesystem::exists(files_.Path("backgrounded")); }, timeoutMs);
}

}  // namespace testsupport
