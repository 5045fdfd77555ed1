// SPDX-License-Identifier: MIT
// How long the program takes to start: from the fork of the real program on a pseudo-terminal
// of 80 x 25 (TERM=xterm-256color) to its title screen's last line on the terminal, beside
// less from its fork to the first screen of a text, in turns, in the same folder. Counters: the
// median of each in milliseconds, and the median of the ratios of each pair.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the fork of argv[0] on a new pseudo-terminal until sign has arrived on
// it; -1 when it does not within 5 seconds. The program is killed then.
double MsUntilShown(const std::string& directory, const std::vector<std::string>& argv,
                    const std::string& sign) {
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = testsupport::StartOnTerminal(
      argv, directory, {"TERM=xterm-256color", "COLORTERM=", "LESS="}, 80, 25, &master);
  if (pid < 0) return -1;
  std::string seen;
  double ms = -1;
  char buffer[65536];
  while (Clock::now() - start < std::chrono::seconds(5)) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, size_t(n));
    if (seen.find(sign) != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartUpToTitle(benchmark::State& state) {
  platform::testing::TempTree tree;
  std::string text;
  for (int line = 1; line <= 100; ++line)
    text += "line " + std::to_string(line) + " of a text\n";
  tree.File("text.txt", text);
  tree.File("picture.ans", "\x1b[0mpicture");
  std::vector<double> termshow, less, ratios;
  for (auto _ : state) {
    const double a = MsUntilShown(tree.Root(), {TERMSHOW_BINARY}, "Press any key");
    const double b = MsUntilShown(tree.Root(), {"less", "text.txt"}, "line 20 of");
    if (a < 0 || b < 0) {
      state.SkipWithError("a program did not show its first screen");
      return;
    }
    termshow.push_back(a);
    less.push_back(b);
    ratios.push_back(a / b);
    state.SetIterationTime((a + b) / 1000);
  }
  state.counters["termshow_ms"] = Median(termshow);
  state.counters["less_ms"] = Median(less);
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_StartUpToTitle)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
