// SPDX-License-Identifier: MIT
// The presenter: shows the displayed page of video memory on the host terminal. It keeps its
// own model of what the terminal shows (cells, cursor position and look, the current SGR
// attributes) and sends only the difference, with the cheapest cursor motion and only the
// attribute changes needed, and erases where the terminal's erase leaves exactly the colour
// wanted (background colour erase, or plain blanks without colour). It does no I/O: the bytes
// collect in Output() for the caller to write.
//
// Coordinates are 0-based: rows from the top of the terminal, columns from its left. The
// screen is always 80 columns wide and sits at the terminal's top left. A terminal shorter
// than the screen (by kMostRowsOutOfSight rows at most) shows as many of its rows as it has,
// from top_: the first rows, or as far down as keeps the cursor in sight (hidden or not: the
// choice list leaves it on its highlighted row), or the rows of a picture's view as the view
// is moved. The model's rows are the terminal's; the frame's row top_ + r is the terminal's
// row r.
//
// Its jobs, a file each: the frame (terminal_presenter.cpp), cells (presenter_cells.cpp), the
// pen (presenter_pen.cpp), rows and spans (presenter_spans.cpp), erases
// (presenter_erases.cpp), the cursor and its motion (presenter_cursor.cpp, over the forms of
// escape_forms.h), a view's scrolling (presenter_view_scroll.cpp) and the screen's
// (presenter_screen_scroll.cpp), blinking
// (presenter_blink.cpp), full redraws and the size notice (presenter_redraw.cpp); colours by
// depth in terminal_colours.h, what the terminal can do in terminal_caps.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/terminal/presenter_cells.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_colours.h"

namespace platform {

// How long each phase of a blinking cell lasts: shown, then without its foreground.
constexpr int kBlinkPhaseMs = 250;
// The blink phase at nowMs, counted from 0; the odd phases show blinking cells without their
// foreground.
constexpr uint64_t BlinkPhaseAt(uint64_t nowMs) {
  return nowMs / kBlinkPhaseMs;
}
constexpr bool BlinkOffIn(uint64_t phase) {
  return phase % 2 == 1;
}
// Milliseconds until the phase shown gives way to the next: 0 when it has already.
constexpr int MsUntilBlinkPhaseEnds(uint64_t phaseShown, uint64_t nowMs) {
  return BlinkPhaseAt(nowMs) != phaseShown
             ? 0
             : static_cast<int>(kBlinkPhaseMs - nowMs % kBlinkPhaseMs);
}

// How many of the screen's rows a terminal shorter than the screen may leave out of sight: 5,
// so 80x20 and up show the 25 rows of the PC's screen. With the rows in sight following the
// cursor, the Y/N question (on row 20) then stays in sight beside the list's highlighted row
// wherever that row is, and a picture shows four fifths of its screen. A terminal shorter
// still shows the size notice.
constexpr int kMostRowsOutOfSight = 5;

enum class CursorLook : uint8_t { kHidden, kUnderline, kBlock };

// How the terminal shows a BIOS cursor shape: hidden when the start line has bit 5 set (the
// hidden shape 0x2000) or starts below its end, as on the VGA; a block when it covers at
// least half the character cell (8 lines in the colour modes, 14 in mode 7); an underline
// otherwise (the thin and the thick insert cursor).
CursorLook CursorLookOf(uint16_t shape, bool monochrome);

class TerminalPresenter {
 public:
  explicit TerminalPresenter(const TerminalCaps& caps);

  // The terminal's size in cells. The whole screen is sent again at the next Present or
  // Refresh.
  void SetTerminalSize(int columns, int rows);
  // The terminal's contents can no longer be trusted: everything is sent again.
  void Invalidate();

