// SPDX-License-Identifier: MIT
// The bytes the real program's screens cost on the terminal: the whole program runs on the
// headless machine over the corpus folder, and every frame it presents goes through the
// presenter (an xterm at 24-bit, 256 and 16 colours) in the order the program presents them.
// The steps: the title screen, the list after the title's key, the highlight moved down and up
// again, the first picture viewed from the list, and the list back after the key. The
// reference is ncurses (libncursesw on a pseudo-terminal) shown the same frames one after the
// other, in the exact colours (TERM=xterm-direct), in the 256-colour indices the presenter
// uses and in the 16 ANSI colours (TERM=xterm-256color). Counters: bytes per step.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "app/termshow.h"
#include "bench/ncurses_reference.h"
#include "platform/machine.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"
#include "platform/terminal/terminal_presenter.h"

namespace {

using platform::Frame;

// The steps, each the frames presented from the key that starts it to the program's next wait
// for a key.
constexpr std::array<const char*, 6> kSteps = {"title", "list", "down", "up", "view", "back"};

struct Presented {
  size_t step;
  Frame frame;
};

// The headless front end, keeping every frame presented with the step it belongs to.
class RecordingFrontEnd : public platform::HeadlessFrontEnd {
 public:
  void Present(const platform::Pc& pc) override {
    HeadlessFrontEnd::Present(pc);
    frames.push_back({step, LastFrame()});
  }
  size_t step = 0;
  std::vector<Presented> frames;
};

// The program's frames over the corpus folder; empty when it has no corpus.
const std::vector<Presented>& ProgramFrames() {
  static const std::vector<Presented> frames = [] {
    struct stat info {};
    if (stat(TERMSHOW_CORPUS_DIR, &info) != 0 || !S_ISDIR(info.st_mode))
      return std::vector<Presented>{};
    RecordingFrontEnd front;
    // Each key comes once the program waits, and starts the next step.
    for (uint16_t key :
         {platform::key::KeyWordForChar('x'), platform::key::kDown, platform::key::kUp,
          platform::key::kEnter, platform::key::KeyWordForChar('x'), platform::key::kEsc}) {
      front.Pause().Then([&front](platform::Pc&) { ++front.step; }).Key(key);
    }
    platform::MachineConfig config;
    config.dos.driveRoot = TERMSHOW_CORPUS_DIR;
    platform::Machine machine(front, config);
    app::RunTermshow(machine);
    return std::move(front.frames);
  }();
  return frames;
}

void SetStepCounters(benchmark::State& state, const std::array<size_t, kSteps.size()>& bytes) {
  for (size_t step = 0; step < kSteps.size(); ++step)
    state.counters[kSteps[step]] = double(bytes[step]);
}

void BM_ProgramScreens(benchmark::State& state) {
  const auto depth = static_cast<platform::ColourDepth>(state.range(0));
  const std::vector<Presented>& frames = ProgramFrames();
  if (frames.empty() || frames.back().step < kSteps.size()) {
    state.SkipWithError("no corpus, or the program did not go through every step");
    return;
  }
  std::array<size_t, kSteps.size()> bytes{};
  for (auto _ : state) {
    bytes = {};
    platform::TerminalPresenter presenter(platform::XtermCaps(depth));
    presenter.SetTerminalSize(80, 25);
    for (const Presented& p : frames) {
      presenter.Present(p.frame, 0);
      if (p.step < kSteps.size()) bytes[p.step] += presenter.Output().size();
      presenter.Output().clear();
    }
  }
  state.counters["frames"] = double(frames.size());
  SetStepCounters(state, bytes);
}
BENCHMARK(BM_ProgramScreens)
    ->ArgName("depth")
    ->Arg(int(platform::ColourDepth::kDirect))
    ->Arg(int(platform::ColourDepth::k256))
    ->Arg(int(platform::ColourDepth::k16))
    ->Unit(benchmark::kMicrosecond);

void BM_NcursesProgramScreens(benchmark::State& state) {
  const std::vector<Presented>& frames = ProgramFrames();
  if (frames.empty() || frames.back().step < kSteps.size()) {
    state.SkipWithError("no corpus, or the program did not go through every step");
    return;
  }
  bench::NcursesTerminal terminal(static_cast<bench::NcursesPalette>(state.range(0)));
  if (!terminal.Ready()) {
    state.SkipWithError("no pseudo-terminal or no terminfo entry for the palette");
    return;
  }
  std::array<size_t, kSteps.size()> bytes{};
  const std::vector<uint8_t>* shown = nullptr;
  for (const Presented& p : frames) {
    // A frame equal to the one shown costs ncurses nothing; it is not worth its drain.
    if (shown != nullptr && *shown == p.frame.cells) continue;
    const size_t sent = terminal.Show(p.frame.cells);
    if (p.step < kSteps.size()) bytes[p.step] += sent;
    shown = &p.frame.cells;
  }
  // The list as ncurses would draw it straight over the title, without the cleared screen the
  // program shows between them.
  const Frame* title = nullptr;
  const Frame* list = nullptr;
  for (const Presented& p : frames) {
    if (p.step == 0) title = &p.frame;
    if (p.step == 1) list = &p.frame;
  }
  bench::NcursesTerminal straight(static_cast<bench::NcursesPalette>(state.range(0)));
  straight.Show(title->cells);
  state.counters["list_over_title"] = double(straight.Show(list->cells));
  for (auto _ : state) {
    // The byte counts are exact; nothing here is worth timing.
  }
  SetStepCounters(state, bytes);
}
BENCHMARK(BM_NcursesProgramScreens)->Apply(bench::EachNcursesPalette)->Iterations(1);

}  // namespace
