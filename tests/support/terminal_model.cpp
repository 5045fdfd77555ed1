// SPDX-License-Identifier: MIT
// The model terminal: bytes in, cells out.
#include "tests/support/terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {
namespace {

// The numbers of a parameter string; an empty one is 0.
std::vector<int> Numbers(std::string_view parameters) {
  // Starting with one zero keeps the result from ever being empty, so callers can read its first
  // number unchecked: "" gives {0} and "5;" gives {5, 0}.
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// Stops at the last number there is, so asking for three from a truncated "38;5" gives just
// "38;5".
std::string Joined(const std::vector<int>& numbers, size_t from, size_t count) {
  std::string s;
  for (size_t i = from; i < from + count && i < numbers.size(); ++i) {
    if (!s.empty()) s += ';';
    s += std::to_string(numbers[i]);
  }
  return s;
}

}  // namespace

TerminalModel::TerminalModel(int columns, int rows, bool backColourErase, bool deferredWrap)
    : columns_(columns),
      rows_(rows),
      backColourErase_(backColourErase),
      deferredWrap_(deferredWrap),
      cells_(size_t(columns * rows)),
      bottom_(rows - 1) {}

ModelCell TerminalModel::Blank() const {
  ModelCell blank;
  // Only the background comes from the pen: an erased cell does not take on its foreground, bold,
  // underline or reverse.
  if (backColourErase_) blank.background = pen_.background;
  return blank;
}

void TerminalModel::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        ReverseIndex();
        // A delayed wrap is dropped when the cursor is moved, or the next glyph would first jump
        // to the start of the following row.
        wrapPending_ = false;
        i += 2;
        continue;
      }
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        unknown_ += "ESC";
        // Skips the ESC alone; the byte after it is then read as ordinary input and may be printed
        // as a glyph.
        ++i;
        continue;
      }
      size_t end = i + 2;
      // A sequence runs up to its final byte, 0x40 to 0x7E: for ESC [ 1;31m the scan stops at the
      // m, and Sequence gets "1;31" and 'm'.
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E))
        ++end;
      if (end >= bytes.size()) {
        unknown_ += "cut sequence";
        return;
      }
      Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (c == '\r') {
      column_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (c == '\n') {
      LineFeed();
      wrapPending_ = false;
      ++i;
    } else if (c == '\b') {
      column_ = std::max(0, column_ - 1);
      wrapPending_ = false;
      ++i;
    } else if (c == '\a') {
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      unknown_ += "control " + std::to_string(c);
      ++i;
    } else {
      // The lead byte gives the length: a glyph that starts with 0xC3 takes 2 bytes, one that
      // starts with 0xE2 takes 3.
      const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (i + length > bytes.size()) {
        unknown_ += "cut glyph";
        return;
      }
      Print(bytes.substr(i, length));
      i += length;
    }
  }
}

void TerminalModel::LineFeed() {
  // Only the region's bottom row scrolls. With the cursor below the region, it moves down and
  // stops at the last row without scrolling.
  if (row_ != bottom_) {
    row_ = std::min(row_ + 1, rows_ - 1);
    return;
  }
  ScrollRegion(true);
}

void TerminalModel::ReverseIndex() {
  if (row_ != top_) {
    row_ = std::max(row_ - 1, 0);
    return;
  }
  ScrollRegion(false);
}

void TerminalModel::ScrollRegion(bool up) {
  scrolled_ = true;
  // The range holds whole rows and excludes its end: with 80 columns, top_ 1 and bottom_ 3, it
  // covers cells 80 to 319.
  const auto first = cells_.begin() + top_ * columns_;
  const auto last = cells_.begin() + (bottom_ + 1) * columns_;
  if (up) {
    std::move(first + columns_, last, first);
    std::fill(last - columns_, last, Blank());
  } else {
    // The ranges overlap and the destination lies later, so the move must run from the end; going
    // forward would overwrite rows not yet moved.
    std::move_backward(first, last - columns_, last);
    std::fill(first, first + columns_, Blank());
  }
}

void TerminalModel::Print(std::string_view glyph) {
  if (wrapPending_) {
    wrapPending_ = false;
    column_ = 0;
    // Noted before LineFeed runs, because the row tells whether this glyph is about to cause a
    // scroll.
    scrolledByGlyph_ |= row_ == bottom_;
    LineFeed();
  }
  ModelCell cell = pen_;
  cell.glyph = std::string(glyph);
  cells_[size_t(row_) * size_t(columns_) + size_t(column_)] = cell;
  if (column_ + 1 < columns_) {
    ++column_;
  } else if (deferredWrap_) {
    wrapPending_ = true;
  } else {
    column_ = 0;
    scrolledByGlyph_ |= row_ == bottom_;
    LineFeed();
  }
}

