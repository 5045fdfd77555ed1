// SPDX-License-Identifier: MIT
// What an idle program costs: the real program on a pseudo-terminal of 80 x 25
// (TERM=xterm-256color, COLORTERM=truecolor) is left alone for 10 seconds in each screen that
// waits for a key: the title, the list, the question for a file without an escape start, a
// picture without blinking cells and a picture with them. The reference is less at rest on
// the same terminal, left alone as long. Counters for each screen: the wake-ups (voluntary
// context switches, from /proc/PID/status), the processor milliseconds (/proc/PID/schedstat)
// and the bytes sent to the terminal meanwhile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bench/program_on_terminal.h"
#include "tests/support/process_facts.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr int kIdleSeconds = 10;

// A program on a pseudo-terminal, and what it costs while it is left alone.
class OnTerminal : public bench::ProgramOnTerminal {
 public:
  OnTerminal(const std::string& directory, const std::vector<std::string>& argv)
      : ProgramOnTerminal(directory, argv, {"LESS="}) {}
  // Reads the output until text has been seen (true) or the time is up; then until it has
  // been quiet for 200 ms, so that what the key caused is over.
  bool ReadUntil(const std::string& text) {
    const bool found = ProgramOnTerminal::ReadUntil(text, std::chrono::seconds(10));
    ReadUntilQuiet(std::chrono::milliseconds(200));
    return found;
  }

  struct Idle {
    int64_t wakeUps = 0;
    double cpuMs = 0;
    size_t bytesSent = 0;
  };
  // Leaves the program alone for the idle time, reading what it sends.
  Idle LeaveAlone() {
    const int64_t switches = testsupport::VoluntaryContextSwitches(Pid());
    const int64_t cpu = testsupport::CpuNanoseconds(Pid());
    Idle idle;
    idle.bytesSent = ReadFor(std::chrono::seconds(kIdleSeconds));
    idle.wakeUps = testsupport::VoluntaryContextSwitches(Pid()) - switches;
    idle.cpuMs = double(testsupport::CpuNanoseconds(Pid()) - cpu) / 1e6;
    return idle;
  }
};

void SetIdleCounters(benchmark::State& state, const std::string& screen,
                     const OnTerminal::Idle& idle) {
  state.counters[screen + "_wakeups"] = double(idle.wakeUps);
  state.counters[screen + "_cpu_ms"] = idle.cpuMs;
  state.counters[screen + "_bytes"] = double(idle.bytesSent);
}

void BM_IdleScreens(benchmark::State& state) {
  platform::testing::TempTree tree;
  tree.File("plain.ans", "\x1b[0m\x1b[2J\x1b[1;33;44m PLAIN-PICTURE \x1b[0m");
  tree.File("blink.ans", "\x1b[0m\x1b[2J\x1b[5;1;31m BLINKING-PICTURE \x1b[0m");
  tree.File("words.txt", "no escape at the start");
  for (auto _ : state) {
    OnTerminal termshow(tree.Root(), {TERMSHOW_BINARY});
    // The keys that lead from one screen to the next, and what shows that it is up; the list
    // is sorted: blink.ans, plain.ans, words.txt.
    struct Screen {
      const char* name;
      std::vector<std::pair<std::string, std::string>> keysAndSigns;
    } screens[] = {
        {"title", {{"", "Press any key"}}},
        {"list", {{"\x1b", "*.* "}}},
        {"question", {{"\x1b[B\x1b[B\r", "(Y/N)"}}},
        {"picture", {{"n", "blink.ans"}, {"\x1b[A\r", "PLAIN-PICTURE"}}},
        {"blinking", {{"x", "blink.ans"}, {"\x1b[A\r", "BLINKING-PICTURE"}}},
    };
    for (const Screen& screen : screens) {
      for (const auto& [keys, sign] : screen.keysAndSigns) {
        if (!termshow.Type(keys) || !termshow.ReadUntil(sign)) {
          state.SkipWithError((std::string("the screen did not come up: ") + screen.name).c_str());
          return;
        }
      }
      SetIdleCounters(state, screen.name, termshow.LeaveAlone());
    }
    termshow.Type("x");
    termshow.ReadUntil("*.* ");
    termshow.Type("\x1b");
  }
}
BENCHMARK(BM_IdleScreens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleLess(benchmark::State& state) {
  platform::testing::TempTree tree;
  std::string text;
  for (int line = 1; line <= 100; ++line)
    text += "line " + std::to_string(line) + " of a text at rest\n";
  tree.File("text.txt", text);
  for (auto _ : state) {
    OnTerminal less(tree.Root(), {"less", "text.txt"});
    if (!less.Started() || !less.ReadUntil("line 20 of")) {
      state.SkipWithError("less did not show the text");
      return;
    }
    SetIdleCounters(state, "less", less.LeaveAlone());
    less.Type("q");
  }
}
BENCHMARK(BM_IdleLess)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
