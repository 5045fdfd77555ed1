// The presenter: renders video memory cells into terminal cells and sends the difference.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr uint8_t kNoColour = 0xFF;

// Cell flags. kFgAny: the glyph is blank, so neither its foreground nor bold can be seen.
// kUnknown: the model does not know what the terminal shows there; equal to no rendering.
constexpr uint8_t kBold = 0x01;
constexpr uint8_t kUnderline = 0x02;
constexpr uint8_t kReverse = 0x04;
constexpr uint8_t kFgAny = 0x08;
constexpr uint8_t kUnknown = 0x80;

std::string Decimal(int n) {
  return std::to_string(n);
}

// CSI n final, with n left out when it is 1.
std::string CsiCount(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += Decimal(n);
  s += final;
  return s;
}

std::string CursorAddress(int row, int column) {
  std::string s = "\x1b[";
  if (row > 0 || column > 0) s += Decimal(row + 1);
  if (column > 0) {
    s += ';';
    s += Decimal(column + 1);
  }
  s += 'H';
  return s;
}

int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r;
  int dg = a.g - b.g;
  int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

Rgb Xterm256Colour(int index) {
  static constexpr std::array<uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  int i = index - 16;
  return {kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
}

bool IsBlankGlyph(uint8_t character) {
  return character == 0x00 || character == 0x20 || character == 0xFF;
}

}  // namespace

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

