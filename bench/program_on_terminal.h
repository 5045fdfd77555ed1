// SPDX-License-Identifier: MIT
// A program the benchmarks run as a person would: on a pseudo-terminal of its own (80 x 25,
// xterm-256color with truecolor unless told otherwise), its output read as it comes, keys
// typed into it, and the facts of its process (peak memory, wake-ups, CPU) at hand.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_tree.h"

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
  // termshow from its title to its list: the title, then Esc, then the list showing listed
  // (each within the time).
  bool PastTheTitle(std::string_view listed, std::chrono::milliseconds timeout);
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

// termshow, with arguments, on a pseudo-terminal in a temporary folder that holds one picture,
// picture.ans, taken from its title up to its list: the session of a viewing benchmark.
class PictureSession {
 public:
  // make puts the picture in the folder, as picture.ans.
  PictureSession(const std::function<void(const platform::testing::TempTree& folder)>& make,
                 const std::vector<std::string>& arguments = {});

  bool ok() const { return ok_; }

  bool Type(const char* keys) { return program_->Type(keys); }
  // Reads the program's output until text has been seen (true) or the time is up.
  bool ReadUntil(const std::string& text, int timeoutMs) {
    return program_->ReadUntil(text, std::chrono::milliseconds(timeoutMs));
  }
  // The bytes the last ReadUntil read.
  size_t BytesSeen() const { return program_->Seen().size(); }
  // Reads until the output has been quiet for the time; answers the bytes read.
  size_t ReadUntilQuiet(std::chrono::milliseconds quiet) { return program_->ReadUntilQuiet(quiet); }
  pid_t Pid() const { return program_->Pid(); }
  int64_t PeakResidentKb() const { return program_->PeakResidentKb(); }
  // The processor time the program has used, in milliseconds.
  double CpuMs() const;

 private:
  platform::testing::TempTree tree_;
  std::optional<ProgramOnTerminal> program_;
  bool ok_ = false;
};

}  // namespace bench
