// SPDX-License-Identifier: MIT
// A program the benchmarks run as a person would: on a pseudo-terminal of its own (80 x 25,
// xterm-256color with truecolor unless told otherwise), its output read as it comes, keys
// typed into it, and the facts of its process (peak memory, wake-ups, CPU) at hand.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class ProgramOnTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts argv (argv[0] found on PATH, or a path) in directory; environment as for
  // testsupport::StartOnTerminal, on top of TERM=xterm-256color and COLORTERM=truecolor.
  ProgramOnTerminal(const std::string& directory, const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment = {}, int columns = 80,
                    int rows = 25);
  // Ends the program with SIGTERM and waits for it.
  ~ProgramOnTerminal();
  ProgramOnTerminal(const ProgramOnTerminal&) = delete;
  ProgramOnTerminal& operator=(const ProgramOnTerminal&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  bool Type(std::string_view keys);
  // Reads the output until text has been seen (true) or the time is up (false). What was
  // read is kept until the next read (Seen).
  bool ReadUntil(std::string_view text, std::chrono::milliseconds timeout);
  // Reads until the deadline, keeping nothing; answers the bytes read.
  size_t ReadFor(std::chrono::milliseconds time);
  // Reads until the output has been quiet for the time; answers the bytes read.
  size_t ReadUntilQuiet(std::chrono::milliseconds quiet);
  // What the last ReadUntil read.
  const std::string& Seen() const { return seen_; }

  // The program's peak resident memory so far, in KiB (-1 when it cannot be read).
  int64_t PeakResidentKb() const;

 private:
  // One read of what is there by the deadline: the bytes read, 0 when the time is up, -1 when
  // the terminal is closed.
  ssize_t ReadSome(Clock::time_point deadline, std::string* into);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
};

}  // namespace bench
