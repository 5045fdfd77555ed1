// SPDX-License-Identifier: MIT
// A --scroll view moved a row at a time on terminals of several widths, against less -R paging
// the same picture printed as text (termshow-render --full): the real programs on
// pseudo-terminals (termshow's of columns x rows, less's as wide and a row taller than the
// screen, so that it shows the same rows), each moved up a row at a time from the picture's
// end and down again, the bytes of each move counted until the terminal is quiet. Counters: the
// bytes of all the moves of each, their ratio, and the largest ratio of one move to less's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/program_on_terminal.h"
#include "tests/support/file_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMoves = 16;
// How long a terminal stays quiet before a move is taken as shown.
constexpr auto kQuiet = 250ms;

// The bytes of each move: kMoves up, then kMoves down.
std::vector<size_t> Moves(bench::ProgramOnTerminal& program, const char* up, const char* down) {
  std::vector<size_t> bytes;
  for (int i = 0; i < 2 * kMoves; ++i) {
    if (!program.Type(i < kMoves ? up : down)) return {};
    bytes.push_back(program.ReadUntilQuiet(kQuiet));
  }
  return bytes;
}

// Arguments: the terminal's columns and rows.
void ViewMoveAgainstLess(benchmark::State& state) {
  const int columns = int(state.range(0));
  const int rows = int(state.range(1));
  const std::string path = std::string(TERMSHOW_CORPUS_DIR) + "/art012.ans";
  const std::string art = testsupport::ReadFile(path);
  if (art.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  platform::testing::TempTree folder;
  folder.File("picture.ans", art);
  const testsupport::ProgramResult text = testsupport::RunProgram(
      TERMSHOW_RENDER_BINARY, {"--full", "--colours", "24bit", path}, folder.Root());
  folder.File("picture.txt", text.out);
  std::vector<size_t> termshow, less;
  for (auto _ : state) {
    bench::ProgramOnTerminal viewer(folder.Root(), {TERMSHOW_BINARY, "--scroll"}, {}, columns,
                                    rows);
    if (!viewer.Started() || !viewer.PastTheTitle("picture.ans", 10s) || !viewer.Type("\r")) {
      state.SkipWithError("the program did not show the picture");
      return;
    }
    viewer.ReadUntilQuiet(1000ms);
    termshow = Moves(viewer, "\x1b[A", "\x1b[B");
    // less shows the same 25 rows of the picture above its prompt, so that each of its moves
    // brings in the same row as the viewer's.
    bench::ProgramOnTerminal pager(folder.Root(), {"less", "-R", "+G", "picture.txt"},
                                   {"LESS=", "LESSOPEN=", "LESSCLOSE="}, columns, 26);
    if (!pager.Started()) {
      state.SkipWithError("less did not start");
      return;
    }
    pager.ReadUntilQuiet(1000ms);
    less = Moves(pager, "k", "j");
    pager.Type("q");
  }
  if (termshow.size() != less.size() || termshow.empty()) {
    state.SkipWithError("a move was not shown");
    return;
  }
  size_t ours = 0, theirs = 0;
  double worst = 0;
  for (size_t i = 0; i < termshow.size(); ++i) {
    ours += termshow[i];
    theirs += less[i];
    worst = std::max(worst, double(termshow[i]) / double(std::max<size_t>(less[i], 1)));
  }
  state.counters["bytes_per_move"] = double(ours) / double(termshow.size());
  state.counters["less_bytes_per_move"] = double(theirs) / double(less.size());
  state.counters["ratio"] = double(ours) / double(theirs);
  state.counters["worst_move_ratio"] = worst;
}

BENCHMARK(ViewMoveAgainstLess)
    ->Args({80, 25})
    ->Args({120, 25})
    ->Args({160, 25})
    ->Args({200, 25})
    ->Args({200, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