uint8_t NearestXterm256(Rgb rgb) {
  int best = 16;
  int bestDistance = SquaredDistance(rgb, Xterm256Colour(16));
  for (int i = 17; i < 256; ++i) {
    int d = SquaredDistance(rgb, Xterm256Colour(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

std::string SgrColour(ColourDepth depth, uint8_t pcColour, bool background) {
  pcColour &= 0x0F;
  const Rgb rgb = kVgaPalette[pcColour];
  switch (depth) {
    case ColourDepth::kNone:
      return {};
    case ColourDepth::kDirect:
      return std::string(background ? "48;2;" : "38;2;") + Decimal(rgb.r) + ";" + Decimal(rgb.g) +
             ";" + Decimal(rgb.b);
    case ColourDepth::k256: {
      static const std::array<uint8_t, 16> kIndex = [] {
        std::array<uint8_t, 16> index{};
        for (size_t c = 0; c < index.size(); ++c)
          index[c] = NearestXterm256(kVgaPalette[c]);
        return index;
      }();
      return std::string(background ? "48;5;" : "38;5;") + Decimal(kIndex[pcColour]);
    }
    case ColourDepth::k16: {
      int base = AnsiColourOfPc(pcColour);
      if (pcColour < 8) return Decimal((background ? 40 : 30) + base);
      return Decimal((background ? 100 : 90) + base);
    }
    case ColourDepth::k8:
      // A bright colour is its dark form (the presenter adds bold to a bright foreground),
      // as the PC itself shows a bright background while blinking is enabled.
      return Decimal((background ? 40 : 30) + AnsiColourOfPc(pcColour & 7));
  }
  return {};
}

TerminalPresenter::TerminalPresenter(const TerminalCaps& caps) : caps_(caps) {}

void TerminalPresenter::SetTerminalSize(int columns, int rows) {
  termColumns_ = std::max(columns, 1);
  termRows_ = std::max(rows, 1);
  Invalidate();
}

void TerminalPresenter::Invalidate() {
  redrawDue_ = true;
  noticeShown_ = false;
  pen_.known = false;
  cursorRow_ = -1;
  cursorColumn_ = -1;
  cursorVisible_ = -1;
  cursorStyle_ = -1;
}

bool TerminalPresenter::ColourMode() const {
  return !monochrome_ && caps_.colours != ColourDepth::kNone;
}

uint8_t TerminalPresenter::FgCode(uint8_t pcColour) const {
  return caps_.colours == ColourDepth::k8 ? static_cast<uint8_t>(pcColour & 7) : pcColour;
}

TerminalPresenter::Cell TerminalPresenter::RenderCell(uint8_t character, uint8_t attribute,
                                                      bool blinkOff) const {
  const bool blinkHidden = (attribute & 0x80) && blinkOff;
  uint8_t glyph = IsBlankGlyph(character) ? 0x20 : character;
  if (ColourMode()) {
    const uint8_t fg = attribute & 0x0F;
    const uint8_t bg = (attribute >> 4) & 0x07;
    if (blinkHidden || fg == bg || glyph == 0x20) return {0x20, 0, bg, kFgAny};
    return {glyph, fg, bg, 0};
  }
  // Monochrome, as the monochrome adapter shows attributes: background 7 is reverse video,
  // foreground 0 on any other background is invisible, foreground 1 is underlined, and the
  // intensity bit is bold.
  const uint8_t fg = attribute & 0x07;
  const uint8_t bg = (attribute >> 4) & 0x07;
  uint8_t flags = (attribute & 0x08) ? kBold : 0;
  if (bg == 7) {
    flags |= kReverse;
    if (fg == 7) glyph = 0x20;
  } else if (fg == 0) {
    return {0x20, 0, 0, kFgAny};
  } else if (fg == 1) {
    flags |= kUnderline;
  }
  if (blinkHidden) {
    glyph = 0x20;
    flags &= static_cast<uint8_t>(~(kUnderline | kBold));
  }
  if (glyph == 0x20 && !(flags & kReverse)) {
    flags = static_cast<uint8_t>((flags & kUnderline) | kFgAny);
  }
  return {glyph, 0, 0, flags};
}

std::string TerminalPresenter::PenChange(const Cell& cell, Pen& pen) const {
  const bool colour = ColourMode();
  const bool fgAny = cell.flags & kFgAny;
  const bool wantBold =
      colour ? (caps_.colours == ColourDepth::k8 && cell.fg >= 8) : (cell.flags & kBold) != 0;
  const bool wantUnderline = cell.flags & kUnderline;
  const bool wantReverse = cell.flags & kReverse;
  std::string params;
  auto add = [&params](std::string_view p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  // Attributes are switched off with a reset, which every terminal knows (a VT100 has no
  // SGR 22, 24 or 27); the colours are then set again.
  if (!pen.known || ((pen.flags & kUnderline) && !wantUnderline) ||
      ((pen.flags & kReverse) && !wantReverse) || (!fgAny && (pen.flags & kBold) && !wantBold)) {
    add("0");
    pen = {true, kNoColour, kNoColour, 0};
  }
  if (wantBold && !fgAny && !(pen.flags & kBold)) {
    add("1");
    pen.flags |= kBold;
  }
  if (wantUnderline && !(pen.flags & kUnderline)) {
    add("4");
    pen.flags |= kUnderline;
  }
  if (wantReverse && !(pen.flags & kReverse)) {
    add("7");
    pen.flags |= kReverse;
  }
  if (colour) {
    if (!fgAny && pen.fg != FgCode(cell.fg)) {
      add(SgrColour(caps_.colours, cell.fg, false));
      pen.fg = FgCode(cell.fg);
    }
    if (pen.bg != cell.bg) {
      add(SgrColour(caps_.colours, cell.bg, true));
      pen.bg = cell.bg;
    }
  }
  return params.empty() ? std::string() : "\x1b[" + params + "m";
}

void TerminalPresenter::Present(const ScreenImage& image, uint64_t nowMs) {
  if (image.rows != rows_ || image.monochrome != monochrome_) redrawDue_ = true;
  rows_ = image.rows;
  monochrome_ = image.monochrome;
  cursorPosition_ = image.cursorPosition;
  cursorShape_ = image.cursorShape;
  const size_t bytes = size_t{rows_} * kColumns * 2;
  cells_.assign(bytes, 0);
  for (size_t i = 0; i < bytes; i += 2) {
    cells_[i] = i < image.cells.size() ? image.cells[i] : 0x20;
    cells_[i + 1] = i + 1 < image.cells.size() ? image.cells[i + 1] : 0x07;
  }
  hasBlink_ = false;
  for (size_t i = 1; i < bytes && !hasBlink_; i += 2)
    hasBlink_ = cells_[i] & 0x80;
  hasImage_ = true;
  Draw(nowMs);
}

void TerminalPresenter::Refresh(uint64_t nowMs) {
  Draw(nowMs);
}

int TerminalPresenter::MsUntilRefresh(uint64_t nowMs) const {
  if (!hasImage_ || noticeShown_) return -1;
  if (redrawDue_) return 0;
  if (!hasBlink_) return -1;
  if (nowMs / kBlinkPhaseMs != blinkPhaseShown_) return 0;
  return static_cast<int>(kBlinkPhaseMs - nowMs % kBlinkPhaseMs);
}

void TerminalPresenter::Draw(uint64_t nowMs) {
  if (!hasImage_) return;
  if (termColumns_ < kColumns || termRows_ < rows_) {
    if (!noticeShown_ || noticeColumns_ != termColumns_ || noticeRows_ != termRows_) {
      DrawNotice();
    }
    return;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    redrawDue_ = true;
  }
  if (redrawDue_) BeginFullRedraw();
  blinkPhaseShown_ = nowMs / kBlinkPhaseMs;
  const bool blinkOff = blinkPhaseShown_ % 2 == 1;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const size_t i = size_t(r) * kColumns + c;
      Cell want = RenderCell(cells_[2 * i], cells_[2 * i + 1], blinkOff);
      if (shown_[i] == want) continue;
      // A terminal that wraps at once would scroll when its last cell is written.
      if (!caps_.lastCellSafe && r == termRows_ - 1 && c == termColumns_ - 1) continue;
      MoveTo(r, c);
      Put(r, c, want);
    }
  }
  PlaceCursor();
}

void TerminalPresenter::BeginFullRedraw() {
  redrawDue_ = false;
  out_ += "\x1b[0m";
  pen_ = {true, kNoColour, kNoColour, 0};
  if (ColourMode()) {
    out_ += "\x1b[" + SgrColour(caps_.colours, 0, true) + "m";
    pen_.bg = 0;
  }
  out_ += "\x1b[H";
  cursorRow_ = 0;
  cursorColumn_ = 0;
  cursorVisible_ = -1;
  cursorStyle_ = -1;
  const size_t cells = size_t{rows_} * kColumns;
  if (caps_.backColourErase || !ColourMode()) {
    // The clear leaves black (or, without colour, plain) blank cells everywhere.
    out_ += "\x1b[2J";
    shown_.assign(cells, Cell{0x20, 0, 0, kFgAny});
  } else {
    shown_.assign(cells, Cell{0, 0, 0, kUnknown});
    PaintOutsideScreen();
  }
}

void TerminalPresenter::PaintOutsideScreen() {
  // Without background colour erase a clear would leave the terminal's default background,
  // so the cells beside and below the screen are written as black spaces.
  for (int r = 0; r < termRows_; ++r) {
    int from = r < rows_ ? kColumns : 0;
    int to = termColumns_;
    if (!caps_.lastCellSafe && r == termRows_ - 1) --to;
    if (from >= to) continue;
    MoveTo(r, from);
    out_.append(size_t(to - from), ' ');
    cursorColumn_ = to;
    if (to >= termColumns_) {
      cursorColumn_ = -1;
      if (!caps_.lastCellSafe) cursorRow_ = -1;
    }
  }
}

void TerminalPresenter::DrawNotice() {
  noticeShown_ = true;
  noticeColumns_ = termColumns_;
  noticeRows_ = termRows_;
  redrawDue_ = true;
  out_ += "\x1b[0m";
  pen_ = {true, kNoColour, kNoColour, 0};
  if (!caps_.hideCursor.empty() && cursorVisible_ != 0) {
    out_ += caps_.hideCursor;
    cursorVisible_ = 0;
  }
  out_ += "\x1b[H\x1b[2J";
  const std::string need = "80x" + Decimal(rows_);
  const std::string have = Decimal(termColumns_) + "x" + Decimal(termRows_);
  std::string text =
      "TERMSHOW needs a terminal of at least " + need + "; this one is " + have + ".";
  if (text.size() > size_t(termColumns_)) text = "Needs " + need + ", is " + have;
  if (text.size() > size_t(termColumns_)) text.resize(size_t(termColumns_));
  const int row = (termRows_ - 1) / 2;
  const int column = (termColumns_ - static_cast<int>(text.size())) / 2;
  out_ += CursorAddress(row, column) + text;
  cursorRow_ = -1;
  cursorColumn_ = -1;
}

void TerminalPresenter::Put(int row, int column, const Cell& cell) {
  out_ += PenChange(cell, pen_);
  out_ += Cp437Utf8(cell.glyph);
  shown_[size_t(row) * kColumns + column] = cell;
  cursorColumn_ = column + 1;
  if (cursorColumn_ >= termColumns_) {
    // The cursor waits at the margin (or has wrapped): only an absolute move is sure.
    cursorColumn_ = -1;
    if (!caps_.lastCellSafe) cursorRow_ = -1;
  }
}

bool TerminalPresenter::OverwriteBytes(int row, int from, int to, std::string& bytes) const {
  bytes.clear();
  if (!pen_.known || row >= rows_) return false;
  Pen pen = pen_;
  for (int c = from; c < to; ++c) {
    const Cell& cell = shown_[size_t(row) * kColumns + c];
    if (cell.flags & kUnknown) return false;
    if (!PenChange(cell, pen).empty()) return false;
    bytes += Cp437Utf8(cell.glyph);
  }
  return true;
}

void TerminalPresenter::MoveTo(int row, int column) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  std::string best = CursorAddress(row, column);
  if (cursorRow_ >= 0) {
    std::string vertical;
    const int dr = row - cursorRow_;
    if (dr > 0) {
      vertical = dr <= 3 ? std::string(size_t(dr), '\n') : CsiCount(dr, 'B');
    } else if (dr < 0) {
      vertical = CsiCount(-dr, 'A');
    }
    // From the current column, or from the left margin after a carriage return (which also
    // ends a wait at the right margin, so it comes first).
    for (int viaReturn = 0; viaReturn < 2; ++viaReturn) {
      const int start = viaReturn ? 0 : cursorColumn_;
      if (start < 0) continue;
      std::string horizontal;
      const int dc = column - start;
      if (dc > 0) {
        horizontal = CsiCount(dc, 'C');
        std::string rewrite;
        if (dc < 8 && OverwriteBytes(row, start, column, rewrite) &&
            rewrite.size() < horizontal.size()) {
          horizontal = rewrite;
        }
      } else if (dc < 0) {
        horizontal = -dc <= 3 ? std::string(size_t(-dc), '\b') : CsiCount(-dc, 'D');
      }
      std::string candidate = viaReturn ? "\r" : "";
      candidate += vertical;
      candidate += horizontal;
      if (candidate.size() < best.size()) best = candidate;
    }
  }
  out_ += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalPresenter::PlaceCursor() {
  const int row = cursorPosition_ >> 8;
  const int column = cursorPosition_ & 0xFF;
  CursorLook look = CursorLookOf(cursorShape_, monochrome_);
  const bool onScreen = row < rows_ && column < kColumns;
  if (!onScreen) look = CursorLook::kHidden;
  if (look == CursorLook::kHidden) {
    if (caps_.hideCursor.empty()) {
      if (onScreen) MoveTo(row, column);  // it cannot be hidden: it stays where it belongs
    } else if (cursorVisible_ != 0) {
      out_ += caps_.hideCursor;
      cursorVisible_ = 0;
    }
    return;
  }
  MoveTo(row, column);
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
