// SPDX-License-Identifier: MIT
// The presenter: renders video memory cells into terminal cells and sends the difference. A
// frame renders and compares only the rows whose cells changed since they were drawn; their
// changed cells become spans of one pen each (and erases of the rows' ends, or of everything to
// the screen's end, where an erase leaves exactly the blanks wanted), sent in the order that
// costs the fewest bytes.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// An erase is used where it saves bytes: for more than this many changed cells.
constexpr int kEraseAtLeast = 3;
// How many spans past the next one in reading order a frame looks for one that fits the
// current pen.
constexpr int kPenLookAhead = 32;

std::string Decimal(int n) {
  return std::to_string(n);
}

size_t Digits(int n) {
  size_t digits = 1;
  for (; n >= 10; n /= 10)
    ++digits;
  return digits;
}

// CSI n final, with n left out when it is 1.
std::string CsiCount(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += Decimal(n);
  s += final;
  return s;
}

size_t CsiCountBytes(int n) {
  return 3 + (n != 1 ? Digits(n) : 0);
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

size_t AddressBytes(int row, int column) {
  size_t bytes = 3;
  if (row > 0 || column > 0) bytes += Digits(row + 1);
  if (column > 0) bytes += 1 + Digits(column + 1);
  return bytes;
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
  static const std::array<Rgb, 256> kColours = [] {
    std::array<Rgb, 256> colours{};
    for (int i = 16; i < 256; ++i)
      colours[size_t(i)] = Xterm256Colour(i);
    return colours;
  }();
  int best = 16;
  int bestDistance = SquaredDistance(rgb, kColours[16]);
  for (int i = 17; i < 256; ++i) {
    int d = SquaredDistance(rgb, kColours[size_t(i)]);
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

TerminalPresenter::TerminalPresenter(const TerminalCaps& caps) : caps_(caps) {
  for (int c = 0; c < 256; ++c) {
    const std::string_view utf8 = Cp437Utf8(static_cast<uint8_t>(c));
    std::copy(utf8.begin(), utf8.end(), glyphs_[size_t(c)].bytes.begin());
    glyphs_[size_t(c)].length = static_cast<uint8_t>(utf8.size());
  }
  for (uint8_t c = 0; c < 16; ++c) {
    fgParameters_[c] = SgrColour(caps_.colours, c, false);
    bgParameters_[c] = SgrColour(caps_.colours, c, true);
    const bool brightShown = caps_.colours == ColourDepth::k256 ||
                             caps_.colours == ColourDepth::kDirect ||
                             (caps_.colours == ColourDepth::k16 && caps_.brightBackgrounds);
    bgCodes_[c] = brightShown ? c : static_cast<uint8_t>(c & 7);
  }
}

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
  const bool blinkHidden = Blinks(attribute) && blinkOff;
  uint8_t glyph = IsBlankGlyph(character) ? 0x20 : character;
  if (ColourMode()) {
    const uint8_t fg = attribute & 0x0F;
    const uint8_t bg = blink_ ? (attribute >> 4) & 0x07 : BgCode(attribute >> 4);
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

bool TerminalPresenter::RowBlinks(int row) const {
  const uint8_t* cells = &cells_[size_t(row) * kColumns * 2];
  for (int c = 0; c < kColumns; ++c) {
    const uint8_t character = cells[2 * c];
    const uint8_t attribute = cells[2 * c + 1];
    if (Blinks(attribute) &&
        !(RenderCell(character, attribute, false) == RenderCell(character, attribute, true))) {
      return true;
    }
  }
  return false;
}

TerminalPresenter::PenSteps TerminalPresenter::StepsFor(const Cell& cell, const Pen& pen) const {
  const bool colour = ColourMode();
  const bool fgAny = cell.flags & kFgAny;
  const bool wantBold =
      colour ? (caps_.colours == ColourDepth::k8 && cell.fg >= 8) : (cell.flags & kBold) != 0;
  const bool wantUnderline = cell.flags & kUnderline;
  const bool wantReverse = cell.flags & kReverse;
  PenSteps steps;
  // Attributes are switched off with a reset, which every terminal knows (a VT100 has no
  // SGR 22, 24 or 27); the colours are then set again.
  steps.reset = !pen.known || ((pen.flags & kUnderline) && !wantUnderline) ||
                ((pen.flags & kReverse) && !wantReverse) ||
                (!fgAny && (pen.flags & kBold) && !wantBold);
  const uint8_t flags = steps.reset ? 0 : pen.flags;
  steps.bold = wantBold && !fgAny && !(flags & kBold);
  steps.underline = wantUnderline && !(flags & kUnderline);
  steps.reverse = wantReverse && !(flags & kReverse);
  if (colour) {
    steps.fg = !fgAny && (steps.reset || pen.fg != FgCode(cell.fg));
    steps.bg = steps.reset || pen.bg != cell.bg;
  }
  return steps;
}

void TerminalPresenter::AppendPenChange(const Cell& cell, Pen& pen, std::string& out) const {
  const PenSteps steps = StepsFor(cell, pen);
  if (!steps.Any()) return;
  const size_t start = out.size();
  auto add = [&out, start](std::string_view parameter) {
    out += out.size() == start ? "\x1b[" : ";";
    out += parameter;
  };
  if (steps.reset) {
    add("0");
    pen = {true, kNoColour, kNoColour, 0};
  }
  if (steps.bold) {
    add("1");
    pen.flags |= kBold;
  }
  if (steps.underline) {
    add("4");
    pen.flags |= kUnderline;
  }
  if (steps.reverse) {
    add("7");
    pen.flags |= kReverse;
  }
  if (steps.fg) {
    add(fgParameters_[cell.fg & 0x0F]);
    pen.fg = FgCode(cell.fg);
  }
  if (steps.bg) {
    add(bgParameters_[cell.bg & 0x0F]);
    pen.bg = cell.bg;
  }
  out += 'm';
}

bool TerminalPresenter::PenFits(const Cell& cell, const Pen& pen) const {
  // What StepsFor finds nothing to do for, as bits compared at once: the foreground code, the
  // background, underline, reverse and bold. A blank's foreground and bold do not count;
  // without colour, neither colour does.
  if (!pen.known) return false;
  const bool colour = ColourMode();
  const bool fgAny = cell.flags & kFgAny;
  const bool wantBold =
      colour ? (caps_.colours == ColourDepth::k8 && cell.fg >= 8) : (cell.flags & kBold) != 0;
  const auto bits = [](uint8_t fg, uint8_t bg, uint32_t flags) {
    return uint32_t{fg} | uint32_t{bg} << 8 | (flags & (kUnderline | kReverse | kBold)) << 16;
  };
  const uint32_t want = bits(colour ? FgCode(cell.fg) : 0, cell.bg,
                             (cell.flags & (kUnderline | kReverse)) | (wantBold ? kBold : 0));
  uint32_t compared = uint32_t{kUnderline | kReverse} << 16;
  if (!fgAny) compared |= uint32_t{kBold} << 16 | (colour ? 0x00FFu : 0);
  if (colour) compared |= 0xFF00u;
  return ((bits(pen.fg, pen.bg, pen.flags) ^ want) & compared) == 0;
}

size_t TerminalPresenter::PenChangeBytes(const Cell& cell) const {
  const PenSteps steps = StepsFor(cell, pen_);
  if (!steps.Any()) return 0;
  size_t parameters = 0;
  size_t bytes = 0;
  for (bool flag : {steps.reset, steps.bold, steps.underline, steps.reverse}) {
    if (!flag) continue;
    ++parameters;
    ++bytes;
  }
  if (steps.fg) {
    ++parameters;
    bytes += fgParameters_[cell.fg & 0x0F].size();
  }
  if (steps.bg) {
    ++parameters;
    bytes += bgParameters_[cell.bg & 0x0F].size();
  }
  return bytes + (parameters - 1) + 3;  // the separators, CSI and the final m
}

bool TerminalPresenter::SamePen(const Cell& a, const Cell& b) const {
  // A blank shows no foreground, so bold (which only changes the foreground) does not count.
  constexpr uint8_t kShape = static_cast<uint8_t>(~(kFgAny | kBold));
  if (a.bg != b.bg || (a.flags & kShape) != (b.flags & kShape)) return false;
  if ((a.flags & kFgAny) || (b.flags & kFgAny)) return true;
  return a.fg == b.fg && (a.flags & kBold) == (b.flags & kBold);
}

bool TerminalPresenter::ErasesTo(const Cell& cell) const {
  if (cell.glyph != 0x20 || cell.flags != kFgAny) return false;
  // An erase leaves the current background where the terminal has background colour erase,
  // else its default colours; without colour, a plain blank is in the default colours.
  return ColourMode() ? caps_.backColourErase : cell.bg == 0;
}

bool TerminalPresenter::MayEraseOutside(uint8_t bg, bool toScreenEnd) const {
  if (!ColourMode() || bg == 0) return true;
  return termColumns_ == kColumns && (!toScreenEnd || termRows_ == rows_);
}

int TerminalPresenter::ViewShift(const ScreenImage& image) const {
  if (image.history == nullptr || image.history != viewHistory_ ||
      image.history->Size() != viewHistoryRows_ || image.rows != rows_)
    return 0;
  return image.rowsUp - viewRowsUp_;
}

void TerminalPresenter::Present(const ScreenImage& image, uint64_t nowMs) {
  if (image.rows != rows_ || image.monochrome != monochrome_) redrawDue_ = true;
  if (image.blink != blink_) rowDrawn_.assign(rowDrawn_.size(), 0);  // every cell looks anew
  const int shift = redrawDue_ ? 0 : ViewShift(image);
  rows_ = image.rows;
  monochrome_ = image.monochrome;
  blink_ = image.blink;
  viewHistory_ = image.history;
  viewHistoryRows_ = image.history ? image.history->Size() : 0;
  viewRowsUp_ = image.history ? std::clamp(image.rowsUp, 0, int(viewHistoryRows_)) : 0;
  cursorPosition_ = image.cursorPosition;
  cursorShape_ = image.cursorShape;
  const size_t bytes = size_t{rows_} * kColumns * 2;
  if (viewRowsUp_ > 0 && image.cells.size() >= bytes) {
    picture::ComposeView(*image.history, size_t(viewRowsUp_), image.cells, rows_, cells_);
    const int cursorRow = (cursorPosition_ >> 8) + viewRowsUp_;
    cursorPosition_ = cursorRow < rows_
                          ? static_cast<uint16_t>(cursorRow << 8 | (cursorPosition_ & 0xFF))
                          : uint16_t{0xFF00};  // below the view: hidden
  } else if (image.cells.size() >= bytes) {
    cells_.assign(image.cells.begin(), image.cells.begin() + std::ptrdiff_t(bytes));
  } else {
    cells_.assign(bytes, 0);
    for (size_t i = 0; i < bytes; i += 2) {
      cells_[i] = i < image.cells.size() ? image.cells[i] : 0x20;
      cells_[i + 1] = i + 1 < image.cells.size() ? image.cells[i + 1] : 0x07;
    }
  }
  rowBlinks_.assign(rows_, 0);
  hasBlink_ = false;
  for (int r = 0; r < rows_; ++r) {
    rowBlinks_[size_t(r)] = RowBlinks(r);
    hasBlink_ = hasBlink_ || rowBlinks_[size_t(r)];
  }
  hasImage_ = true;
  ScrollShown(shift);
  Draw(nowMs);
}

void TerminalPresenter::ScrollShown(int shift) {
  const bool down = shift > 0;  // the rows move down: the view moved up
  const int n = down ? shift : -shift;
  if (n == 0 || n >= rows_ || !hasImage_ || redrawDue_ || noticeShown_ || termColumns_ < kColumns ||
      termRows_ < rows_ || shown_.size() != size_t{rows_} * kColumns)
    return;
  if (caps_.scrollForward.empty() || caps_.scrollReverse.empty()) return;
  const bool region = rows_ < termRows_;
  if (region && !caps_.scrollRegion) return;
  // The rows scrolled in are erased, in the pen's background where the terminal has background
  // colour erase (made black first), else in its default colours; some terminals erase them in
  // their default colours all the same. So their cells are taken as unknown, to be drawn
  // whole, and the cells beside the screen on them are made black again.
  const Cell blank{0x20, 0, 0, kFgAny};
  AppendPenChange(blank, pen_, out_);
  if (region) out_.append("\x1b[1;").append(Decimal(rows_)).append("r");
  out_ += CursorAddress(down ? 0 : rows_ - 1, 0);
  for (int i = 0; i < n; ++i)
    out_ += down ? caps_.scrollReverse : caps_.scrollForward;
  if (region) out_ += "\x1b[r";
  if (termColumns_ > kColumns) {
    AppendPenChange(blank, pen_, out_);
    const std::string outside(size_t(termColumns_ - kColumns), ' ');
    const int first = down ? 0 : rows_ - n;
    for (int r = first; r < first + n; ++r)
      out_ += CursorAddress(r, kColumns) + outside;
  }
  cursorRow_ = -1;
  cursorColumn_ = -1;
  // The model follows: shown cells and what each row was drawn from move with the rows.
  const size_t rowCells = kColumns;
  const size_t rowBytes = size_t{kColumns} * 2;
  const size_t kept = size_t(rows_ - n);
  const Cell in{0, 0, 0, kUnknown};
  if (down) {
    std::copy_backward(shown_.begin(), shown_.begin() + std::ptrdiff_t(kept * rowCells),
                       shown_.end());
    std::fill_n(shown_.begin(), size_t(n) * rowCells, in);
    std::copy_backward(drawnCells_.begin(), drawnCells_.begin() + std::ptrdiff_t(kept * rowBytes),
                       drawnCells_.end());
    std::copy_backward(rowDrawn_.begin(), rowDrawn_.begin() + std::ptrdiff_t(kept),
                       rowDrawn_.end());
    std::fill_n(rowDrawn_.begin(), n, 0);
  } else {
    std::copy(shown_.begin() + std::ptrdiff_t(size_t(n) * rowCells), shown_.end(), shown_.begin());
    std::fill(shown_.begin() + std::ptrdiff_t(kept * rowCells), shown_.end(), in);
    std::copy(drawnCells_.begin() + std::ptrdiff_t(size_t(n) * rowBytes), drawnCells_.end(),
              drawnCells_.begin());
    std::copy(rowDrawn_.begin() + n, rowDrawn_.end(), rowDrawn_.begin());
    std::fill(rowDrawn_.begin() + std::ptrdiff_t(kept), rowDrawn_.end(), 0);
  }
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
  // Only rows whose cells changed since they were drawn (or that blink into another phase)
  // are rendered and compared.
  const size_t rowBytes = size_t{kColumns} * 2;
  rowInFrame_.assign(rows_, 0);
  wanted_.resize(shown_.size());
  bool any = false;
  for (int r = 0; r < rows_; ++r) {
    const size_t at = size_t(r) * rowBytes;
    const bool same = rowDrawn_[size_t(r)] &&
                      std::equal(cells_.begin() + std::ptrdiff_t(at),
                                 cells_.begin() + std::ptrdiff_t(at + rowBytes),
                                 drawnCells_.begin() + std::ptrdiff_t(at)) &&
                      (blinkOff == drawnBlinkOff_ || !rowBlinks_[size_t(r)]);
    if (same) continue;
    rowInFrame_[size_t(r)] = 1;
    any = true;
    Cell* want = &wanted_[size_t(r) * kColumns];
    for (int c = 0; c < kColumns; ++c)
      want[c] = RenderCell(cells_[at + 2 * size_t(c)], cells_[at + 2 * size_t(c) + 1], blinkOff);
  }
  if (any) {
    spans_.clear();
    EraseToScreenEnd();
    for (int r = 0; r < rows_; ++r) {
      if (rowInFrame_[size_t(r)]) PlanRow(r);
    }
    SendSpans();
    for (int r = 0; r < rows_; ++r) {
      if (!rowInFrame_[size_t(r)]) continue;
      const size_t at = size_t(r) * rowBytes;
      std::copy_n(cells_.begin() + std::ptrdiff_t(at), rowBytes,
                  drawnCells_.begin() + std::ptrdiff_t(at));
      rowDrawn_[size_t(r)] = 1;
    }
  }
  drawnBlinkOff_ = blinkOff;
  PlaceCursor();
}

const TerminalPresenter::Cell& TerminalPresenter::Wanted(size_t index) const {
  return rowInFrame_[index / kColumns] ? wanted_[index] : shown_[index];
}

size_t TerminalPresenter::EraseStart(size_t begin, size_t end, bool toScreenEnd) const {
  const Cell blank = Wanted(end - 1);
  if (!ErasesTo(blank) || !MayEraseOutside(blank.bg, toScreenEnd)) return end;
  size_t from = end - 1;
  while (from > begin && Wanted(from - 1) == blank)
    --from;
  size_t first = end;
  int changed = 0;
  for (size_t i = from; i < end; ++i) {
    if (shown_[i] == blank) continue;
    first = std::min(first, i);
    ++changed;
  }
  return changed > kEraseAtLeast ? first : end;
}

void TerminalPresenter::EraseToScreenEnd() {
  const size_t first = EraseStart(0, shown_.size(), true);
  if (first == shown_.size()) return;
  const Cell blank = Wanted(first);
  Motion(int(first / kColumns), int(first % kColumns), &out_);
  AppendPenChange(blank, pen_, out_);
  out_ += "\x1b[J";
  std::fill(shown_.begin() + std::ptrdiff_t(first), shown_.end(), blank);
}

void TerminalPresenter::PlanRow(int row) {
  const size_t base = size_t(row) * kColumns;
  const Cell* want = &wanted_[base];
  const Cell* shown = &shown_[base];
  // A terminal that wraps at once would scroll when its last cell is written.
  const int unsafe = !caps_.lastCellSafe && row == termRows_ - 1 ? termColumns_ - 1 : -1;
  const int eraseFrom = int(EraseStart(base, base + kColumns, false) - base);
  for (int c = 0; c < eraseFrom;) {
    if (shown[c] == want[c] || c == unsafe) {
      ++c;
      continue;
    }
    Span span{static_cast<uint16_t>(row), static_cast<uint8_t>(c), 0, false, want[c]};
    for (++c; c < eraseFrom && !(shown[c] == want[c]) && c != unsafe && SamePen(span.pen, want[c]);
         ++c) {
      if (span.pen.flags & kFgAny) span.pen = want[c];
    }
    span.to = static_cast<uint8_t>(c);
    spans_.push_back(span);
  }
  if (eraseFrom < kColumns) {
    spans_.push_back({static_cast<uint16_t>(row), static_cast<uint8_t>(eraseFrom), kColumns, true,
                      want[kColumns - 1]});
  }
}

void TerminalPresenter::SendSpans() {
  if (spans_.empty()) return;
  bool onePen = true;
  for (const Span& span : spans_)
    onePen = onePen && SamePen(span.pen, spans_.front().pen);
  if (onePen) {
    SendSpansInOrder(false, out_, false);
    return;
  }
  // Both orders are counted from the same start (the glyphs are not copied for that); the
  // cheaper one is sent. The shown cells are the same after either.
  const Pen pen = pen_;
  const int row = cursorRow_;
  const int column = cursorColumn_;
  shownBefore_ = shown_;
  const auto restart = [&] {
    std::copy(shownBefore_.begin(), shownBefore_.end(), shown_.begin());
    pen_ = pen;
    cursorRow_ = row;
    cursorColumn_ = column;
  };
  const size_t inOrder = SendSpansInOrder(false, scratch_, true);
  restart();
  const size_t penFirst = SendSpansInOrder(true, scratch_, true);
  restart();
  if (penFirst < inOrder) {
    for (size_t span : order_)
      SendSpan(spans_[span], out_, false);
  } else {
    SendSpansInOrder(false, out_, false);
  }
}

size_t TerminalPresenter::SendSpansInOrder(bool penFirst, std::string& out, bool countOnly) {
  size_t bytes = 0;
  if (!penFirst) {
    for (const Span& span : spans_)
      bytes += SendSpan(span, out, countOnly);
    return bytes;
  }
  // The cheapest to send next of the first span in reading order (the motion there and the
  // change of pen) and the spans a little further on that fit the pen as it is (the motion).
  // The spans not sent yet are a list in reading order; the order taken is kept.
  const size_t count = spans_.size();
  unsentNext_.resize(count + 1);
  unsentPrevious_.resize(count + 1);
  for (size_t i = 0; i <= count; ++i) {
    unsentNext_[i] = i + 1;  // i == count is the list's head, before the first span
    unsentPrevious_[i] = i == 0 ? count : i - 1;
  }
  unsentNext_[count] = 0;
  order_.clear();
  for (size_t first = 0; first < count; first = unsentNext_[count]) {
    size_t pick = first;
    const Span& next = spans_[first];
    size_t best = Motion(next.row, next.from, nullptr) + PenChangeBytes(next.pen);
    int looked = 0;
    for (size_t j = unsentNext_[first]; j < count && looked < kPenLookAhead && best > 0;
         j = unsentNext_[j], ++looked) {
      if (!PenFits(spans_[j].pen, pen_)) continue;
      const size_t cost = Motion(spans_[j].row, spans_[j].from, nullptr);
      if (cost < best) {
        best = cost;
        pick = j;
      }
    }
    bytes += SendSpan(spans_[pick], out, countOnly);
    order_.push_back(pick);
    const size_t before = unsentPrevious_[pick];
    const size_t after = unsentNext_[pick];
    unsentNext_[before] = after;
    if (after < count) unsentPrevious_[after] = before;
  }
  return bytes;
}

size_t TerminalPresenter::SendSpan(const Span& span, std::string& out, bool countOnly) {
  const size_t start = out.size();
  Motion(span.row, span.from, &out);
  AppendPenChange(span.pen, pen_, out);
  const size_t base = size_t(span.row) * kColumns;
  size_t bytes = 0;
  if (span.erase) {
    out += "\x1b[K";
    std::fill(shown_.begin() + std::ptrdiff_t(base + span.from),
              shown_.begin() + std::ptrdiff_t(base + kColumns), span.pen);
  } else {
    const Cell* cells = &wanted_[base];
    if (countOnly) {
      for (int c = span.from; c < span.to; ++c)
        bytes += glyphs_[cells[c].glyph].length;
    } else {
      // Each glyph is stored as four bytes, of which its length count.
      const size_t at = out.size();
      out.resize(at + size_t(span.to - span.from) * 3 + 1);
      char* end = out.data() + at;
      for (int c = span.from; c < span.to; ++c) {
        const Glyph& glyph = glyphs_[cells[c].glyph];
        std::memcpy(end, glyph.bytes.data(), glyph.bytes.size());
        end += glyph.length;
      }
      out.resize(size_t(end - out.data()));
    }
    std::copy(cells + span.from, cells + span.to,
              shown_.begin() + std::ptrdiff_t(base + span.from));
    cursorColumn_ = span.to;
    if (cursorColumn_ >= termColumns_) {
      // The cursor waits at the margin (or has wrapped): only an absolute move is sure.
      cursorColumn_ = -1;
      if (!caps_.lastCellSafe) cursorRow_ = -1;
    }
  }
  bytes += out.size() - start;
  if (countOnly) out.resize(start);
  return bytes;
}

void TerminalPresenter::BeginFullRedraw() {
  redrawDue_ = false;
  out_ += "\x1b[0m";
  pen_ = {true, kNoColour, kNoColour, 0};
  if (ColourMode()) {
    out_ += "\x1b[" + bgParameters_[0] + "m";
    pen_.bg = 0;
  }
  out_ += "\x1b[H";
  cursorRow_ = 0;
  cursorColumn_ = 0;
  cursorVisible_ = -1;
  cursorStyle_ = -1;
  const size_t cells = size_t{rows_} * kColumns;
  drawnCells_.assign(cells * 2, 0);
  rowDrawn_.assign(rows_, 0);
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
    Motion(r, from, &out_);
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

size_t TerminalPresenter::Motion(int row, int column, std::string* out) {
  if (cursorRow_ == row && cursorColumn_ == column) return 0;
  // The ways there: an absolute address; or down or up, then across from the current column
  // or, after a carriage return (which also ends a wait at the right margin), from the left
  // margin. Across to the right may rewrite a few cells as they are instead of a motion.
  enum class Way : uint8_t { kAddress, kFromColumn, kFromReturn };
  Way way = Way::kAddress;
  size_t best = AddressBytes(row, column);
  bool rewrite = false;
  const int dr = row - cursorRow_;
  if (cursorRow_ >= 0) {
    const size_t vertical = dr > 0   ? (dr <= 3 ? size_t(dr) : CsiCountBytes(dr))
                            : dr < 0 ? CsiCountBytes(-dr)
                                     : 0;
    for (Way candidate : {Way::kFromColumn, Way::kFromReturn}) {
      const bool viaReturn = candidate == Way::kFromReturn;
      const int start = viaReturn ? 0 : cursorColumn_;
      if (start < 0) continue;
      const int dc = column - start;
      size_t horizontal = 0;
      bool rewriting = false;
      if (dc > 0) {
        horizontal = CsiCountBytes(dc);
        if (dc < 8) {
          const int bytes = RewriteBytes(row, start, column);
          if (bytes >= 0 && size_t(bytes) < horizontal) {
            horizontal = size_t(bytes);
            rewriting = true;
          }
        }
      } else if (dc < 0) {
        horizontal = -dc <= 3 ? size_t(-dc) : CsiCountBytes(-dc);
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
  if (way == Way::kAddress) {
    *out += CursorAddress(row, column);
  } else {
    const int start = way == Way::kFromReturn ? 0 : cursorColumn_;
    if (way == Way::kFromReturn) *out += '\r';
    if (dr > 0) {
      if (dr <= 3) {
        out->append(size_t(dr), '\n');
      } else {
        *out += CsiCount(dr, 'B');
      }
    } else if (dr < 0) {
      *out += CsiCount(-dr, 'A');
    }
    const int dc = column - start;
    if (rewrite) {
      AppendRewrite(row, start, column, *out);
    } else if (dc > 0) {
      *out += CsiCount(dc, 'C');
    } else if (dc < 0) {
      if (-dc <= 3) {
        out->append(size_t(-dc), '\b');
      } else {
        *out += CsiCount(-dc, 'D');
      }
    }
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  return best;
}

void TerminalPresenter::PlaceCursor() {
  const int row = cursorPosition_ >> 8;
  const int column = cursorPosition_ & 0xFF;
  CursorLook look = CursorLookOf(cursorShape_, monochrome_);
  const bool onScreen = row < rows_ && column < kColumns;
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
