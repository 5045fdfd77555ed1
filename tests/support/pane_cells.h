// SPDX-License-Identifier: MIT
// Test support: a tmux capture with escapes (capture-pane -e) read back into cells, each with
// its glyph (UTF-8), colours and attributes, so that end-to-end tests can compare what a
// person sees. Rows and columns are 0-based; a row ends where tmux stopped writing it.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct PaneCell {
  std::string glyph;                   // UTF-8, one character
  std::string foreground = "default";  // "38;2;r;g;b", "38;5;n", "31", "91", ... as tmux said
  std::string background = "default";
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;

  bool Blank() const { return glyph == " " || glyph == "\xc2\xa0"; }
};

using PaneCells = std::vector<std::vector<PaneCell>>;

// How the cells after the end of a captured row are taken.
enum class RowEnd {
  // As blanks in the attributes in force where the row ended: tmux's own capture leaves out
  // the trailing blanks it was written.
  kAttributesInForce,
  // As blanks of the default colours: a capture that keeps trailing blanks (capture-pane -N)
  // leaves out only the cells an erase in the default colours cleared.
  kDefaultBlanks,
};

// Rows shorter than columns are filled up as rowEnd says.
PaneCells ParseCapture(const std::string& captureWithEscapes, size_t columns = 80,
                       RowEnd rowEnd = RowEnd::kAttributesInForce);

// tmux reports a cell that an erase cleared in a background colour (the terminal's background
// colour erase) as a cell of the default colours. The program clears only in black: such
// cells are made black blanks (black as tmux writes it, for instance "48;2;0;0;0").
PaneCells WithClearedCellsBlack(PaneCells cells, const std::string& black);
// Black as tmux writes a background of 24-bit colour.
constexpr const char* kTrueColourBlack = "48;2;0;0;0";

// Whether two screens look the same to a person: the same glyphs, backgrounds and
// attributes everywhere, and the same foregrounds wherever a glyph is not blank (a blank
// shows no foreground). Empty when they do; otherwise where they first differ.
std::string VisibleDifference(const PaneCells& a, const PaneCells& b);

// How a comparison of screens takes the cells an erase cleared.
enum class Cleared {
  // As tmux reports them: a cleared cell is not the same as a black blank written there.
  kAsReported,
  // As black blanks of 24-bit colour (WithClearedCellsBlack with kTrueColourBlack), as a
  // person sees them where the program cleared in black on such a terminal.
  kAsBlack,
  // In the colour they were cleared in, as a person sees them: both screens are captures of
  // what a watching client shows (TmuxServer::Watch), which writes cleared cells out.
  kAsSeen,
};

// The one comparison of what a pane shows with what it should: VisibleDifference of the two
// screens, both normalised by cleared first.
std::string LookDifference(PaneCells shown, PaneCells expected, Cleared cleared);

}  // namespace testsupport
