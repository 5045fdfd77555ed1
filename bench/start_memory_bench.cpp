// SPDX-License-Identifier: MIT
// How much memory the program needs to start in a directory below a very large one, and to
// view a file there: the real program on a pseudo-terminal of 80 x 25, started in BIG/sub and
// in BIG/Long Sub Folder, where BIG holds 400,000 files whose names all need an alias, and
// against it an idle start in a small directory. The counters are the program's peak resident
// memory (VmHWM) once the list is up, and after a picture there has been viewed, in KiB, and
// how far each is above the idle start's. Not a timing: each start is one iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/program_on_terminal.h"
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
  explicit Started(const std::string& directory) : program_(directory, {TERMSHOW_BINARY}) {
    ok_ = program_.Started() && program_.PastTheTitle("pic.ans", std::chrono::seconds(60));
  }

  bool ok() const { return ok_; }
  int64_t PeakKb() const { return program_.PeakResidentKb(); }

  // Enter on the picture, which is the first file, and the key that ends the view.
  bool ViewThePicture() {
    return program_.Type("\r") && ReadUntil(kEndMarker) && program_.Type("a");
  }

 private:
  bool ReadUntil(const std::string& text) {
    return program_.ReadUntil(text, std::chrono::seconds(60));
  }

  bench::ProgramOnTerminal program_;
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
