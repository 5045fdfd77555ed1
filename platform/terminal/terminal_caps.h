// SPDX-License-Identifier: MIT
// What the host terminal can do, as plain values: colour depth, the alternate screen, cursor
// visibility and style, and the byte strings its keys send. Read once from terminfo (the one
// place that knows capabilities); the presenter and the key decoder only see this struct.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/terminal_colours.h"

namespace platform {

// A key string of the terminal and the BIOS key word it stands for.
struct TerminalKeyString {
  std::string bytes;
  uint16_t keyWord;
};

struct TerminalCaps {
  std::string name;  // the terminal type (TERM)
  ColourDepth colours = ColourDepth::kNone;
  // Erasing fills with the current background colour (bce), so a clear with black set gives
  // black cells.
  bool backColourErase = false;
  // Writing the last column of the last row does not scroll (no automatic margins, or the
  // wrap is deferred as on a VT100).
  bool lastCellSafe = true;
  // SGR 100-107 set the bright backgrounds (colours 8 to 15): the terminal has 16 colours and
  // its setab gives them. Otherwise a bright background is shown as the nearest dark one.
  bool brightBackgrounds = false;
  // Scrolling rows of the screen: index at the bottom row of the scroll region moves its rows up
  // (scrollForward), reverse index at its top row moves them down (scrollReverse); empty when
  // the terminal has no such string. scrollRegion: the region is set as CSI top ; bottom r
  // (1-based) and reset as CSI r.
  std::string scrollForward, scrollReverse;
  bool scrollRegion = false;
  // Erasing to the end of the row (el) is CSI K, erasing to the end of the screen (ed) is
  // CSI J (and so CSI 2J the whole screen); false: the presenter writes blanks instead.
  bool eraseLine = false;
  bool eraseBelow = false;
  std::string enterAltScreen, exitAltScreen;  // empty: no alternate screen
  std::string hideCursor, showCursor;         // empty hideCursor: the cursor cannot be hidden
  // Cursor styles; all empty when the terminal cannot change the cursor's shape.
  std::string blockCursor, underlineCursor, resetCursorStyle;
  std::vector<TerminalKeyString> keys;
};

// The capabilities as terminfo holds them, before any decision: what LoadTerminfo reads.
struct TerminfoEntry {
  std::string name;
  int colours = -1;  // colors#, -1 when absent
  bool rgb = false;  // the RGB or Tc extension
  bool backColourErase = false;
  bool autoMargins = false;
  bool deferredWrap = false;      // xenl
  bool canAddressCursor = false;  // cup gives CSI row ; column H (1-based), as the presenter sends
  bool ansiEraseLine = false;     // el is CSI K
  bool ansiEraseBelow = false;    // ed is CSI J
  bool brightSetab = false;       // setab with 8 to 15 gives SGR 100 to 107
  bool decScrollRegion = false;   // csr gives CSI top ; bottom r
  std::string ind, ri;
  std::string smcup, rmcup, civis, cnorm, cvvis;
  std::string styleBlock, styleUnderline, styleReset;  // Ss with 1 and 3, and Se
  std::vector<TerminalKeyString> keys;
};

// Reads the terminfo entry of the terminal type `term` (the terminal on descriptor fd).
// False with a one-line reason when the type is unknown.
bool LoadTerminfo(int fd, const char* term, TerminfoEntry* entry, std::string* error);

// Decides what to use from a terminfo entry and the COLORTERM variable (may be empty).
// False with a one-line reason when the terminal cannot address its cursor (as CSI row ;
// column H).
bool DeriveTerminalCaps(const TerminfoEntry& entry, std::string_view colorterm, TerminalCaps* caps,
                        std::string* error);

// Whether a terminal type is of the xterm family: it takes SGR 90-97 / 100-107 even where its
// entry says 8 colours, and the DECSCUSR cursor style sequence even where its entry has no Ss.
bool IsXtermLike(std::string_view name);

// An xterm-like terminal at a colour depth, as DeriveTerminalCaps makes it from the
// xterm-256color entry: background colour erase, deferred wrap, bright backgrounds, scrolling
// in a region, erasing rows and the screen, the alternate screen, a cursor that can be hidden and
// shaped; no key strings. For tests and benchmarks, which need a terminal without asking terminfo.
TerminalCaps XtermCaps(ColourDepth colours);

}  // namespace platform
