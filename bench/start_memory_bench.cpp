// SPDX-License-Identifier: MIT
// How much memory the program needs to start in a directory below a very large one, and to
// view a file there: the real program on a pseudo-terminal of 80 x 25, started in BIG/sub and
// in BIG/Long Sub Folder, where BIG holds 400,000 files whose names all need an alias, and
// against it an idle start in a small directory. The counters are the program's peak resident
// memory (VmHWM) once the list is up, and after a picture there has been viewed, in KiB, and
// how far each is above the idle start's. Not a timing: each start is one iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/support/process_facts.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr int kBigEntries = 400000;
constexpr const char* kEndMarker = "END-OF-PICTURE";

// The tree, made once: BIG with its 400,000 files and the two directories to start in, each
// with a picture, and a small directory with the same picture.
const platform::testing::TempTree& Tree() {
  static const platform::testing::TempTree* tree = [] {
    auto* made = new platform::testing::TempTree;
    const std::string picture = std::string("\x1b[2J\x1b[12;30HA picture") + kEndMarker;
    made->Directory("small");
    made->File("small/pic.ans", picture);
    made->Directory("BIG");
    for (const char* start : {"BIG/sub", "BIG/Long Sub Folder"}) {
      made->Directory(start);
      made->File(std::string(start) + "/pic.ans", picture);
    }
    const int big = open(made->Path("BIG").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    char name[64];
    for (int i = 0; i < kBigEntries; ++i) {
      std::snprintf(name, sizeof name, "picture number %06d.ans", i);
      const int fd = openat(big, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    close(big);
    return made;
  }();
  return *tree;
}

// The program on a pseudo-terminal in a directory, up to its list.
class Started {
 public:
  explicit Started(const std::string& directory) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      if (chdir(directory.c_str()) != 0) _exit(127);
      execl(TERMSHOW_BINARY, TERMSHOW_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    ok_ = pid_ > 0 && ReadUntil("Press any key") && Type("\x1b") && ReadUntil("pic.ans");
  }
  ~Started() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool ok() const { return ok_; }
  int64_t PeakKb() const { return testsupport::PeakResidentKb(pid_); }

  // Enter on the picture, which is the first file, and the key that ends the view.
  bool ViewThePicture() { return Type("\r") && ReadUntil(kEndMarker) && Type("a"); }

 private:
  bool Type(const char* keys) {
    const size_t length = std::char_traits<char>::length(keys);
    return write(master_, keys, length) == ssize_t(length);
  }
  bool ReadUntil(const std::string& text) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[65536];
    while (seen.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, int(left.count())) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, size_t(n));
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ok_ = false;
};

int64_t IdlePeakKb() {
  static const int64_t idle = [] {
    Started program(Tree().Path("small"));
    return program.ok() ? program.PeakKb() : -1;
  }();
  return idle;
}

void StartBelowABigDirectory(benchmark::State& state, const char* start) {
  const int64_t idleKb = IdlePeakKb();
  int64_t listedKb = -1;
  int64_t viewedKb = -1;
  for (auto _ : state) {
    Started program(Tree().Path(start));
    if (!program.ok() || idleKb < 0) {
      state.SkipWithError("the program did not come up with its list");
      return;
    }
    listedKb = program.PeakKb();
    if (!program.ViewThePicture()) {
      state.SkipWithError("the picture was not shown");
      return;
    }
    viewedKb = program.PeakKb();
  }
  state.counters["idle_peak_kb"] = double(idleKb);
  state.counters["listed_peak_kb"] = double(listedKb);
  state.counters["viewed_peak_kb"] = double(viewedKb);
  state.counters["above_idle_kb"] = double(viewedKb - idleKb);
}

BENCHMARK_CAPTURE(StartBelowABigDirectory, Sub, "BIG/sub")->Iterations(1);
BENCHMARK_CAPTURE(StartBelowABigDirectory, LongSubFolder, "BIG/Long Sub Folder")->Iterations(1);

}  // namespace
