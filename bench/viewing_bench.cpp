// SPDX-License-Identifier: MIT
// How long a viewing takes as a person sees it: the real program on a pseudo-terminal of
// 80 x 25 (truecolor), in a folder holding one picture of about 100 KB. One figure is from
// the Enter on the picture's line to the picture's last cell arriving on the terminal; the
// other from the key that ends the viewing to the list being back on the terminal. Both are
// wall-clock milliseconds per round, the median over the iterations. A second benchmark views
// a sparse file of 1 GiB, timed the same way, with the program's peak resident memory before
// and after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/program_on_terminal.h"
#include "tests/support/temp_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kEndMarker = "END-OF-PICTURE";

// A picture of about 100 KB: a cleared screen, then rows of coloured blocks and shades with
// a colour change every few cells, over and over, and the marker in its last row.
std::string MakePicture() {
  std::string art = "\x1b[2J\x1b[H";
  int n = 0;
  while (art.size() < 100 * 1024) {
    art += "\x1b[" + std::to_string(30 + n % 8) + ";" + std::to_string(40 + (n / 8) % 8) + "m";
    art += n % 2 ? "\xDB\xB1\xB2" : "\xB0\xDC\xDF";
    ++n;
  }
  art += "\x1b[0m\x1b[25;60H";
  art += kEndMarker;
  return art;
}

// A sparse file of 1 GiB of zeros that starts with an escape and ends with a cleared screen
// and the marker.
void MakeLargeFile(const std::string& path) {
  constexpr off_t kSize = off_t{1} << 30;
  const std::string tail = std::string("\x1b[2J\x1b[25;60H") + kEndMarker;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool ok =
      write(fd, "\x1b[0m", 4) == 4 && ftruncate(fd, kSize) == 0 &&
      pwrite(fd, tail.data(), tail.size(), kSize - off_t(tail.size())) == ssize_t(tail.size());
  close(fd);
  if (!ok) unlink(path.c_str());
}

void ViewAndComeBack(benchmark::State& state) {
  bench::PictureSession session(
      [](const platform::testing::TempTree& folder) { folder.File("picture.ans", MakePicture()); });
  if (!session.ok()) {
    state.SkipWithError("the program did not come up on the pseudo-terminal");
    return;
  }
  double viewMs = 0, backMs = 0;
  size_t viewBytes = 0, backBytes = 0;
  int rounds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!session.Type("\r") || !session.ReadUntil(kEndMarker, 10000)) {
      state.SkipWithError("the picture did not arrive");
      return;
    }
    auto shown = Clock::now();
    viewBytes += session.BytesSeen();
    if (!session.Type("a") || !session.ReadUntil("*.* ", 10000)) {
      state.SkipWithError("the list did not come back");
      return;
    }
    auto back = Clock::now();
    backBytes += session.BytesSeen();
    viewMs += std::chrono::duration<double, std::milli>(shown - start).count();
    backMs += std::chrono::duration<double, std::milli>(back - shown).count();
    ++rounds;
    state.SetIterationTime(std::chrono::duration<double>(back - start).count());
  }
  state.counters["enter_to_picture_ms"] = viewMs / rounds;
  state.counters["key_to_list_ms"] = backMs / rounds;
  state.counters["picture_bytes_sent"] = double(viewBytes) / rounds;
  state.counters["list_bytes_sent"] = double(backBytes) / rounds;
}

BENCHMARK(ViewAndComeBack)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

void ViewOneGibibyte(benchmark::State& state) {
  bench::PictureSession session(
      [](const platform::testing::TempTree& folder) { MakeLargeFile(folder.Path("picture.ans")); });
  if (!session.ok()) {
    state.SkipWithError("the program did not come up on the pseudo-terminal");
    return;
  }
  const int64_t idleKb = session.PeakResidentKb();
  for (auto _ : state) {
    auto start = Clock::now();
    if (!session.Type("\r") || !session.ReadUntil(kEndMarker, 120000)) {
      state.SkipWithError("the end of the file did not arrive");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!session.Type("a") || !session.ReadUntil("*.* ", 10000)) {
      state.SkipWithError("the list did not come back");
      return;
    }
  }
  state.counters["idle_peak_kb"] = double(idleKb);
  state.counters["viewed_peak_kb"] = double(session.PeakResidentKb());
  state.counters["bytes_per_second"] = benchmark::Counter(
      double(state.iterations()) * double(off_t{1} << 30), benchmark::Counter::kIsRate);
}

BENCHMARK(ViewOneGibibyte)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
