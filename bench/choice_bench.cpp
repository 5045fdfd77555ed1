// SPDX-License-Identifier: MIT
// Moving the highlight of a choice list by one item: a one-column list of 40 entry lines in a
// bordered window like the file chooser's (interior columns 20 to 59, rows 5 to 20, a centred
// header) on an 80x25 screen. Measured: the time of the move (the list's command and its
// screen update) with the presenter's diff, and the bytes the presenter sends for it at
// 24-bit, 256 and 16 colours; and, as a reference, the bytes ncurses (libncursesw, on a
// pseudo-terminal) writes for the same two-line change of the same screen, drawn in the exact
// colours (TERM=xterm-direct), in the 256-colour indices the presenter uses and in the 16 ANSI
// colours (TERM=xterm-256color).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ncurses_reference.h"
#include "choice/choice_list.h"
#include "chooser/directory_list.h"
#include "platform/terminal/terminal_presenter.h"
#include "tests/support/choice_fixture.h"

namespace {

using testing_support::ChoiceScreen;
using testing_support::ProgramAttributes;

// Entry lines in the program's full format (38 characters): files, and every fifth a
// directory in the alternate colours.
std::vector<std::string> EntryLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    char name[16];
    char line[64];
    if (n % 5 == 0) {
      std::snprintf(name, sizeof name, "dir%02d", n);
      std::snprintf(line, sizeof line, "%-13s    <dir> %2d/%02d/93 10:%02da", name, n % 12 + 1,
                    n % 28 + 1, n % 60);
    } else {
      std::snprintf(name, sizeof name, "picture%02d.ans", n);
      std::snprintf(line, sizeof line, "%-13s%9d %2d/%02d/94 %2d:%02dp", name, n * 1234, n % 12 + 1,
                    n % 28 + 1, n % 12 + 1, n % 60);
    }
    lines.emplace_back(line);
  }
  return lines;
}

class EntryList : public choice::ChoiceList {
 public:
  using ChoiceList::ChoiceList;
  ~EntryList() override { Destroy(false); }
  static void Supply(ChoiceList& list, uint16_t item, uint8_t mode, uint8_t& kind,
                     screen::String255& text) {
    auto& self = static_cast<EntryList&>(list);
    kind = item % 5 == 0 ? 1 : 0;
    if (mode != choice::kFetchKindOnly) text = self.lines[item - 1];
  }
  std::vector<std::string> lines;
};

// An item: an entry line of 38 characters with the padding on each side.
constexpr uint8_t kItemWidth = 40;
constexpr uint16_t kItems = 40;

// The chooser's window as fitted to one column of items, with the current item on the third
// line.
struct Chooser {
  Chooser() : list(w.S()) {
    list.lines = EntryLines(kItems);
    list.Init(w.choices, chooser::kDirectoryListLeft, chooser::kDirectoryListTop,
              chooser::kDirectoryListLeft + kItemWidth - 1, chooser::kDirectoryListBottom,
              ProgramAttributes(), chooser::kDirectoryListOptions, kItemWidth, kItems,
              EntryList::Supply, chooser::kDirectoryListArrangement, choice::SingleChoiceMode);
    list.SetPositionLimits(1, 1, 80, 24);
    list.SetPadding(chooser::kDirectoryListPadding, chooser::kDirectoryListPadding);
    list.frame.AttachHeader(" C:\\ART\\*.* ", chooser::kPathHeaderKind);
    list.SetChoice(3, 1);
    list.Show();
  }
  // The command and the screen update it causes, as the list's loop does them.
  void Step(input::CommandCode command) {
    const uint16_t top = list.TopRow, choice = list.Choice, row = list.CurrentRow,
                   column = list.CurrentColumn;
    list.EvaluateCommand(command);
    list.ShowMove(top, choice, row, column);
  }
  std::vector<uint8_t> Cells() { return w.Snapshot().cells; }
  // Every line is a full entry line, padded.
  bool Sound() const {
    return list.Has(window::WinShown) && list.ColumnWidth == kItemWidth &&
           list.lines[0].size() == 38;
  }
  uint16_t Cursor() { return w.h.machine.BiosWord(platform::bda::kCursorPosition); }

  ChoiceScreen w;
  EntryList list;
};

// A presenter for an xterm-like terminal (background colour erase, deferred wrap, a cursor
// that can be hidden) of 80x25 at a colour depth.
platform::TerminalPresenter Presenter(platform::ColourDepth depth) {
  platform::TerminalPresenter presenter(platform::XtermCaps(depth));
  presenter.SetTerminalSize(80, 25);
  return presenter;
}

constexpr uint16_t kHiddenShape = 0x2000;

void BM_ChoiceMoveByOne(benchmark::State& state) {
  const auto depth = static_cast<platform::ColourDepth>(state.range(0));
  Chooser c;
  if (!c.Sound()) {
    state.SkipWithError("the list was not built as the chooser's");
    return;
  }
  platform::TerminalPresenter presenter = Presenter(depth);
  const auto present = [&](uint64_t nowMs) {
    const std::vector<uint8_t> cells = c.Cells();
    presenter.Present({cells, 25, c.Cursor(), kHiddenShape, false}, nowMs);
  };
  present(0);
  presenter.Output().clear();
  c.Step(input::CmdDown);
  present(0);
  const size_t down = presenter.Output().size();
  presenter.Output().clear();
  c.Step(input::CmdUp);
  present(0);
  const size_t up = presenter.Output().size();
  presenter.Output().clear();
  for (auto _ : state) {
    c.Step(input::CmdDown);
    present(0);
    c.Step(input::CmdUp);
    present(0);
    presenter.Output().clear();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["bytes_down"] = double(down);
  state.counters["bytes_up"] = double(up);
}
BENCHMARK(BM_ChoiceMoveByOne)
    ->ArgName("depth")
    ->Arg(int(platform::ColourDepth::kDirect))
    ->Arg(int(platform::ColourDepth::k256))
    ->Arg(int(platform::ColourDepth::k16));

void BM_NcursesMoveByOne(benchmark::State& state) {
  const auto palette = static_cast<bench::NcursesPalette>(state.range(0));
  Chooser c;
  const std::vector<uint8_t> before = c.Cells();
  c.Step(input::CmdDown);
  const std::vector<uint8_t> after = c.Cells();
  bench::NcursesTerminal terminal(palette);
  if (!terminal.Ready()) {
    state.SkipWithError("no pseudo-terminal or no terminfo entry for the palette");
    return;
  }
  const size_t first = terminal.Show(before);
  const size_t down = terminal.Show(after);
  const size_t up = terminal.Show(before);
  for (auto _ : state) {
    // The byte counts are exact; nothing here is worth timing.
  }
  state.counters["bytes_first_frame"] = double(first);
  state.counters["bytes_down"] = double(down);
  state.counters["bytes_up"] = double(up);
}
BENCHMARK(BM_NcursesMoveByOne)->Apply(bench::EachNcursesPalette)->Iterations(1);

}  // namespace
