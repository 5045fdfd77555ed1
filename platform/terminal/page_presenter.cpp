// SPDX-License-Identifier: MIT
// A page's window to terminal bytes: the model compared cell by cell, the rows scrolled for a
// small move of the window, one pen change per run of cells.
#include "platform/terminal/page_presenter.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "platform/terminal/escape_forms.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_presenter.h"

namespace platform {
namespace {

Rgb Unpacked(uint32_t rgb) {
  return Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
             static_cast<uint8_t>(rgb)};
}

}  // namespace

void PagePresenter::SetTerminalSize(int columns, int rows) {
  termColumns_ = std::max(columns, 1);
  termRows_ = std::max(rows, 1);
  Invalidate();
}

void PagePresenter::Invalidate() {
  valid_ = false;
  pen_.known = false;
  cursorRow_ = -1;
  cursorColumn_ = -1;
}

PagePresenter::Cell PagePresenter::WantedCell(const Frame& frame, int row, int column,
                                              bool blinkOff, bool* blinks) const {
  const size_t i = size_t(row) * frame.columns + size_t(column);
  Cell cell;
  cell.glyph = frame.cells[i * 2];
  cell.known = true;
  cell.fg = frame.rgb[i * 2];
  cell.bg = frame.rgb[i * 2 + 1];
  // A blank shows no foreground: any pen with its background writes it. Without colour a
  // glyph in its background's colour, which the picture does not show, is a blank too.
  const bool unseen = caps_.colours == ColourDepth::kNone && cell.fg == cell.bg;
  const bool blank = cell.glyph == ' ' || cell.glyph == 0 || cell.glyph == 0xFF || unseen;
  // A blinking glyph is shown, then only its background, as the PC blinks it.
  *blinks = !blank && frame.blink && (frame.cells[i * 2 + 1] & 0x80) != 0;
  if (blank || (*blinks && blinkOff)) {
    cell.glyph = ' ';
    cell.fg = 0;
  }
  return cell;
}

int PagePresenter::MsUntilRefresh(uint64_t nowMs) const {
  if (!valid_ || !hasBlink_) return -1;
  return MsUntilBlinkPhaseEnds(blinkPhaseShown_, nowMs);
}

void PagePresenter::MoveTo(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  escape::Append out{out_};
  if (row == cursorRow_ && cursorColumn_ >= 0 && column > cursorColumn_ &&
      column - cursorColumn_ <= 4) {
    escape::CountedCsi(out, column - cursorColumn_, 'C');
  } else {
    escape::CursorAddress(out, row, column);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void PagePresenter::SetPen(const Cell& cell) {
  const ColourDepth depth = caps_.colours;
  const bool blank = cell.glyph == ' ';
  const bool sameFg = blank || (pen_.known && pen_.fg == cell.fg);
  const bool sameBg = pen_.known && pen_.bg == cell.bg;
  if (pen_.known && sameFg && sameBg) return;
  bool fgBold = false;
  bool bgBold = false;
  const std::string fg = SgrRgb(depth, Unpacked(cell.fg), false, caps_.brightBackgrounds, &fgBold);
  const std::string bg = SgrRgb(depth, Unpacked(cell.bg), true, caps_.brightBackgrounds, &bgBold);
  const bool bold = blank ? pen_.known && pen_.bold : fgBold;
  // Bold taken away needs a reset, which sets both colours again.
  const bool reset = !pen_.known || (pen_.bold && !bold);
  std::string params;
  const auto add = [&params](std::string_view p) {
    if (p.empty()) return;
    if (!params.empty()) params += ';';
    params += p;
  };
  if (reset) add("0");
  if (bold && (reset || !pen_.bold)) add("1");
  if (reset || !sameFg) add(fg);
  if (reset || !sameBg) add(bg);
  if (!params.empty()) {
    out_ += escape::kCsi;
    out_ += params;
    out_ += 'm';
  }
  pen_.known = true;
  pen_.bold = bold;
  if (reset || !sameFg) pen_.fg = cell.fg;
  pen_.bg = cell.bg;
}

void PagePresenter::ScrollRows(int shift) {
  const int n = shift > 0 ? shift : -shift;
  if (n == 0 || n >= rows_ || caps_.scrollForward.empty() || caps_.scrollReverse.empty()) return;
  const bool region = rows_ < termRows_;
  if (region && !caps_.scrollRegion) return;
  // The rows scrolled in are erased in colours that differ between terminals: they are taken
  // as unknown and drawn whole.
  out_ += escape::kResetPen;
  pen_ = {.known = true};
  pen_.fg = 0xFFFFFFFF;  // the terminal's default colours: no cell's
  pen_.bg = 0xFFFFFFFF;
  escape::Append out{out_};
  if (region) escape::ScrollRegion(out, rows_);
  escape::CursorAddress(out, shift > 0 ? rows_ - 1 : 0, 0);
  for (int i = 0; i < n; ++i)
    out_ += shift > 0 ? caps_.scrollForward : caps_.scrollReverse;
  if (region) out_ += escape::kResetRegion;
  cursorRow_ = -1;
  cursorColumn_ = -1;
  const size_t rowCells = size_t(columns_);
  const size_t moved = size_t(n) * rowCells;
  if (shift > 0) {
    std::copy(shown_.begin() + std::ptrdiff_t(moved), shown_.end(), shown_.begin());
    std::fill(shown_.end() - std::ptrdiff_t(moved), shown_.end(), Cell{});
  } else {
    std::copy_backward(shown_.begin(), shown_.end() - std::ptrdiff_t(moved), shown_.end());
    std::fill_n(shown_.begin(), moved, Cell{});
  }
}

void PagePresenter::Present(const Frame& frame, uint64_t nowMs) {
  if (frame.rgb.size() != frame.cells.size()) return;
  const int columns = std::min<int>(frame.columns, termColumns_);
  const int rows = std::min<int>(frame.rows, termRows_);
  if (!valid_ || columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    shown_.assign(size_t(columns) * size_t(rows), Cell{});
    out_ += caps_.hideCursor;
    // What the page does not cover is cleared.
    out_ += escape::kResetPen;
    out_ += escape::kHome;
    out_ += escape::kEraseScreen;
    pen_ = {};
    cursorRow_ = 0;
    cursorColumn_ = 0;
    valid_ = true;
  } else if (frame.pagePlace.page == place_.page && frame.pagePlace.left == place_.left &&
             frame.pagePlace.page != nullptr) {
    ScrollRows(frame.pagePlace.top - place_.top);
  }
  place_ = frame.pagePlace;
  blinkPhaseShown_ = BlinkPhaseAt(nowMs);
  const bool blinkOff = BlinkOffIn(blinkPhaseShown_);
  hasBlink_ = false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The last cell of the terminal is left alone where writing it would scroll.
      if (!caps_.lastCellSafe && r == termRows_ - 1 && c == termColumns_ - 1) continue;
      bool blinks = false;
      const Cell want = WantedCell(frame, r, c, blinkOff, &blinks);
      hasBlink_ = hasBlink_ || blinks;
      Cell& shown = shown_[size_t(r) * size_t(columns) + size_t(c)];
      if (shown == want) continue;
      MoveTo(r, c);
      SetPen(want);
      out_ += Cp437Utf8(want.glyph);
      shown = want;
      // After the last column the terminal's cursor waits to wrap: its place is unknown.
      if (c + 1 >= termColumns_) {
        cursorRow_ = -1;
        cursorColumn_ = -1;
      } else {
        ++cursorColumn_;
      }
    }
  }
}

}  // namespace platform
