// SPDX-License-Identifier: MIT
// A picture paced as over a modem (--baud), as a person sees it: the real program on a
// pseudo-terminal of 80 x 25 (truecolor), in a folder holding one picture. BaudPacing times
// from the Enter on the picture's line to its last bytes arriving on the terminal, for a
// picture of 960 bytes (a second at 9600 baud) and one of 4,800; BaudKeyEndsPacing times from
// a key typed while a long picture comes to its end arriving. Both give the program's peak
// resident memory before and after. BaudCorpusPicture plays a tall corpus picture through at
// a baud rate and counts the bytes the terminal gets, the program's processor time and its
// wake-ups, beside pv showing the same file at the same rate on the same kind of terminal and
// the bytes of the whole picture painted once (termshow-render --full), and the floor of showing
// its frames: a loop that only wakes for each frame and writes its bytes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/program_on_terminal.h"
#include "picture/viewed_picture.h"
#include "tests/support/file_reader.h"
#include "tests/support/process_facts.h"
#include "tests/support/run_program.h"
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

// The processor time of the least any program must do to show the same frames at the same
// times on a terminal: wake for each frame (a wait for a key that ends by its time), write the
// frame's bytes; frames of bytes each, on a pseudo-terminal of 80 x 25. -1 when it fails.
double FrameFloorCpuMs(int frames, size_t bytes) {
  int master = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    const std::string frame(bytes, 'x');
    for (int i = 0; i < frames; ++i) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      poll(&in, 1, int(picture::ViewedPicture::kFrameMs));
      if (write(STDOUT_FILENO, frame.data(), frame.size()) < 0) _exit(1);
    }
    // Its figures are read before it is reaped: the terminal is let go, and it waits.
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    pause();
    _exit(0);
  }
  char buffer[65536];
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  const double cpuMs = double(testsupport::CpuNanoseconds(pid)) / 1e6;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return cpuMs;
}

// How long the terminal stays quiet before a playback is taken as over.
constexpr auto kQuietAfterPicture = std::chrono::milliseconds(1500);

// The corpus pictures played through: tall ones, which scroll the screen hundreds of times.
constexpr const char* kTallPictures[] = {"art010.ans", "art012.ans", "art008.ans"};

// Arguments: the picture (an index into kTallPictures), the baud rate. Counters: the file's
// bytes, the bytes the terminal got from the Enter on the picture until it was quiet, the same
// for pv -L at the rate in bytes (10 bits a byte, as --baud paces), the bytes of
// termshow-render --full, each program's processor time and wake-ups.
void BaudCorpusPicture(benchmark::State& state) {
  const std::string name = kTallPictures[state.range(0)];
  const int baud = int(state.range(1));
  const std::string path = std::string(TERMSHOW_CORPUS_DIR) + "/" + name;
  const std::string art = testsupport::ReadFile(path);
  if (art.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  state.SetLabel(name);
  bench::PictureSession session(
      [&art](const platform::testing::TempTree& folder) { folder.File("picture.ans", art); },
      {"--baud=" + std::to_string(baud)});
  platform::testing::TempTree scratch;
  const testsupport::ProgramResult full = testsupport::RunProgram(
      TERMSHOW_RENDER_BINARY, {"--full", "--colours", "24bit", path}, scratch.Root());
  if (!session.ok() || full.exitCode != 0) {
    state.SkipWithError("the program did not come up, or termshow-render failed");
    return;
  }
  size_t sent = 0, pvSent = 0;
  double cpuMs = 0, pvCpuMs = 0, seconds = 0, wakeUps = 0, pvWakeUps = 0, floorCpuMs = 0;
  for (auto _ : state) {
    const double cpuBefore = session.CpuMs();
    const int64_t wokeBefore = testsupport::VoluntaryContextSwitches(session.Pid());
    const auto start = Clock::now();
    if (!session.Type("\r")) {
      state.SkipWithError("the key did not reach the program");
      return;
    }
    sent = session.ReadUntilQuiet(kQuietAfterPicture);
    seconds = std::chrono::duration<double>(Clock::now() - start - kQuietAfterPicture).count();
    state.SetIterationTime(seconds);
    cpuMs = session.CpuMs() - cpuBefore;
    wakeUps = double(testsupport::VoluntaryContextSwitches(session.Pid()) - wokeBefore);
    if (!session.Type("a") || !session.ReadUntil("*.* ", 10000)) {
      state.SkipWithError("the list did not come back");
      return;
    }
    // The reference, in the same run: pv at the same rate on a terminal of the same size.
    bench::ProgramOnTerminal pv(scratch.Root(),
                                {"pv", "-q", "-L", std::to_string(baud / 10), path});
    if (!pv.Started()) {
      state.SkipWithError("pv did not start (scripts/install-deps bench installs it)");
      return;
    }
    pvSent = 0;
    int64_t pvCpuNs = 0, pvWoke = 0;
    while (pvSent < art.size()) {
      const size_t n = pv.ReadFor(std::chrono::milliseconds(200));
      if (n == 0 && testsupport::ProcessEnded(pv.Pid())) break;
      pvSent += n;
      // Read while it runs: once it has gone its figures are gone too.
      pvCpuNs = std::max(pvCpuNs, testsupport::CpuNanoseconds(pv.Pid()));
      pvWoke = std::max(pvWoke, testsupport::VoluntaryContextSwitches(pv.Pid()));
    }
    pvCpuMs = double(pvCpuNs) / 1e6;
    pvWakeUps = double(pvWoke);
    const int frames = int(seconds * 1000 / picture::ViewedPicture::kFrameMs);
    floorCpuMs = FrameFloorCpuMs(frames, frames > 0 ? sent / size_t(frames) : 0);
  }
  state.counters["file_bytes"] = double(art.size());
  state.counters["sent_bytes"] = double(sent);
  state.counters["full_render_bytes"] = double(full.out.size());
  state.counters["pv_bytes"] = double(pvSent);
  state.counters["sent_per_full_render"] = double(sent) / double(full.out.size());
  state.counters["cpu_ms"] = cpuMs;
  state.counters["pv_cpu_ms"] = pvCpuMs;
  state.counters["cpu_per_pv"] = pvCpuMs > 0 ? cpuMs / pvCpuMs : 0;
  state.counters["frame_floor_cpu_ms"] = floorCpuMs;
  state.counters["cpu_per_floor"] = floorCpuMs > 0 ? cpuMs / floorCpuMs : 0;
  state.counters["wake_ups"] = wakeUps;
  state.counters["pv_wake_ups"] = pvWakeUps;
  state.counters["due_seconds"] = double(art.size()) * 10.0 / baud;
}

BENCHMARK(BaudCorpusPicture)
    ->Args({1, 19200})
    ->Args({0, 9600})
    ->Args({2, 38400})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