void TerminalModel::Erase(int from, int to) {
  std::fill(cells_.begin() + from, cells_.begin() + to, Blank());
}

void TerminalModel::Sequence(std::string_view parameters, char final) {
  // Private modes and the cursor's look change no cell.
  if (!parameters.empty() && (parameters[0] == '?' || parameters.back() == ' ')) return;
  // Other prefixes and intermediate bytes are recorded as unknown here, so the cases below see
  // only numbers and semicolons.
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) {
    unknown_ += "CSI " + std::string(parameters) + final;
    return;
  }
  const std::vector<int> n = Numbers(parameters);
  // A missing or zero count means 1, so ESC [A and ESC [0A both move one row. Erasing reads n[0]
  // directly, since 0 has its own meaning there.
  const int count = std::max(1, n[0]);
  const int here = row_ * columns_ + column_;
  switch (final) {
    case 'A':
      row_ = std::max(0, row_ - count);
      break;
    case 'B':
      row_ = std::min(rows_ - 1, row_ + count);
      break;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + count);
      break;
    case 'D':
      column_ = std::max(0, column_ - count);
      break;
    case 'H':
      // Parameters are 1-based and cells 0-based: 5;10 goes to row 4, column 9, and values past an
      // edge stop at it.
      row_ = std::clamp(std::max(1, n[0]) - 1, 0, rows_ - 1);
      column_ = std::clamp((n.size() > 1 ? std::max(1, n[1]) : 1) - 1, 0, columns_ - 1);
      break;
    case 'J':
      if (n[0] == 0) {
        Erase(here, rows_ * columns_);
      } else if (n[0] == 2) {
        Erase(0, rows_ * columns_);
      } else {
        unknown_ += "ED " + std::to_string(n[0]);
      }
      break;
    case 'K':
      if (n[0] != 0) unknown_ += "EL " + std::to_string(n[0]);
      Erase(here, (row_ + 1) * columns_);
      break;
    case 'm':
      Sgr(parameters);
      return;  // SGR keeps a pending wrap
    case 'r': {
      // The scroll region, 1-based and inclusive (all of the screen by default); the cursor
      // goes home.
      const int top = std::max(1, n[0]) - 1;
      // On 25 rows, 2;24 gives rows 1 to 23, and a missing or zero bottom means the last row. A
      // region needs two rows or more, so 5;5 is recorded as unknown and the old region stays.
      const int bottom = (n.size() > 1 && n[1] > 0 ? n[1] : rows_) - 1;
      if (top < bottom && bottom < rows_) {
        top_ = top;
        bottom_ = bottom;
      } else {
        unknown_ += "DECSTBM " + std::string(parameters);
      }
      row_ = 0;
      column_ = 0;
      break;
    }
    case 't':
      return;  // the window title's save and restore
    default:
      unknown_ += "CSI " + std::string(parameters) + final;
      break;
  }
  wrapPending_ = false;
}

// Parameters act from left to right on the pen that later glyphs copy: 0;1;31 first clears it,
// then sets bold and the foreground. An empty string counts as 0 and so resets the pen.
void TerminalModel::Sgr(std::string_view parameters) {
  const std::vector<int> n = Numbers(parameters);
  for (size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      pen_ = ModelCell{};
    } else if (p == 1) {
      pen_.bold = true;
    } else if (p == 4) {
      pen_.underline = true;
    } else if (p == 7) {
      pen_.reverse = true;
    } else if (p == 22) {
      pen_.bold = false;
    } else if (p == 24) {
      pen_.underline = false;
    } else if (p == 27) {
      pen_.reverse = false;
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      pen_.foreground = std::to_string(p);
    } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
      pen_.background = std::to_string(p);
    } else if (p == 39) {
      pen_.foreground.clear();
    } else if (p == 49) {
      pen_.background.clear();
    } else if ((p == 38 || p == 48) && i + 1 < n.size() && (n[i + 1] == 5 || n[i + 1] == 2)) {
      // After 38;5 comes one value, after 38;2 three. The index then moves past them, so that the
      // 4 in 38;5;4 is not also taken as underline.
      const size_t values = n[i + 1] == 5 ? 1 : 3;
      std::string colour = Joined(n, i, 2 + values);
      (p == 38 ? pen_.foreground : pen_.background) = colour;
      i += 1 + values;
    } else {
      unknown_ += "SGR " + std::to_string(p);
    }
  }
}

}  // namespace testsupport
