// SPDX-License-Identifier: MIT
// The reference terminal library of the presenter's benchmarks: ncurses (libncursesw) on a
// pseudo-terminal of 80x25 with TERM=xterm-256color (or xterm-direct for 24-bit colour),
// shown whole screens of PC cells (character, attribute; 80 x 25, row by row) and asked how
// many bytes it wrote for each. Kept apart from the benchmarks because its header's names
// clash with this system's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// How ncurses is given the PC colours: the 16 ANSI colours, the xterm 256-colour indices the
// presenter uses (both on xterm-256color), or the exact VGA colours on xterm-direct.
enum class NcursesPalette : int { kAnsi16 = 0, kXterm256 = 1, kDirect = 2 };

// The arguments of a benchmark run once at each palette, 24-bit first:
// BENCHMARK(...)->Apply(EachNcursesPalette).
template <typename Benchmark>
void EachNcursesPalette(Benchmark* benchmark) {
  benchmark->ArgName("palette")
      ->Arg(int(NcursesPalette::kDirect))
      ->Arg(int(NcursesPalette::kXterm256))
      ->Arg(int(NcursesPalette::kAnsi16));
}

class NcursesTerminal {
 public:
  explicit NcursesTerminal(NcursesPalette palette);
  ~NcursesTerminal();
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // False when no pseudo-terminal or no terminfo entry (xterm-direct is in Debian's
  // ncurses-term) could be had.
  bool Ready() const;
  // Puts every cell of the image into the screen and refreshes it; answers the bytes ncurses
  // wrote to the terminal for it.
  size_t Show(const std::vector<uint8_t>& cells);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench
