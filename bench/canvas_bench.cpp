// SPDX-License-Identifier: MIT
// --canvas as a person sees it: the real program on a pseudo-terminal of 80 x 25 (truecolor)
// viewing a picture 160 columns wide (its SAUCE record says so) of 5,000 rows. From the Enter
// on its line to its first screen on the terminal: with --canvas the page's top rows, without
// it the same bytes drawn by the DOS console, 80 columns wide, whose first screen is its last.
// Wall-clock milliseconds, the median over the iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/program_on_terminal.h"
#include "tests/support/sauce_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTopMarker = "TOP-OF-PAGE";
constexpr const char* kEndMarker = "END-OF-PAGE";
constexpr int kRows = 5000;
constexpr int kColumns = 160;

// 5,000 rows of 160 cells without line ends: coloured shades and blocks with a colour change
// every few cells, the top marker at the first row's start and the end marker at the last's.
std::string WidePicture() {
  std::string data = "\x1b[0m";
  data += kTopMarker;
  int cells = int(std::string(kTopMarker).size());
  int n = 0;
  const int last = (kRows - 1) * kColumns;
  while (cells < kRows * kColumns) {
    if (cells == last) {
      data += "\x1b[0m";
      data += kEndMarker;
      cells += int(std::string(kEndMarker).size());
      continue;
    }
    data += "\x1b[" + std::to_string(30 + n % 8) + ";" + std::to_string(40 + (n / 8) % 8) + "m";
    const int run = std::min(4, (cells < last ? last : kRows * kColumns) - cells);
    data.append(size_t(run), n % 2 ? '\xB1' : '\xDB');
    cells += run;
    ++n;
  }
  return testsupport::Tagged(data,
                             testsupport::RecordOf(sauce::kCharacter, sauce::kAnsi, kColumns));
}

void EnterToFirstScreen(benchmark::State& state) {
  const bool canvas = state.range(0) != 0;
  bench::PictureSession session(
      [](const platform::testing::TempTree& folder) { folder.File("picture.ans", WidePicture()); },
      canvas ? std::vector<std::string>{"--canvas"} : std::vector<std::string>{});
  if (!session.ok()) {
    state.SkipWithError("the program did not come up on the pseudo-terminal");
    return;
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!session.Type("\r") || !session.ReadUntil(canvas ? kTopMarker : kEndMarker, 20000)) {
      state.SkipWithError("the first screen did not arrive");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!session.Type("a") || !session.ReadUntil("*.* ", 10000)) {
      state.SkipWithError("the list did not come back");
      return;
    }
  }
}

BENCHMARK(EnterToFirstScreen)
    ->ArgName("canvas")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