  // Shows a frame of 80 columns (copied) as it looks at nowMs (blinking cells by their phase).
  // A frame whose view of a picture moved by a few rows since the last (Frame::view) is sent
  // as a scroll of the terminal's rows and the rows that come into view.
  void Present(const Frame& frame, uint64_t nowMs);
  // Shows the last image again as it looks at nowMs: blinking cells that changed phase, or
  // the whole screen after a resize or an invalidation.
  void Refresh(uint64_t nowMs);
  // Milliseconds until Refresh has something to show (a blink phase ends, a redraw is due);
  // -1 when nothing will change by itself.
  int MsUntilRefresh(uint64_t nowMs) const;

  // The bytes to send to the terminal; the caller writes them and clears the string.
  std::string& Output() { return out_; }

  // Whether the terminal is too small and shows the size notice instead of the screen.
  bool ShowingNotice() const { return noticeShown_; }
  // The rows of the last frame the terminal shows: from the frame's row FirstRowInSight(),
  // RowsInSight() of them (all of them from 0 on a terminal as tall as the screen or taller).
  int FirstRowInSight() const { return top_; }
  int RowsInSight() const { return rows_; }

 private:
  // A cell as the terminal shows it. Colours are PC colours; in monochrome only the flags
  // count.
  struct Cell {
    uint8_t glyph = 0;  // code page 437 character
    uint8_t fg = 0;
    uint8_t bg = 0;
    uint8_t flags = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  // The terminal's current SGR attributes. fg and bg are the colour codes set, kNoColour
  // after a reset.
  struct Pen {
    bool known = false;
    uint8_t fg = 0;
    uint8_t bg = 0;
    uint8_t flags = 0;
  };
  // What a frame sends for one stretch of a row: cells [from, to) written with one pen (that
  // of the cell pen), or, for an erase, the row from `from` to its end erased in the
  // background of pen.
  struct Span {
    uint16_t row = 0;
    uint8_t from = 0;
    uint8_t to = 0;
    bool erase = false;
    Cell pen;
  };

  // ---- video memory to terminal cells
  Cell RenderCell(uint8_t character, uint8_t attribute, bool blinkOff) const;
  // Renders a row of the last frame into the frame's wanted cells.
  void RenderRow(int row, bool blinkOff);
  // Whether the attribute makes its cell blink.
  bool Blinks(uint8_t attribute) const { return ColoursOf(attribute, blink_).blinks; }
  // Whether any cell of a row of the last image looks different in the two blink phases.
  bool RowBlinks(int row) const;

  // ---- the pen: the one place where a cell's attribute becomes SGR
  // What a change of pen for a cell consists of.
  struct PenSteps {
    bool reset = false, bold = false, underline = false, reverse = false, fg = false, bg = false;
    bool Any() const { return reset || bold || underline || reverse || fg || bg; }
  };
  PenSteps StepsFor(const Cell& cell, const Pen& pen) const;
  // Whether the cell's foreground is shown bold (bright at 8 colours, the intensity bit in
  // monochrome).
  bool WantsBold(const Cell& cell) const {
    return ColourMode() ? colours_.BoldFor(cell.fg) : (cell.flags & presenter::kBold) != 0;
  }
  // The SGR sequence of a change of pen, counted or appended (escape_forms.h).
  template <class Sink>
  void PenSequence(const PenSteps& steps, const Cell& cell, Sink& sink) const;
  // Appends the SGR sequence that turns pen into the one the cell needs (nothing when none
  // is needed) and changes pen to match.
  void AppendPenChange(const Cell& cell, Pen& pen, std::string& out) const;
  // Whether the cell can be written with pen as it is.
  bool PenFits(const Cell& cell, const Pen& pen) const;
  // The bytes of the change from the current pen to the one the cell needs.
  size_t PenChangeBytes(const Cell& cell) const;
  // Whether two cells can be written one after the other with one pen.
  bool SamePen(const Cell& a, const Cell& b) const {
    // A blank shows no foreground, so bold (which only changes the foreground) does not count.
    constexpr uint8_t kShape = static_cast<uint8_t>(~(presenter::kFgAny | presenter::kBold));
    if (a.bg != b.bg || (a.flags & kShape) != (b.flags & kShape)) return false;
    if ((a.flags & presenter::kFgAny) || (b.flags & presenter::kFgAny)) return true;
    return a.fg == b.fg && (a.flags & presenter::kBold) == (b.flags & presenter::kBold);
  }

