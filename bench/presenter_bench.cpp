// SPDX-License-Identifier: MIT
// What the presenter sends: the bytes of the title screen's first frame, of a one-cell change
// and of a highlight moving one line in a list, at 24-bit, 256 and 16 colours (counters
// "bytes"), and how long a frame takes to work out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/terminal_presenter.h"

namespace {

using platform::ColourDepth;
using platform::Frame;
using platform::TerminalPresenter;
using platform::XtermCaps;

constexpr uint16_t kHiddenCursor = 0x2000;

class Screen {
 public:
  Screen() {
    frame_.cells.resize(80 * 25 * 2);
    frame_.rows = 25;
    frame_.cursorShape = kHiddenCursor;
    for (size_t i = 0; i < frame_.cells.size(); i += 2) {
      frame_.cells[i] = ' ';
      frame_.cells[i + 1] = 0x07;
    }
  }
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    frame_.cells[size_t(row * 80 + column) * 2] = character;
    frame_.cells[size_t(row * 80 + column) * 2 + 1] = attribute;
  }
  // A line centred on a 1-based row as the title screen writes it.
  void Centred(int row, const std::string& text, uint8_t attribute) {
    int column = 41 - int(text.size()) / 2;
    for (size_t i = 0; i < text.size(); ++i)
      Put(row - 1, column - 1 + int(i), uint8_t(text[i]), attribute);
  }
  const Frame& Image() const { return frame_; }

 private:
  Frame frame_;
};

// The title screen: rows 1 to 25 shaded in light grey, eleven centred lines on black.
Screen TitleScreen() {
  Screen s;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      s.Put(r, c, 0xB0, 0x07);
  s.Centred(2, " TERMSHOW.EXE  \"BETA\" COPY ", 0x0E);
  s.Centred(3, std::string(" ") + std::string(15, 'x') + " ", 0x0E);
  s.Centred(4, std::string(" ") + std::string(14, 'x') + " ", 0x0E);
  s.Centred(5, std::string(" ") + std::string(19, 'x') + " ", 0x0E);
  s.Centred(6, std::string(" ") + std::string(28, 'x') + " ", 0x0E);
  s.Centred(7, std::string(" ") + std::string(6, 'x') + " ", 0x0E);
  s.Centred(9, " ANSI file viewer ", 0x0C);
  s.Centred(10, " You can scan around your directory (use arrow keys), select ", 0x0F);
  s.Centred(11, " an ANSI file and press enter to view...    <ESC> to Quit    ", 0x0F);
  s.Centred(22, " your comments are welcome ", 0x0F);
  s.Centred(25, " Press any key ", 0x0A);
  return s;
}

void TitleFirstFrame(benchmark::State& state, ColourDepth depth) {
  const Screen title = TitleScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    TerminalPresenter presenter(XtermCaps(depth));
    presenter.Present(title.Image(), 0);
    bytes = presenter.Output().size();
    benchmark::DoNotOptimize(presenter.Output().data());
  }
  state.counters["bytes"] = double(bytes);
}

void OneCellChange(benchmark::State& state, ColourDepth depth) {
  Screen screen = TitleScreen();
  TerminalPresenter presenter(XtermCaps(depth));
  presenter.Present(screen.Image(), 0);
  presenter.Output().clear();
  size_t bytes = 0;
  size_t frames = 0;
  bool changed = false;
  for (auto _ : state) {
    changed = !changed;
    screen.Put(12, 40, changed ? 'X' : 0xB0, changed ? 0x1E : 0x07);
    presenter.Present(screen.Image(), 0);
    bytes += presenter.Output().size();
    ++frames;
    presenter.Output().clear();
  }
  state.counters["bytes"] = double(bytes) / double(frames);
}

// A list of 20 lines of 30 characters in a bordered window; the highlight (reverse video)
// moves down one line per frame.
void HighlightMove(benchmark::State& state, ColourDepth depth) {
  Screen screen;
  auto drawLine = [&](int line, bool highlighted) {
    const char* name = "PICTURE.ANS     12345  1-02-95  3:04p";
    for (int c = 0; c < 30; ++c)
      screen.Put(4 + line, 20 + c, uint8_t(name[c]), highlighted ? 0x70 : 0x1F);
  };
  for (int line = 0; line < 20; ++line)
    drawLine(line, line == 0);
  TerminalPresenter presenter(XtermCaps(depth));
  presenter.Present(screen.Image(), 0);
  presenter.Output().clear();
  int current = 0;
  size_t bytes = 0;
  size_t frames = 0;
  for (auto _ : state) {
    drawLine(current, false);
    current = (current + 1) % 20;
    drawLine(current, true);
    presenter.Present(screen.Image(), 0);
    bytes += presenter.Output().size();
    ++frames;
    presenter.Output().clear();
  }
  state.counters["bytes"] = double(bytes) / double(frames);
}

BENCHMARK_CAPTURE(TitleFirstFrame, 24bit, ColourDepth::kDirect);
BENCHMARK_CAPTURE(TitleFirstFrame, 256, ColourDepth::k256);
BENCHMARK_CAPTURE(TitleFirstFrame, 16, ColourDepth::k16);
BENCHMARK_CAPTURE(OneCellChange, 24bit, ColourDepth::kDirect);
BENCHMARK_CAPTURE(OneCellChange, 256, ColourDepth::k256);
BENCHMARK_CAPTURE(OneCellChange, 16, ColourDepth::k16);
BENCHMARK_CAPTURE(HighlightMove, 24bit, ColourDepth::kDirect);
BENCHMARK_CAPTURE(HighlightMove, 256, ColourDepth::k256);
BENCHMARK_CAPTURE(HighlightMove, 16, ColourDepth::k16);

}  // namespace
