// SPDX-License-Identifier: MIT
// A picture paced as over a modem (--baud), as a person sees it: the real program on a
// pseudo-terminal of 80 x 25 (truecolor), in a folder holding one picture. BaudPacing times
// from the Enter on the picture's line to its last bytes arriving on the terminal, for a
// picture of 960 bytes (a second at 9600 baud) and one of 4,800; BaudKeyEndsPacing times from
// a key typed while a long picture comes to its end arriving. Both give the program's peak
// resident memory before and after.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/program_on_terminal.h"
#include "tests/support/temp_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kEndMarker = "END-OF-PICTURE";

// A picture of exactly bytes bytes: a cleared screen, rows of coloured shades, and the
// marker, the file's last bytes, at the bottom right.
std::string MakePicture(size_t bytes) {
  std::string art = "\x1b[2J\x1b[H";
  const std::string tail = std::string("\x1b[0m\x1b[25;60H") + kEndMarker;
  int n = 0;
  while (art.size() + tail.size() < bytes) {
    if (n % 8 == 0 && art.size() + tail.size() + 5 <= bytes) {
      art += "\x1b[3" + std::to_string(n / 8 % 8) + "m";
    } else {
      art += "\xB1";
    }
    ++n;
  }
  art.resize(bytes - tail.size(), '\xB1');
  return art + tail;
}

// The program with --baud on a pseudo-terminal in a folder with a picture of pictureBytes,
// up to its list.
bench::PictureSession BaudSession(size_t pictureBytes, int baud) {
  return bench::PictureSession(
      [pictureBytes](const platform::testing::TempTree& folder) {
        folder.File("picture.ans", MakePicture(pictureBytes));
      },
      {"--baud=" + std::to_string(baud)});
}

// Arguments: the picture's bytes, the baud rate.
void BaudPacing(benchmark::State& state) {
  const auto bytes = size_t(state.range(0));
  const int baud = int(state.range(1));
  bench::PictureSession session = BaudSession(bytes, baud);
  if (!session.ok()) {
    state.SkipWithError("the program did not come up on the pseudo-terminal");
    return;
  }
  const int64_t idleKb = session.PeakResidentKb();
  const double cpuBefore = session.CpuMs();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!session.Type("\r") || !session.ReadUntil(kEndMarker, 60000)) {
      state.SkipWithError("the picture did not arrive");
      return;
    }
    const double taken = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += taken;
    state.SetIterationTime(taken);
    if (!session.Type("a") || !session.ReadUntil("*.* ", 10000)) {
      state.SkipWithError("the list did not come back");
      return;
    }
  }
  const double views = double(state.iterations());
  state.counters["seconds_per_960_bytes"] = seconds / views * 960.0 / double(bytes);
  state.counters["due_seconds"] = double(bytes) * 10.0 / baud;
  state.counters["cpu_ms_per_view"] = (session.CpuMs() - cpuBefore) / views;
  state.counters["idle_peak_kb"] = double(idleKb);
  state.counters["viewed_peak_kb"] = double(session.PeakResidentKb());
}

BENCHMARK(BaudPacing)
    ->Args({960, 9600})
    ->Args({4800, 9600})
    ->Args({960, 2400})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A picture of 96,000 bytes at 9600 baud (100 s): a key a fifth of a second in, timed until
// the picture's end has arrived.
void BaudKeyEndsPacing(benchmark::State& state) {
  bench::PictureSession session = BaudSession(96000, 9600);
  if (!session.ok()) {
    state.SkipWithError("the program did not come up on the pseudo-terminal");
    return;
  }
  const int64_t idleKb = session.PeakResidentKb();
  for (auto _ : state) {
    if (!session.Type("\r") || !session.ReadUntil("\x1b[", 10000)) {
      state.SkipWithError("the picture did not start");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    if (!session.Type("x") || !session.ReadUntil(kEndMarker, 10000)) {
      state.SkipWithError("the key did not end the pacing");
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
}

BENCHMARK(BaudKeyEndsPacing)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