  // ---- erasing
  // Whether an erase leaves exactly this cell (a blank in the background it is erased in).
  bool ErasesTo(const Cell& cell) const;
  // Whether an erase in that background may reach the cells beside (and, for toScreenEnd,
  // below) the screen, which are kept black.
  bool MayEraseOutside(uint8_t bg, bool toScreenEnd) const;

  // ---- a frame
  void Draw(uint64_t nowMs);
  // The cell a frame wants at a place: the row's new rendering when it is being drawn, else
  // what is shown there.
  const Cell& Wanted(size_t index) const {
    return rowInFrame_[index / kScreenColumns] ? wanted_[index] : shown_[index];
  }
  // Where an erase up to end (the end of a row, or with toScreenEnd of the screen; cell
  // indexes) is worth starting: at the first changed cell of the run of one blank, wanted from
  // begin on at the most, that ends there, when the erase leaves that blank and more than a
  // few of the run's cells change; end when it is not.
  size_t EraseStart(size_t begin, size_t end, bool toScreenEnd) const;
  // Erases from the first changed cell on when everything from there to the end of the
  // screen is the same blank and enough of it changes.
  void EraseToScreenEnd();
  // The one place that decides what to send for a row: its changed cells as spans, and the
  // erase of its end where that is cheaper.
  void PlanRow(int row);
  // Sends the spans: in reading order, or with the spans that fit the current pen first,
  // whichever costs fewer bytes.
  void SendSpans();
  // Sends the spans in reading order or pen first (keeping the order in order_); with
  // countOnly, the model follows but nothing stays in out. Both answer the bytes.
  size_t SendSpansInOrder(bool penFirst, std::string& out, bool countOnly);
  size_t SendSpan(const Span& span, std::string& out, bool countOnly);
  // How far the view of a picture moved since the last frame (positive: up), 0 when the frame
  // is not the same picture's.
  int ViewShift(const Frame& frame) const;
  // How many rows the screen scrolled up since the rows were drawn (the frame's rows are
  // those drawn, moved up), where scrolling the terminal's rows saves bytes; 0 otherwise.
  int ScreenScroll();
  // The hash of a row's 80 cells of video memory.
  static uint64_t RowHash(const uint8_t* row);
  // Scrolls the terminal's rows by the view's shift where it can, so that only the rows that
  // come into view differ from the model.
  void ScrollShown(int shift);
  // Makes the cells of a row from a column to the terminal's right edge black again (beside
  // the screen); the cursor is left unknown by the caller.
  void BlackenOutside(int row, int from);
  // Whether the terminal shows the screen (else the size notice): 80 columns, and the
  // screen's rows but kMostRowsOutOfSight at the most.
  bool Fits() const {
    return termColumns_ >= kScreenColumns && termRows_ >= frameRows_ - kMostRowsOutOfSight;
  }
  // Which of the frame's rows the terminal shows (rows_ from top_): those of a picture's view
  // as it was moved, else the first rows, or as far down as keeps the cursor in them (where
  // the cursor is off the frame, the rows shown before). A change of their count is a full
  // redraw.
  void PlaceRowsInSight();
  void DrawNotice();
  void BeginFullRedraw();
  void PaintOutsideScreen();
  void PlaceCursor();

  // ---- cursor motion
  // The fewest bytes that move the cursor to a cell: appended to out when it is not null
  // (and the cursor model follows), only counted otherwise.
  size_t Motion(int row, int column, std::string* out);
  // The bytes that rewrite cells [from, to) of a row as they are, when the pen needs no
  // change for any of them; -1 otherwise.
  int RewriteBytes(int row, int from, int to) const;
  void AppendRewrite(int row, int from, int to, std::string& out) const;

  bool ColourMode() const { return !monochrome_ && caps_.colours != ColourDepth::kNone; }

