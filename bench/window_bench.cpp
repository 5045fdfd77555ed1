// SPDX-License-Identifier: MIT
// Showing and hiding the file chooser's window (interior 20,5 to 50,20 with its border and a
// centred header) over a patterned screen, resizing it and scrolling its interior: the time of
// each operation on the headless machine, how many displayed cells each one changes, and the
// bytes the terminal presenter sends for the video memory before and after (24-bit colour).
// The window layer must change only the cells under the window, and a show followed by a hide
// must leave none changed.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "platform/terminal/terminal_presenter.h"
#include "tests/support/window_fixture.h"
#include "window/window.h"

namespace {

using testing_support::TestAttributes;
using testing_support::WindowScreen;
using window::KeyedWindow;

int ChangedCells(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int changed = 0;
  for (size_t i = 0; i + 1 < a.size(); i += 2)
    changed += (a[i] != b[i] || a[i + 1] != b[i + 1]) ? 1 : 0;
  return changed;
}

// A presenter for a 24-bit colour terminal of the screen's size.
platform::TerminalPresenter Presenter(uint16_t rows) {
  platform::TerminalPresenter presenter(platform::XtermCaps(platform::ColourDepth::kDirect));
  presenter.SetTerminalSize(80, rows);
  return presenter;
}

// The bytes the presenter sends to bring a terminal that shows `from` to `to`; with `from`
// empty, the bytes of a first frame of `to`: the whole screen.
size_t BytesSent(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, uint16_t rows) {
  platform::TerminalPresenter presenter = Presenter(rows);
  if (!from.empty()) presenter.Present({from, rows, 0, 0x2000, false}, 0);
  presenter.Output().clear();
  presenter.Present({to, rows, 0, 0x2000, false}, 0);
  return presenter.Output().size();
}

// The screens a window is shown over: every cell a different character and attribute (the
// worst case for the presenter), or shaded in light grey as the title screen is.
enum Background { kEveryCellDiffers = 0, kShaded = 1 };

struct Chooser {
  explicit Chooser(uint16_t rows, int64_t background = kEveryCellDiffers)
      : w({.rows = rows}), win(w.S()) {
    w.Pattern();
    if (background == kShaded) w.S().FillRectangle(1, 1, 80, rows, 0xB0, 0x07);
    win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), 0x0000050F, nullptr, 3);
    win.SetPositionLimits(1, 1, 80, static_cast<uint8_t>(rows - 1));
    win.frame.AttachHeader(" C:\\ART\\*.* ", window::HeaderTopCentred);
  }
  ~Chooser() { win.Destroy(false); }
  std::vector<uint8_t> Cells() { return w.Snapshot().cells; }
  WindowScreen w;
  KeyedWindow win;
};

void BM_ShowHide(benchmark::State& state) {
  Chooser c(static_cast<uint16_t>(state.range(0)), state.range(1));
  const auto before = c.Cells();
  c.win.Show();
  const auto shown = c.Cells();
  c.win.Hide();
  const auto after = c.Cells();
  for (auto _ : state) {
    c.win.Show();
    c.win.Hide();
  }
  const auto rows = static_cast<uint16_t>(state.range(0));
  state.counters["cells_show"] = ChangedCells(before, shown);
  state.counters["cells_hide"] = ChangedCells(shown, after);
  state.counters["cells_left"] = ChangedCells(before, after);
  state.counters["bytes_show"] = double(BytesSent(before, shown, rows));
  state.counters["bytes_hide"] = double(BytesSent(shown, after, rows));
  state.counters["bytes_whole_screen"] = double(BytesSent({}, before, rows));
}
BENCHMARK(BM_ShowHide)
    ->Args({25, kEveryCellDiffers})
    ->Args({50, kEveryCellDiffers})
    ->Args({25, kShaded});

void BM_ResizeShown(benchmark::State& state) {
  Chooser c(static_cast<uint16_t>(state.range(0)), state.range(1));
  c.win.Show();
  const auto tall = c.Cells();
  c.win.ResizeBy(0, -6);
  const auto shorter = c.Cells();
  c.win.ResizeBy(0, 6);
  const auto back = c.Cells();
  for (auto _ : state) {
    c.win.ResizeBy(0, -6);
    c.win.ResizeBy(0, 6);
  }
  const auto rows = static_cast<uint16_t>(state.range(0));
  state.counters["cells_shrink"] = ChangedCells(tall, shorter);
  state.counters["cells_grow"] = ChangedCells(shorter, back);
  state.counters["cells_left"] = ChangedCells(tall, back);
  state.counters["bytes_shrink"] = double(BytesSent(tall, shorter, rows));
  state.counters["bytes_grow"] = double(BytesSent(shorter, back, rows));
}
BENCHMARK(BM_ResizeShown)
    ->Args({25, kEveryCellDiffers})
    ->Args({50, kEveryCellDiffers})
    ->Args({25, kShaded});

void BM_ScrollRows(benchmark::State& state) {
  Chooser c(25);
  c.win.Show();
  for (int row = 5; row <= 20; ++row) {
    const char name[] = {' ', 'F', 'I', 'L', 'E', static_cast<char>('A' + row), '.', 'A', 'N', 'S'};
    c.w.S().WriteAt(std::string_view(name, sizeof name), static_cast<uint16_t>(row), 20, 0x1E);
  }
  const auto before = c.Cells();
  c.win.ScrollRows(1);
  const auto after = c.Cells();
  for (auto _ : state)
    c.win.ScrollRows(1);
  state.counters["cells_scroll"] = ChangedCells(before, after);
  state.counters["bytes_scroll"] = double(BytesSent(before, after, 25));
}
BENCHMARK(BM_ScrollRows);

}  // namespace
