// SPDX-License-Identifier: MIT
// Building and destroying windows; attributes, limits, cursor, headers, the bounding
// rectangle, the mouse hit test and the Text-level error record.
#include "window/window.h"

#include <algorithm>

namespace window {

// ---- WindowRect

bool WindowRect::Init(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  if (!BaseObject::Init()) return false;
  // Both edges belong to the rectangle, so equal values are valid and mean a single column or row.
  // The fit on the screen is not tested here; TextWindow::Init does that.
  if (left > right || top > bottom) return FailInit(kErrBadRectangle);
  const screen::ScreenState& state = TheScreen().state;
  x1 = left;
  y1 = top;
  x2 = right;
  y2 = bottom;
  minWidth = minHeight = 1;
  maxWidth = maxX = state.ScreenColumns;
  maxHeight = maxY = state.ScreenRows;
  minX = minY = 1;
  zoomX1 = zoomX2 = zoomY1 = zoomY2 = 0;
  return true;
}

// Stores the bounds as given, without comparing them with each other or with the present size.
void WindowRect::SetSizeBounds(uint8_t leastWidth, uint8_t leastHeight, uint8_t greatestWidth,
                               uint8_t greatestHeight) {
  minWidth = leastWidth;
  minHeight = leastHeight;
  maxWidth = greatestWidth;
  maxHeight = greatestHeight;
}

// ---- TextWindow: construction and destruction

TextWindow::TextWindow(screen::Screen& screen)
    : WindowRect(screen), frame(screen), altFrame(screen), contents(screen), beneath(screen) {
  // Points into this same object, so a bytewise copy would still refer to the frame of the window
  // it came from.
  frameInUse = &frame;
  savedCursorShape = screen.CursorShapeOf(screen::ThinCursor);
}

// Checks the interior, then the outer rectangle, then builds beneath, both frames and contents in
// that order. The first failure is kept in code and skips the remaining steps, so a caller sees
// the original cause.
bool TextWindow::Init(WindowLayer& layer, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                      const AttributeSet& attributes, WindowOptions windowOptions) {
  // The embedded objects are safe to destroy from the C++ construction (or the last Destroy).
  layer_ = &layer;
  previousCurrent = nullptr;
  frameInUse = &frame;
  savedCursorShape = layer.CursorShapeOf(screen::ThinCursor);
  if (!WindowRect::Init(left, top, right, bottom)) return false;
  const screen::ScreenState& state = TheScreen().state;
  if (left < 1 || top < 1 || right > state.ScreenColumns || bottom > state.ScreenRows) {
    return FailInit(kErrBadRectangle);
  }
  textAttr = attributes.pairs[kInteriorPair].colour;
  textAttrMono = attributes.pairs[kInteriorPair].mono;
  // The state bits belong to the window: a new window is hidden, unzoomed, without children.
  options = windowOptions & ~kWindowStateBits;
  fillChar = ' ';
  status = 0;
  mouseRegion = 10;
  mouseHotSpot = 0;
  mouseValue = 0;

  const int margin = Has(WinBordered) ? 1 : 0;
  // The outer edges are worked out as int so that a border beyond the range of uint8_t is noticed
  // before narrowing: a bordered left edge of 1 gives 0 and is refused, 2 gives 1 and passes.
  const int outerLeft = left - margin;
  const int outerTop = top - margin;
  const int outerRight = right + margin;
  const int outerBottom = bottom + margin;
  const BorderChars& border = Has(WinBordered) ? StandardBorder : NoBorder;
  uint16_t code = 0;
  if (outerLeft < 1 || outerTop < 1 || outerRight > state.ScreenColumns ||
      outerBottom > state.ScreenRows) {
    code = kErrBadRectangle;
  }
  const auto ox1 = static_cast<uint8_t>(outerLeft);
  const auto oy1 = static_cast<uint8_t>(outerTop);
  const auto ox2 = static_cast<uint8_t>(outerRight);
  const auto oy2 = static_cast<uint8_t>(outerBottom);
  screen::Screen& s = TheScreen();
  // Either option leaves beneath unbuilt at this point: one never saves the covered cells, the
  // other waits until Show.
  if (code == 0 && !Has(WinNoSaveBeneath | WinSaveBeneathWhenShown) &&
      !beneath.Init(layer, ox1, oy1, ox2, oy2)) {
    code = s.ConstructStatus;
  }
  if (code == 0 && !frame.Init(layer, ox1, oy1, ox2, oy2, border, attributes)) {
    code = s.ConstructStatus;
  }
  if (code == 0 && !altFrame.Init(layer, ox1, oy1, ox2, oy2, border, attributes)) {
    code = s.ConstructStatus;
  }
  if (code == 0) {
    uint8_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
    frame.InnerRect(ix1, iy1, ix2, iy2);
    const bool built = Has(WinKeepContents) ? contents.Init(layer, ix1, iy1, ix2, iy2)
                                            : contents.Init(layer, ix1, iy1, ix2, iy2, nullptr);
    if (!built) code = s.ConstructStatus;
  }
  // Drops everything from the ten-thousands digit up, so 18104 would become 8104 while a plain 8
  // stays 8.
  if (code != 0) return FailInit(static_cast<uint16_t>(code % 10000));

  cursorType = screen::ThinCursor;
  cursorX = left;
  cursorY = top;
  const input::Mouse& mouse = layer.TheMouse();
  if (mouse.MouseDriverPresent) {
    mouseX = mouseY = 1;
    mouseVisible = mouse.PointerShown ? 1 : 0;
  }
  drawHook = nullptr;
  eraseHook = nullptr;
  s.ConstructStatus = 0;
  return true;
}

// Hides first, while the buffers that restore the screen still exist, then unlinks and frees. The
// cleared layer_ makes a repeated call skip the screen and layer work.
void TextWindow::Destroy(bool release) {
  if (layer_ != nullptr) {
    if (Has(WinShown)) Hide();
    // Also runs after Hide, which a covered window can refuse; without it the layer could keep a
    // pointer to a destroyed window.
    Withdraw();
  }
  altFrame.Destroy(false);
  frame.Destroy(false);
  contents.Destroy(false);
  beneath.Destroy(false);
  options = 0;
  status = 0;
  previousCurrent = nullptr;
  frameInUse = &frame;
  drawHook = eraseHook = nullptr;
  layer_ = nullptr;
  WindowRect::Destroy(release);
}

// Takes the window out of the focus links and the stack without drawing. With c linked to b and b
// to a, withdrawing b links c directly to a. Needs layer_ to be set.
void TextWindow::Withdraw() {
  WindowLayer& layer = *layer_;
  // If this window was current, the chain now starts below it and the loop finds nothing to
  // relink.
  if (layer.CurrentWindow == this) layer.CurrentWindow = previousCurrent;
  for (TextWindow* w = layer.CurrentWindow; w != nullptr; w = w->previousCurrent) {
    if (w->previousCurrent == this) {
      w->previousCurrent = previousCurrent;
      break;
    }
  }
  layer.OpenWindows.Remove(this);
  options &= ~WinShown;
}

// ---- attributes, cursor, simple queries

void TextWindow::SetTextAttributes(uint8_t colour, uint8_t mono) {
  textAttr = colour;
  textAttrMono = screen::Screen::MonoEquivalent(colour, mono);
}

void TextWindow::SetFillChar(uint8_t character) {
  fillChar = character;
}

// Takes window coordinates counted from 1 and does not clamp them to the interior. A window
// without focus only remembers the position, leaving the real cursor to the current window.
void TextWindow::MoveCursor(uint16_t column, uint16_t row) {
  cursorX = static_cast<uint8_t>(x1 + column - 1);
  cursorY = static_cast<uint8_t>(y1 + row - 1);
  if (HasFocus()) TheScreen().MoveCursorTo(cursorX, cursorY);
}

// The inverse of MoveCursor: with x1 = 5, screen column 7 gives 7 - 4 = 3. With focus the real
// cursor is read, since writing to the screen may have moved it past the stored position.
void TextWindow::CursorPosition(uint16_t& column, uint16_t& row) {
  uint16_t c = cursorX;
  uint16_t r = cursorY;
  if (HasFocus()) {
    c = TheScreen().CursorColumn();
    r = TheScreen().CursorRow();
  }
  column = static_cast<uint16_t>(c - (x1 - 1));
  row = static_cast<uint16_t>(r - (y1 - 1));
}

bool TextWindow::IsShown() {
  return Has(WinShown);
}

bool TextWindow::InFocusChain() {
  return HasFocus();
}

bool TextWindow::IsZoomed() {
  return Has(WinZoomed);
}

WindowFrame* TextWindow::PrimaryFrame() {
  return &frame;
}

WindowFrame* TextWindow::AlternateFrame() {
  return &altFrame;
}

WindowFrame* TextWindow::ActiveFrame() {
  // The condition groups as (focus or no WinAltFrame), so the alternate frame is chosen only for a
  // window that has the option and is not current.
  return HasFocus() || !Has(WinAltFrame) ? &frame : &altFrame;
}

bool TextWindow::HasFocus() const {
  // The null test lets this be asked before Init and after Destroy, when there is no layer.
  return layer_ != nullptr && layer_->CurrentWindow == this;
}

// The type is remembered even without focus, so it is available when the window becomes current
// again.
void TextWindow::ChooseWindowCursor(uint8_t type) {
  cursorType = type;
  if (HasFocus()) TheScreen().ApplyCursorType(type);
}

void TextWindow::SetPositionLimits(uint8_t leastX, uint8_t leastY, uint8_t greatestX,
                                   uint8_t greatestY) {
  minX = leastX;
  minY = leastY;
  maxX = greatestX;
  maxY = greatestY;
  // Both frames keep their own copy of the limits, which must agree with the window's whichever
  // frame is in use.
  for (WindowFrame* f : {&frame, &altFrame}) {
    f->frameMinX = leastX;
    f->frameMinY = leastY;
    f->frameMaxX = greatestX;
    f->frameMaxY = greatestY;
  }
}

// The amounts are signed, so negative ones shrink: a maxWidth of 80 with -10 becomes 70. Minimums
// stay, and nothing prevents a maximum from falling below them.
void TextWindow::GrowLimits(int16_t columns, int16_t rows) {
  maxWidth = static_cast<uint16_t>(maxWidth + columns);
  maxHeight = static_cast<uint16_t>(maxHeight + rows);
  maxX = static_cast<uint16_t>(maxX + columns);
  maxY = static_cast<uint16_t>(maxY + rows);
  for (WindowFrame* f : {&frame, &altFrame}) {
    f->maxOuterWidth = static_cast<uint16_t>(f->maxOuterWidth + columns);
    f->maxOuterHeight = static_cast<uint16_t>(f->maxOuterHeight + rows);
    f->frameMaxX = static_cast<uint16_t>(f->frameMaxX + columns);
    f->frameMaxY = static_cast<uint16_t>(f->frameMaxY + rows);
  }
}

// ---- headers and the bounding rectangle

void TextWindow::SetHeaderText(uint8_t number, std::string_view text) {
  bool changed = false;
  frame.ChangeHeaderText(number, text, changed);
  // Moves the frame's error into the window's own record and stops before drawing a header that
  // was not accepted.
  if (uint16_t code = frame.TakeStatus(); code != 0) {
    ReportError(code);
    return;
  }
  // The new text is already stored in the frame; only the current window may draw on the screen
  // directly.
  if (!HasFocus()) return;
  if (changed) {
    frame.DrawBorderAndHeaders();
  } else {
    frame.DrawHeader(number);
  }
}

bool TextWindow::HeaderVisible(uint8_t number) const {
  return number != kNoHeader && frameInUse == &frame;
}

// Grows the interior rectangle to the union of both frames and every header with a visible extent,
// whichever frame is in use. The last argument has no effect at this level.
void TextWindow::BoundingRect(uint8_t& left, uint8_t& top, uint8_t& right, uint8_t& bottom,
                              bool /*includeAttachments*/) const {
  int l = x1, t = y1, r = x2, b = y2;
  for (const WindowFrame* f : {&frame, &altFrame}) {
    l = std::min<int>(l, f->outerX1);
    t = std::min<int>(t, f->outerY1);
    r = std::max<int>(r, f->outerX2);
    b = std::max<int>(b, f->outerY2);
    for (const screen::ListNode* node = f->headers.FirstNode(); node != nullptr;
         node = node->nextLink) {
      int first = 0, row = 0, last = 0;
      f->HeaderExtent(*static_cast<const FrameHeader*>(node), first, row, last);
      if (last < first) continue;  // an empty text has no extent
      l = std::min(l, first);
      r = std::max(r, last);
      t = std::min(t, row);
      b = std::max(b, row);
    }
  }
  // Clamped before narrowing, because a header extent of -1 would otherwise turn into 255.
  left = static_cast<uint8_t>(std::clamp(l, 0, 255));
  top = static_cast<uint8_t>(std::clamp(t, 0, 255));
  right = static_cast<uint8_t>(std::clamp(r, 0, 255));
  bottom = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

// Returns 8 for the interior, 9 for cells between interior and border, 0 to 3 for corners, 4 to 7
// for edges and 10 for outside. For a bordered interior of columns 20 to 50 and rows 5 to 20,
// column 19 row 4 gives 0 and column 30 row 4 gives 4.
uint8_t TextWindow::MouseHitTest(uint8_t column, uint8_t row) {
  const WindowFrame& f = *ActiveFrame();
  uint8_t code = 10;
  // Tested first because without a border the frame coincides with the interior, whose outermost
  // cells would otherwise count as edges.
  if (column >= x1 && column <= x2 && row >= y1 && row <= y2) {
    code = 8;
  } else if (column > f.outerX1 && column < f.outerX2 && row > f.outerY1 && row < f.outerY2) {
    code = 9;
  } else if (column >= f.outerX1 && column <= f.outerX2 && row >= f.outerY1 && row <= f.outerY2) {
    const bool left = column == f.outerX1, right = column == f.outerX2;
    const bool topRow = row == f.outerY1, bottomRow = row == f.outerY2;
    if (topRow && left)
      code = 0;
    else if (bottomRow && left)
      code = 1;
    else if (topRow && right)
      code = 2;
    else if (bottomRow && right)
      code = 3;
    else if (topRow)
      code = 4;
    else if (bottomRow)
      code = 5;
    else if (left)
      code = 6;
    else
      code = 7;
  }
  mouseRegion = code;
  mouseHotSpot = 0;
  mouseValue = 0;
  return code;
}

// ---- the Text-level error record: the window's status, then its frames and regions

void TextWindow::ReportError(uint16_t code) {
  status = code;
}

// Returns and clears one error per call, the window's own before those of its parts, so several
// pending errors need several calls.
uint16_t TextWindow::TakeLastError() {
  if (status != 0) {
    uint16_t code = status;
    status = 0;
    return code;
  }
  if (uint16_t code = frame.TakeStatus(); code != 0) return code;
  if (uint16_t code = altFrame.TakeStatus(); code != 0) return code;
  if (uint16_t code = beneath.TakeStatus(); code != 0) return code;
  return contents.TakeStatus();
}

// Searches in the same order as TakeLastError but clears nothing, so repeated calls give the same
// answer.
uint16_t TextWindow::FirstPendingError() {
  if (status != 0) return status;
  if (uint16_t code = frame.PeekStatus(); code != 0) return code;
  if (uint16_t code = altFrame.PeekStatus(); code != 0) return code;
  if (beneath.status != 0) return beneath.status;
  return contents.status;
}

void TextWindow::DiscardErrors() {
  // The qualified name keeps the loop on this class's version even if a derived class overrides
  // it; it ends once every record reads 0.
  while (TextWindow::TakeLastError() != 0) {
  }
}

void TextWindow::Interact() {}

}  // namespace window