  TerminalCaps caps_;
  // The UTF-8 form of each glyph: 1 to 3 bytes, in 4 so that it is copied in one piece.
  struct Glyph {
    std::array<char, 4> bytes{};
    uint8_t length = 0;
  };
  std::array<Glyph, 256> glyphs_;
  // The SGR parameters of each PC colour at the terminal's depth.
  ColourCodes colours_;
  int termColumns_ = 80;
  int termRows_ = 25;
  // The last frame presented (all its frameRows_ rows), and the rows of it the terminal shows.
  std::vector<uint8_t> cells_;
  std::vector<uint8_t> rowBlinks_;
  uint16_t frameRows_ = 0;
  uint16_t rows_ = 0;
  int top_ = 0;
  uint16_t cursorPosition_ = 0;
  uint16_t cursorShape_ = 0;
  bool monochrome_ = false;
  bool blink_ = true;
  // The picture view of the last frame.
  Frame::ViewPlace view_;
  bool hasImage_ = false;
  bool hasBlink_ = false;
  uint64_t blinkPhaseShown_ = 0;  // the blink phase (time / kBlinkPhaseMs) last drawn
  // The model of the terminal: the 80 x rows_ cells in sight, the cursor, the pen.
  std::vector<Cell> shown_;
  int cursorRow_ = -1;     // -1: unknown
  int cursorColumn_ = -1;  // -1: unknown (also after writing the last column)
  int cursorVisible_ = -1;
  int cursorStyle_ = -1;  // CursorLook, -1 unknown
  Pen pen_;
  // What the rows of shown_ were drawn from: the image's cells and the blink phase, and
  // whether a row is as drawn (false after a full redraw).
  std::vector<uint8_t> drawnCells_;
  std::vector<uint8_t> rowDrawn_;
  bool drawnBlinkOff_ = false;
  // The frame being worked out: the rows being drawn and their new cells, its spans.
  std::vector<uint8_t> rowInFrame_;
  std::vector<Cell> wanted_;
  std::vector<Span> spans_;
  std::vector<size_t> unsentNext_;
  std::vector<size_t> unsentPrevious_;
  std::vector<Cell> shownBefore_;  // the cells of keptRows_, while both orders are counted
  std::vector<uint16_t> keptRows_;
  std::vector<size_t> order_;
  // The hash of each row's cells as drawn (drawnCells_; kept with it), and while a frame is
  // looked at for a scroll, its rows' hashes and their weights.
  std::vector<uint64_t> drawnHash_;
  std::vector<uint64_t> newHash_;
  std::vector<int> rowWeight_;
  std::string scratch_;
  bool redrawDue_ = true;
  bool noticeShown_ = false;
  int noticeColumns_ = 0;
  int noticeRows_ = 0;
  std::string out_;
};

// Small enough to be inlined where spans are planned and sent.
inline bool TerminalPresenter::PenFits(const Cell& cell, const Pen& pen) const {
  // What StepsFor finds nothing to do for, as bits compared at once: the foreground code, the
  // background, underline, reverse and bold. A blank's foreground and bold do not count;
  // without colour, neither colour does.
  if (!pen.known) return false;
  const bool colour = ColourMode();
  const bool fgAny = cell.flags & presenter::kFgAny;
  const auto bits = [](uint8_t fg, uint8_t bg, uint32_t flags) {
    return uint32_t{fg} | uint32_t{bg} << 8 |
           (flags & (presenter::kUnderline | presenter::kReverse | presenter::kBold)) << 16;
  };
  const uint32_t want = bits(colour ? colours_.ForegroundSet(cell.fg) : 0, cell.bg,
                             (cell.flags & (presenter::kUnderline | presenter::kReverse)) |
                                 (WantsBold(cell) ? presenter::kBold : 0));
  uint32_t compared = uint32_t{presenter::kUnderline | presenter::kReverse} << 16;
  if (!fgAny) compared |= uint32_t{presenter::kBold} << 16 | (colour ? 0x00FFu : 0);
  if (colour) compared |= 0xFF00u;
  return ((bits(pen.fg, pen.bg, pen.flags) ^ want) & compared) == 0;
}

}  // namespace platform
