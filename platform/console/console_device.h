// SPDX-License-Identifier: MIT
// The DOS console device with its ANSI driver: where the bytes written to DOS handle 1 go
// while standard output is the terminal. It draws into page 0 of the displayed text segment
// (80 columns by the BIOS row count, the whole screen) at the BIOS cursor of page 0 and moves
// that cursor. Its driver state (attribute, saved cursor, wrap mode, an unfinished sequence)
// lasts as long as the machine. It never writes to the terminal and never answers: nothing
// it receives reaches the keyboard buffer. Positions are cells of page 0, 0-based from the
// top-left; the cursor is a BIOS cursor word (row in the high byte, column in the low byte).
// On request it keeps the rows that scroll off the top (a tall picture's history) in the
// history it is given, outside the PC's memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/row_history.h"
#include "platform/console/console_parser.h"
#include "platform/console/console_state.h"

namespace platform {

class Pc;

class ConsoleDevice {
 public:
  // The most rows the BIOS row count byte can give.
  static constexpr int kMaxRows = 256;

  // The PC and the history (of rows of 80 cells: the picture room's) must outlive the device;
  // neither is used until the first write.
  ConsoleDevice(Pc& pc, picture::RowHistory& history) : pc_(pc), history_(history) {}
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  // Draws the bytes (at most 0xFFFF of them, what one DOS write can ask for) and answers the
  // count taken: all of them, or the count before an end-of-file byte (Ctrl-Z), a short count
  // that ends the writer's copy. The BIOS cursor of page 0 is read first (a position off the
  // screen is taken as the nearest cell on it) and stored back at the end, with the CRT
  // controller's cursor registers; a BEL rings the bell once per write, after the
  // drawing.
  uint16_t Write(std::span<const uint8_t> bytes);

  // The text written so far has ended (the writer stopped and looks at the keyboard): an
  // unfinished sequence or a lone ESC at its end is dropped, not carried into the next text.
  void EndOfFile() { parser_.EndOfFile(); }
  // Puts the driver back as it is when made (attribute, saved cursor, wrap mode, no sequence
  // begun), for a fuzzer that draws one input after another with the same device.
  void Reset() {
    parser_ = ConsoleParser();
    state_ = ConsoleState();
  }

  // Whether the rows that scroll off the top of the screen are kept (off at first). Turning it
  // off drops what was kept.
  void KeepHistory(bool on) {
    keepHistory_ = on;
    if (!on) history_.Clear();
  }
  bool KeepsHistory() const { return keepHistory_; }
  // The rows that scrolled off the top while the history was kept, oldest first, the newest
  // picture::RowHistory::kMaxRows at most; ClearHistory starts it again (for the next picture).
  const picture::RowHistory& History() const { return history_; }
  void ClearHistory() { history_.Clear(); }

  // The driver state, for tests and diagnostics.
  const ConsoleState& State() const { return state_; }
  bool ParserIdle() const { return parser_.Idle(); }

 private:
  Pc& pc_;
  ConsoleParser parser_;
  ConsoleState state_;
  bool keepHistory_ = false;
  picture::RowHistory& history_;
  // Where the screen scrolls during a write (see ConsoleScreen).
  std::vector<uint8_t> spare_ = std::vector<uint8_t>(ConsoleScreen::SpareBytes(kMaxRows));
};

}  // namespace platform
