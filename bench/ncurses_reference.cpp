// SPDX-License-Identifier: MIT
// ncurses driven through whole screens of PC cells on a pseudo-terminal, counting the bytes it
// writes. The slave side is raw, so the count is exactly what ncurses wrote.
#include "bench/ncurses_reference.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <map>
#include <thread>

#include "platform/pc/cp437.h"
#include "platform/terminal/terminal_presenter.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace bench {
namespace {

// Colour numbers for ncurses: the xterm 256-colour index the presenter uses for each PC
// colour, the 16 ANSI colours, or the RGB value itself on a direct-colour terminal.
int NcursesColour(uint8_t pcColour, NcursesPalette palette) {
  pcColour &= 0x0F;
  const platform::Rgb rgb = platform::kVgaPalette[pcColour];
  switch (palette) {
    case NcursesPalette::kXterm256:
      return platform::NearestXterm256(rgb);
    case NcursesPalette::kDirect:
      return (rgb.r << 16) | (rgb.g << 8) | rgb.b;
    case NcursesPalette::kAnsi16:
      break;
  }
  return platform::AnsiColourOfPc(pcColour) + (pcColour >= 8 ? 8 : 0);
}

}  // namespace

struct NcursesTerminal::State {
  NcursesPalette palette = NcursesPalette::kAnsi16;
  int master = -1;
  int slave = -1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  std::map<uint8_t, int> pairs;

  int PairOf(uint8_t attribute) {
    auto found = pairs.find(attribute);
    if (found != pairs.end()) return found->second;
    const int pair = static_cast<int>(pairs.size() + 1);
    init_extended_pair(pair, NcursesColour(attribute & 0x0F, palette),
                       NcursesColour((attribute >> 4) & 0x07, palette));
    pairs[attribute] = pair;
    return pair;
  }

  // Reads what reaches the terminal until *written is set and it has been quiet for 50 ms.
  size_t Drain(const std::atomic<bool>* written = nullptr) {
    size_t total = 0;
    char buffer[4096];
    pollfd readable{master, POLLIN, 0};
    for (;;) {
      const int ready = poll(&readable, 1, 50);
      if (ready <= 0) {
        if (written == nullptr || written->load()) break;
        continue;
      }
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      total += size_t(n);
    }
    return total;
  }
};

NcursesTerminal::NcursesTerminal(NcursesPalette palette) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.palette = palette;
  std::setlocale(LC_ALL, "C.UTF-8");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&s.master, &s.slave, nullptr, nullptr, &size) != 0) return;
  termios mode{};
  tcgetattr(s.slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(s.slave, TCSANOW, &mode);
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
  s.out = fdopen(dup(s.slave), "w");
  s.in = fdopen(dup(s.slave), "r");
  s.screen =
      newterm(palette == NcursesPalette::kDirect ? "xterm-direct" : "xterm-256color", s.out, s.in);
  if (s.screen == nullptr) return;
  set_term(s.screen);
  raw();
  noecho();
  nonl();
  start_color();
  curs_set(0);
  leaveok(stdscr, TRUE);  // no cursor motion after each update: the cheapest for ncurses
  s.Drain();
}

NcursesTerminal::~NcursesTerminal() {
  State& s = *state_;
  if (s.screen != nullptr) {
    endwin();
    delscreen(s.screen);
  }
  if (s.out != nullptr) std::fclose(s.out);
  if (s.in != nullptr) std::fclose(s.in);
  if (s.slave >= 0) close(s.slave);
  if (s.master >= 0) close(s.master);
}

bool NcursesTerminal::Ready() const {
  return state_->screen != nullptr;
}

size_t NcursesTerminal::Show(const std::vector<uint8_t>& cells) {
  State& s = *state_;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const size_t at = size_t(row * 80 + column) * 2;
      wchar_t glyph[2] = {static_cast<wchar_t>(platform::kCp437Glyphs[cells[at]]), 0};
      cchar_t cell;
      int pair = s.PairOf(cells[at + 1]);
      setcchar(&cell, glyph, A_NORMAL, 0, &pair);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  // A large update fills the pseudo-terminal's buffer: it is read while ncurses writes.
  std::atomic<bool> written{false};
  size_t total = 0;
  std::thread reader([&] { total = s.Drain(&written); });
  wrefresh(stdscr);
  written = true;
  reader.join();
  return total;
}

}  // namespace bench
