// SPDX-License-Identifier: MIT
// The cursor: the fewest bytes that move it to a cell (each way's cost and its bytes from one
// form, escape_forms.h), and the BIOS cursor placed, hidden or shaped as its shape says.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>

#include "platform/terminal/escape_forms.h"
#include "platform/terminal/presenter_cells.h"

namespace platform {

using namespace presenter;

CursorLook CursorLookOf(uint16_t shape, bool monochrome) {
  const int start = shape >> 8;
  const int end = shape & 0xFF;
  if (start & 0x20) return CursorLook::kHidden;
  const int s = start & 0x1F;
  const int e = end & 0x1F;
  if (s > e) return CursorLook::kHidden;
  const int lines = monochrome ? 14 : 8;
  const int height = std::max(1, std::min(e, lines - 1) - s + 1);
  return height * 2 >= lines ? CursorLook::kBlock : CursorLook::kUnderline;
}

int TerminalPresenter::RewriteBytes(int row, int from, int to) const {
  if (!pen_.known || row >= rows_) return -1;
  int bytes = 0;
  for (int c = from; c < to; ++c) {
    const Cell& cell = shown_[size_t(row) * kColumns + size_t(c)];
    if ((cell.flags & kUnknown) || !PenFits(cell, pen_)) return -1;
    bytes += glyphs_[cell.glyph].length;
  }
  return bytes;
}

void TerminalPresenter::AppendRewrite(int row, int from, int to, std::string& out) const {
  for (int c = from; c < to; ++c) {
    const Glyph& glyph = glyphs_[shown_[size_t(row) * kColumns + size_t(c)].glyph];
    out.append(glyph.bytes.data(), glyph.length);
  }
}

namespace {

// Down or up by dr rows: line feeds for a few down, else CSI n B or CSI n A.
template <class Sink>
void Vertical(Sink& sink, int dr) {
  if (dr > 0) {
    if (dr <= 3) {
      sink.Repeat('\n', dr);
    } else {
      escape::CountedCsi(sink, dr, 'B');
    }
  } else if (dr < 0) {
    escape::CountedCsi(sink, -dr, 'A');
  }
}

// Right or left by dc columns: CSI n C, backspaces for a few left, else CSI n D.
template <class Sink>
void Horizontal(Sink& sink, int dc) {
  if (dc > 0) {
    escape::CountedCsi(sink, dc, 'C');
  } else if (dc < 0) {
    if (-dc <= 3) {
      sink.Repeat('\b', -dc);
    } else {
      escape::CountedCsi(sink, -dc, 'D');
    }
  }
}

template <class Step, class... Arguments>
size_t BytesOf(Step step, Arguments... arguments) {
  escape::ByteCount count;
  step(count, arguments...);
  return count.bytes;
}

}  // namespace

size_t TerminalPresenter::Motion(int row, int column, std::string* out) {
  if (cursorRow_ == row && cursorColumn_ == column) return 0;
  // The ways there: an absolute address; or down or up, then across from the current column
  // or, after a carriage return (which also ends a wait at the right margin), from the left
  // margin. Across to the right may rewrite a few cells as they are instead of a motion.
  enum class Way : uint8_t { kAddress, kFromColumn, kFromReturn };
  Way way = Way::kAddress;
  size_t best = BytesOf(escape::CursorAddress<escape::ByteCount>, row, column);
  bool rewrite = false;
  const int dr = row - cursorRow_;
  if (cursorRow_ >= 0) {
    const size_t vertical = BytesOf(Vertical<escape::ByteCount>, dr);
    for (Way candidate : {Way::kFromColumn, Way::kFromReturn}) {
      const bool viaReturn = candidate == Way::kFromReturn;
      const int start = viaReturn ? 0 : cursorColumn_;
      if (start < 0) continue;
      const int dc = column - start;
      size_t horizontal = BytesOf(Horizontal<escape::ByteCount>, dc);
      bool rewriting = false;
      if (dc > 0 && dc < 8) {
        const int bytes = RewriteBytes(row, start, column);
        if (bytes >= 0 && size_t(bytes) < horizontal) {
          horizontal = size_t(bytes);
          rewriting = true;
        }
      }
      const size_t bytes = (viaReturn ? 1 : 0) + vertical + horizontal;
      if (bytes < best) {
        best = bytes;
        way = candidate;
        rewrite = rewriting;
      }
    }
  }
  if (out == nullptr) return best;
  escape::Append sink{*out};
  if (way == Way::kAddress) {
    escape::CursorAddress(sink, row, column);
  } else {
    const int start = way == Way::kFromReturn ? 0 : cursorColumn_;
    if (way == Way::kFromReturn) sink.Char('\r');
    Vertical(sink, dr);
    if (rewrite) {
      AppendRewrite(row, start, column, *out);
    } else {
      Horizontal(sink, column - start);
    }
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  return best;
}

void TerminalPresenter::PlaceCursor() {
  const int row = (cursorPosition_ >> 8) - top_;
  const int column = cursorPosition_ & 0xFF;
  CursorLook look = CursorLookOf(cursorShape_, monochrome_);
  const bool onScreen = row >= 0 && row < rows_ && column < kColumns;
  if (!onScreen) look = CursorLook::kHidden;
  if (look == CursorLook::kHidden) {
    if (caps_.hideCursor.empty()) {
      if (onScreen) Motion(row, column, &out_);  // it cannot be hidden: it stays where it belongs
    } else if (cursorVisible_ != 0) {
      out_ += caps_.hideCursor;
      cursorVisible_ = 0;
    }
    return;
  }
  Motion(row, column, &out_);
  if (cursorVisible_ != 1) {
    out_ += caps_.showCursor;
    cursorVisible_ = 1;
    // Showing may set the terminal's normal look again.
    cursorStyle_ = (!caps_.underlineCursor.empty() && caps_.underlineCursor == caps_.showCursor)
                       ? static_cast<int>(CursorLook::kUnderline)
                       : -1;
  }
  if (!caps_.blockCursor.empty() && cursorStyle_ != static_cast<int>(look)) {
    out_ += look == CursorLook::kBlock ? caps_.blockCursor : caps_.underlineCursor;
    cursorStyle_ = static_cast<int>(look);
  }
}

}  // namespace platform
