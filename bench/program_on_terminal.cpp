// SPDX-License-Identifier: MIT
#include "bench/program_on_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/process_facts.h"
#include "tests/support/run_program.h"

namespace bench {

namespace {

// Starts a program on a pseudo-terminal, then types and reads through the master side until the
// destructor ends it. The reading methods loop over ReadSome, going on while it returns a positive
// count. PictureSession builds on this: it fills a folder, starts termshow there and takes it to
// its list.
std::vector<std::string> WithXterm(const std::vector<std::string>& environment) {
  std::vector<std::string> all = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  all.insert(all.end(), environment.begin(), environment.end());
  return all;
}

}  // namespace

// master_ is declared before pid_, so its -1 is set before the call here writes the descriptor
// into it.
ProgramOnTerminal::ProgramOnTerminal(const std::string& directory,
                                     const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment, int columns,
                                     int rows)
    : pid_(testsupport::StartOnTerminal(argv, directory, WithXterm(environment), columns, rows,
                                        &master_)) {}

ProgramOnTerminal::~ProgramOnTerminal() {
  // Without this check a pid of -1 would make kill signal every process it may reach.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool ProgramOnTerminal::Type(std::string_view keys) {
  return write(master_, keys.data(), keys.size()) == ssize_t(keys.size());
}

ssize_t ProgramOnTerminal::ReadSome(Clock::time_point deadline, std::string* into) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Less than a whole millisecond rounds to 0 and counts as time up; a negative timeout would
    // make poll wait for ever.
    if (left.count() <= 0) return 0;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return -1;
    if (into) into->append(buffer, size_t(n));
    return n;
  }
}

bool ProgramOnTerminal::ReadUntil(std::string_view text, std::chrono::milliseconds timeout) {
  // Text that came before this call is not found. The search covers all that was read since, so
  // text split over two reads still matches.
  seen_.clear();
  const auto deadline = Clock::now() + timeout;
  while (seen_.find(text) == std::string::npos) {
    if (ReadSome(deadline, &seen_) <= 0) return false;
  }
  return true;
}

bool ProgramOnTerminal::PastTheTitle(std::string_view listed, std::chrono::milliseconds timeout) {
  // Each wait has its own timeout, so 10 seconds can become 20 in all.
  return ReadUntil("Press any key", timeout) && Type("\x1b") && ReadUntil(listed, timeout);
}

size_t ProgramOnTerminal::ReadFor(std::chrono::milliseconds time) {
  const auto deadline = Clock::now() + time;
  size_t total = 0;
  for (ssize_t n; (n = ReadSome(deadline, nullptr)) > 0;)
    total += size_t(n);
  return total;
}

size_t ProgramOnTerminal::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  size_t total = 0;
  // The deadline is renewed for each read: with a quiet time of 200 ms, output at 0 and 150 ms
  // ends the wait at about 350.
  for (ssize_t n; (n = ReadSome(Clock::now() + quiet, nullptr)) > 0;)
    total += size_t(n);
  return total;
}

int64_t ProgramOnTerminal::PeakResidentKb() const {
  return testsupport::PeakResidentKb(pid_);
}

PictureSession::PictureSession(
    const std::function<void(const platform::testing::TempTree& folder)>& make,
    const std::vector<std::string>& arguments) {
  make(tree_);
  std::vector<std::string> argv = {TERMSHOW_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Started only after make has filled the folder, so the picture is there to be listed.
  program_.emplace(tree_.Root(), argv);
  ok_ = program_->Started() && program_->PastTheTitle("picture.ans", std::chrono::seconds(10));
}

double PictureSession::CpuMs() const {
  return double(testsupport::CpuNanoseconds(program_->Pid())) / 1e6;
}

}  // namespace bench
