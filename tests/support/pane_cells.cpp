// SPDX-License-Identifier: MIT
// Reading tmux captures with escapes back into cells.
#include "tests/support/pane_cells.h"

#include <sstream>
#include <utility>

namespace testsupport {
namespace {

// Applies the parameters of one SGR sequence to the current cell state.
void ApplySgr(const std::string& parameters, PaneCell& state) {
  // Splitting an empty string yields no items, so the bare reset ESC[m leaves the list empty and
  // is given the "0" it stands for.
  std::vector<std::string> p;
  std::istringstream list(parameters);
  for (std::string item; std::getline(list, item, ';');)
    p.push_back(item);
  if (p.empty()) p.push_back("0");
  for (size_t i = 0; i < p.size(); ++i) {
    // A parameter left empty between semicolons counts as 0, a reset.
    const int n = p[i].empty() ? 0 : std::stoi(p[i]);
    if (n == 38 || n == 48) {
      std::string colour = std::to_string(n);
      // After 38 or 48, a 5 takes one palette number (two more parameters) and otherwise r;g;b
      // follow a 2 (four more). They must be consumed here: in "38;5;1" the 5 would otherwise be
      // read as blink and the 1 as bold.
      size_t count = (i + 1 < p.size() && p[i + 1] == "5") ? 2 : 4;
      for (size_t k = 1; k <= count && i + k < p.size(); ++k)
        colour += ";" + p[i + k];
      // Moves onto the last parameter of the colour; the loop's own increment then steps past it.
      i += count;
      (n == 38 ? state.foreground : state.background) = colour;
      continue;
    }
    switch (n) {
      case 0: {
        // This empties the glyph as well, which does not matter because ParseCapture sets the
        // glyph of each cell it copies from the state.
        PaneCell reset;
        state = reset;
        break;
      }
      case 1:
        state.bold = true;
        break;
      case 22:
        state.bold = false;
        break;
      case 4:
        state.underline = true;
        break;
      case 24:
        state.underline = false;
        break;
      case 5:
        state.blink = true;
        break;
      case 25:
        state.blink = false;
        break;
      case 7:
        state.reverse = true;
        break;
      case 27:
        state.reverse = false;
        break;
      case 39:
        state.foreground = "default";
        break;
      case 49:
        state.background = "default";
        break;
      default:
        // The colour is kept as the text tmux wrote, since cells are later compared as strings.
        if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) state.foreground = p[i];
        if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) state.background = p[i];
        break;
    }
  }
}

std::string Describe(const PaneCell& c) {
  return "'" + c.glyph + "' fg " + c.foreground + " bg " + c.background + (c.bold ? " bold" : "") +
         (c.underline ? " underline" : "") + (c.blink ? " blink" : "") +
         (c.reverse ? " reverse" : "");
}

}  // namespace

PaneCells ParseCapture(const std::string& capture, size_t columns, RowEnd rowEnd) {
  PaneCells rows(1);
  PaneCell state;
  // Called where a row ends, so that state still holds the attributes in force there. A row that
  // already has columns cells or more is left as it is.
  auto fillRow = [&] {
    PaneCell blank = rowEnd == RowEnd::kAttributesInForce ? state : PaneCell{};
    blank.glyph.assign(1, ' ');
    while (rows.back().size() < columns)
      rows.back().push_back(blank);
  };
  // No increment here: each branch moves i past what it has read, be it a sequence, a newline or a
  // character.
  for (size_t i = 0; i < capture.size();) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      size_t end = i + 2;
      // A control sequence runs up to its final byte, 0x40 to 0x7e. Only those ending in 'm'
      // change the state; others are skipped. If the capture ends first, end stays at its size and
      // the outer loop stops.
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7e))
        ++end;
      if (end < capture.size() && capture[end] == 'm') {
        ApplySgr(capture.substr(i + 2, end - i - 2), state);
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      // The state is not reset at a newline, so attributes carry on into the next row.
      fillRow();
      rows.emplace_back();
      ++i;
      continue;
    }
    // The lead byte tells the length of the UTF-8 character: 0xE2, for instance, begins three
    // bytes. Each character becomes one cell.
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    PaneCell cell = state;
    cell.glyph = capture.substr(i, length);
    rows.back().push_back(cell);
    i += length;
  }
  // The last row has no newline to fill it. After a final newline this makes one more row, of
  // blanks only.
  fillRow();
  return rows;
}

PaneCells WithClearedCellsBlack(PaneCells cells, const std::string& black) {
  for (auto& row : cells) {
    for (PaneCell& cell : row) {
      // A reversed cell shows its foreground as the background, so it is left alone, as is a cell
      // with a background of its own.
      if (cell.Blank() && cell.background == "default" && !cell.reverse) cell.background = black;
    }
  }
  return cells;
}

std::string VisibleDifference(const PaneCells& a, const PaneCells& b) {
  const size_t rowCount = std::max(a.size(), b.size());
  for (size_t r = 0; r < rowCount; ++r) {
    // Stands in for a row that one screen lacks, so that the row is reported as having 0 cells.
    // Being static and const, it can be bound by reference without copying rows.
    static const std::vector<PaneCell> kNone;
    const auto& ra = r < a.size() ? a[r] : kNone;
    const auto& rb = r < b.size() ? b[r] : kNone;
    for (size_t c = 0; c < std::max(ra.size(), rb.size()); ++c) {
      // Reached only after the cells both rows have were found equal, so a difference in a cell is
      // reported before one in length.
      if (c >= ra.size() || c >= rb.size()) {
        return "row " + std::to_string(r) + " has another length: " + std::to_string(ra.size()) +
               " and " + std::to_string(rb.size()) + " cells";
      }
      const PaneCell& x = ra[c];
      const PaneCell& y = rb[c];
      // A blank's foreground counts only when it is reversed, because it then fills the cell.
      // Glyphs must match exactly: a space and a no-break space differ.
      bool same = x.glyph == y.glyph && x.background == y.background && x.bold == y.bold &&
                  x.underline == y.underline && x.blink == y.blink && x.reverse == y.reverse &&
                  ((x.Blank() && !x.reverse) || x.foreground == y.foreground);
      if (!same) {
        return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + Describe(x) +
               " and " + Describe(y);
      }
    }
  }
  return "";
}

std::string LookDifference(PaneCells shown, PaneCells expected, Cleared cleared) {
  // Both screens are treated alike, so a cleared cell on one side equals a black blank written on
  // the other. The other two modes compare the cells as captured.
  if (cleared == Cleared::kAsBlack) {
    shown = WithClearedCellsBlack(std::move(shown), kTrueColourBlack);
    expected = WithClearedCellsBlack(std::move(expected), kTrueColourBlack);
  }
  return VisibleDifference(shown, expected);
}

}  // namespace testsupport
