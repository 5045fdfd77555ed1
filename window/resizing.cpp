// SPDX-License-Identifier: MIT
// Changing a window's rectangle (checked against its limits; a shown window is redrawn in an
// off-screen copy that reaches the display in one pass) and scrolling its interior, which
// moves the existing cells instead of drawing them again.
#include <algorithm>
#include <cstdlib>

#include "window/window.h"

namespace window {

// ---- Text level

bool TextWindow::CheckRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2, uint8_t& ox1,
                           uint8_t& oy1, uint8_t& ox2, uint8_t& oy2) const {
  // 16-bit unsigned arithmetic, as the limits are kept.
  auto u16 = [](int v) { return static_cast<uint16_t>(v); };
  // An interior of width w ends at nx1 + w - 1, so with nx1 = 20 and minWidth = 5 the smallest nx2
  // accepted is 24. A refused rectangle only gives false: no error is reported here.
  if (nx2 < u16(nx1 + minWidth - 1) || ny2 < u16(ny1 + minHeight - 1) ||
      nx2 > u16(nx1 + maxWidth - 1) || ny2 > u16(ny1 + maxHeight - 1)) {
    return false;
  }
  // The border keeps its present distance from the interior: with x1 = 20 and outerX1 = 19, nx1 =
  // 25 gives ox1 = 24. x1 to y2 and the frame must still describe the same old rectangle when this
  // runs.
  ox1 = static_cast<uint8_t>(nx1 + frame.outerX1 - x1);
  ox2 = static_cast<uint8_t>(nx2 + frame.outerX2 - x2);
  oy1 = static_cast<uint8_t>(ny1 + frame.outerY1 - y1);
  oy2 = static_cast<uint8_t>(ny2 + frame.outerY2 - y2);
  if (ox1 < minX || oy1 < minY || ox2 > maxX || oy2 > maxY) return false;
  // Corners in the wrong order wrap round: ox1 = 10 and ox2 = 5 give 65532, which a lower
  // maxOuterWidth refuses.
  const uint16_t width = u16(ox2 - ox1 + 1);
  const uint16_t height = u16(oy2 - oy1 + 1);
  return width >= frame.minOuterWidth && height >= frame.minOuterHeight &&
         width <= frame.maxOuterWidth && height <= frame.maxOuterHeight;
}

// Expects a rectangle CheckRect has accepted, with the outer corners it worked out. x1 to y2 are
// assigned last, so a failure in an earlier step returns with the old interior coordinates and a
// reported error.
void TextWindow::ApplyRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2, uint8_t ox1,
                           uint8_t oy1, uint8_t ox2, uint8_t oy2) {
  // Neither option has a buffer to resize here: with WinNoSaveBeneath nothing is saved, and with
  // WinSaveBeneathWhenShown SaveCellsBeneath builds the buffer at the next Show.
  if (!Has(WinNoSaveBeneath | WinSaveBeneathWhenShown)) {
    beneath.SetRectFresh(ox1, oy1, ox2, oy2);
    if (beneath.status != 0) {
      ReportError(beneath.TakeStatus());
      return;
    }
  }
  RelayoutFrames(ox1, oy1, ox2, oy2);
  // RelayoutFrames returns nothing, so its failure is seen as a pending error. An older error
  // still pending would stop the change here too.
  if (TextWindow::FirstPendingError() != 0) return;
  uint8_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  frame.InnerRect(ix1, iy1, ix2, iy2);
  if (Has(WinKeepContents)) {
    screen::Screen& s = TheScreen();
    // The old cells stay at the top left and new ones get the fill character: a row "ABCDEFGHIJ"
    // widened from 10 to 14 columns ends in four of them.
    contents.SetRectKeeping(ix1, iy1, ix2, iy2, fillChar, s.PickAttribute(textAttr, textAttrMono));
    if (contents.status != 0) {
      ReportError(contents.TakeStatus());
      return;
    }
  } else {
    // No cells are kept without WinKeepContents, so recording the rectangle is enough and no
    // memory is needed.
    contents.rectX1 = ix1;
    contents.rectY1 = iy1;
    contents.rectX2 = ix2;
    contents.rectY2 = iy2;
  }
  // KeepCursorInside needs the old corners to find the cursor's place in the window and the new
  // ones, already in x1 to y2, to limit it.
  const auto oldX1 = static_cast<uint8_t>(x1), oldY1 = static_cast<uint8_t>(y1);
  const auto oldX2 = static_cast<uint8_t>(x2), oldY2 = static_cast<uint8_t>(y2);
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  KeepCursorInside(oldX1, oldY1, oldX2, oldY2);
}

void TextWindow::ChangeHiddenRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2) {
  uint8_t ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
  if (CheckRect(nx1, ny1, nx2, ny2, ox1, oy1, ox2, oy2)) {
    ApplyRect(nx1, ny1, nx2, ny2, ox1, oy1, ox2, oy2);
  }
}

void TextWindow::ChangeShownRect(uint8_t nx1, uint8_t ny1, uint8_t nx2, uint8_t ny2) {
  // At this level the window has to be current, as hiding and redrawing a covered one would write
  // over the windows above it. ChangeFramed uncovers such a window before it gets here.
  if (!HasFocus()) {
    ReportError(kErrShownNotCurrent);
    return;
  }
  uint8_t ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
  // Checked before the copy is built, so a refused rectangle costs neither memory nor a redraw.
  if (!CheckRect(nx1, ny1, nx2, ny2, ox1, oy1, ox2, oy2)) return;
  screen::Screen& s = TheScreen();
  OffscreenBuffer copy(s);
  if (!copy.Init(*layer_, s.state.WriteColumns, s.state.WriteRows)) {
    ReportError(screen::kNoMemory);
    return;
  }
  // Every intermediate picture (the window taken away, the new one half drawn) goes to the
  // copy; the display gets the result in one pass.
  copy.CopyScreenIn();
  // The copy is filled before output is redirected to it, so the cells around the window are
  // already in it when it goes back to the display.
  copy.Redirect();
  // Hide must come before ApplyRect, while the saved cells still match the old rectangle. The text
  // level's Hide and Show are named outright so that the window keeps its stack entry and its
  // number.
  TextWindow::Hide();
  ApplyRect(nx1, ny1, nx2, ny2, ox1, oy1, ox2, oy2);
  if (TextWindow::FirstPendingError() == 0) TextWindow::Show();
  // Show skips the cursor shape while output goes to a copy, so it is chosen here.
  ChooseWindowCursor(cursorType);
  copy.EndRedirect();
  copy.CopyScreenOut();
  copy.Destroy(false);
  if (!Has(WinShown)) {
    // Out of memory half way, the window stays hidden; the hand-back inside the copy could not
    // give the cursor its shape, so it gets it now.
    if (TextWindow* p = layer_->CurrentWindow; p != nullptr) {
      p->ChooseWindowCursor(p->cursorType);
    } else {
      s.SetCursorLines(static_cast<uint8_t>(savedCursorShape >> 8),
                       static_cast<uint8_t>(savedCursorShape));
    }
  }
}

void TextWindow::SetRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  if (Has(WinShown)) {
    ChangeShownRect(left, top, right, bottom);
  } else {
    ChangeHiddenRect(left, top, right, bottom);
  }
}

void TextWindow::ResizeBy(int16_t columns, int16_t rows) {
  if (Has(WinZoomed)) {
    ReportError(kErrZoomedMoved);
  } else if (!Has(WinResizable)) {
    ReportError(kErrNotResizable);
  } else if (columns != 0 || rows != 0) {
    // The top left corner stays and the bottom right one moves: columns 20 to 50 with columns = 8
    // become 20 to 58.
    SetRect(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2 + columns),
            static_cast<uint8_t>(y2 + rows));
  }
}

void TextWindow::MoveBy(int16_t columns, int16_t rows) {
  if (Has(WinZoomed)) {
    ReportError(kErrZoomedMoved);
    return;
  }
  if (columns == 0 && rows == 0) return;
  // All four sides move by the same amounts, so the size is kept. A move past the limits is
  // refused whole, not cut short at the edge. WinResizable is not needed for it.
  SetRect(static_cast<uint8_t>(x1 + columns), static_cast<uint8_t>(y1 + rows),
          static_cast<uint8_t>(x2 + columns), static_cast<uint8_t>(y2 + rows));
}

void TextWindow::Zoom() {
  if (!Has(WinResizable)) {
    ReportError(kErrNotResizable);
    return;
  }
  if (Has(WinZoomed)) return;
  // The largest interior the limits allow, with the border kept around it.
  const int left = x1 - frame.outerX1, right = frame.outerX2 - x2;
  const int top = y1 - frame.outerY1, bottom = frame.outerY2 - y2;
  // With minX = 1 and a border one column wide, the interior starts at column 2.
  const int nx1 = minX + left;
  const int ny1 = minY + top;
  // The nearest of three right edges: the screen limit, the widest interior and the widest outer
  // rectangle turned into an interior edge. With nx1 = 2, borders of one column, maxX = 80 and
  // maxOuterWidth = 40 the last gives 39, so the outer rectangle is columns 1 to 40.
  const int nx2 =
      std::min({maxX - right, nx1 + maxWidth - 1, nx1 - left + frame.maxOuterWidth - 1 - right});
  const int ny2 =
      std::min({maxY - bottom, ny1 + maxHeight - 1, ny1 - top + frame.maxOuterHeight - 1 - bottom});
  // SetRect takes bytes, so values outside 1 to 255 have to be stopped before the casts cut them.
  if (nx1 < 1 || ny1 < 1 || nx2 < nx1 || ny2 < ny1 || nx2 > 255 || ny2 > 255) return;
  const uint16_t oldX1 = x1, oldY1 = y1, oldX2 = x2, oldY2 = y2;
  SetRect(static_cast<uint8_t>(nx1), static_cast<uint8_t>(ny1), static_cast<uint8_t>(nx2),
          static_cast<uint8_t>(ny2));
  // SetRect returns nothing, so success is read from the rectangle itself. Only then is the old
  // one stored and WinZoomed set; otherwise Unzoom would go back from a zoom that never took
  // place.
  if (x1 == nx1 && y1 == ny1 && x2 == nx2 && y2 == ny2) {
    zoomX1 = oldX1;
    zoomY1 = oldY1;
    zoomX2 = oldX2;
    zoomY2 = oldY2;
    options |= WinZoomed;
  }
}

void TextWindow::Unzoom() {
  if (!Has(WinZoomed)) return;
  options &= ~WinZoomed;
  SetRect(static_cast<uint8_t>(zoomX1), static_cast<uint8_t>(zoomY1), static_cast<uint8_t>(zoomX2),
          static_cast<uint8_t>(zoomY2));
  zoomX1 = zoomY1 = zoomX2 = zoomY2 = 0;
}

void TextWindow::KeepCursorInside(uint8_t oldX1, uint8_t oldY1, uint8_t oldX2, uint8_t oldY2) {
  int column = cursorX;
  int row = cursorY;
  // With the focus, the live cursor counts; without it, as after the Hide in ChangeShownRect, the
  // position SuspendWindow stored.
  if (HasFocus()) {
    column = TheScreen().CursorColumn();
    row = TheScreen().CursorRow();
  }
  if (column < oldX1 || column > oldX2 || row < oldY1 || row > oldY2) return;
  // The cursor keeps its place relative to the top left corner, cut to the new size: column 29 in
  // a window starting at 20 is the 10th, and a new width of 6 makes it the 6th, column 25 if the
  // window has not moved.
  const int relativeColumn = std::min<int>(column - oldX1 + 1, InteriorWidth());
  const int relativeRow = std::min<int>(row - oldY1 + 1, InteriorHeight());
  MoveCursor(static_cast<uint16_t>(relativeColumn), static_cast<uint16_t>(relativeRow));
}

void TextWindow::RelayoutFrames(uint8_t outerLeft, uint8_t outerTop, uint8_t outerRight,
                                uint8_t outerBottom) {
  frame.SetOuterRect(outerLeft, outerTop, outerRight, outerBottom);
  if (frame.status != 0) {
    ReportError(frame.TakeStatus());
    return;
  }
  // The alternate frame follows even while it is not on the screen, because SuspendCurrent draws
  // it in the same place as the normal one.
  altFrame.SetOuterRect(outerLeft, outerTop, outerRight, outerBottom);
  if (altFrame.status != 0) ReportError(altFrame.TakeStatus());
}

bool TextWindow::ReadyToScroll(int16_t count) {
  if (!Has(WinShown)) {
    ReportError(kErrNotShown);
    return false;
  }
  // A count of 0 is refused without an error, as there is nothing to move or clear.
  return count != 0;
}

void TextWindow::ScrollRows(int16_t count) {
  if (!ReadyToScroll(count)) return;
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  const int height = InteriorHeight();
  // Widened to int first, so that -32768 has a positive counterpart.
  const int n = std::abs(static_cast<int>(count));
  const uint16_t width = InteriorWidth();
  const screen::CellArray cells = s.state.WriteSegment;
  auto offset = [&](int row) { return s.CellOffset(static_cast<uint16_t>(row), x1); };
  if (n < height) {
    if (count > 0) {
      // Scrolling up goes from the top row down, so each row is read before it is overwritten.
      // With rows 5 to 20 and count = 3, rows 5 to 17 take rows 8 to 20, and 18 to 20 are left to
      // clear.
      for (int row = y1; row <= y2 - n; ++row)
        s.MoveCells(cells, offset(row + n), cells, offset(row), width);
    } else {
      // Scrolling down goes from the bottom row up for the same reason.
      for (int row = y2; row >= y1 + n; --row)
        s.MoveCells(cells, offset(row - n), cells, offset(row), width);
    }
  }
  // A count beyond the height clears the whole interior and no more: -20 in 16 rows clears 16.
  const int cleared = std::min(n, height);
  const int first = count > 0 ? y2 - cleared + 1 : y1;
  s.FillRectangle(x1, static_cast<uint16_t>(first), x2, static_cast<uint16_t>(first + cleared - 1),
                  fillChar, s.PickAttribute(textAttr, textAttrMono));
}

void TextWindow::ScrollColumns(int16_t count) {
  if (!ReadyToScroll(count)) return;
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  const int width = InteriorWidth();
  const int n = std::abs(static_cast<int>(count));
  const screen::CellArray cells = s.state.WriteSegment;
  if (n < width) {
    const auto moved = static_cast<uint16_t>(width - n);
    for (int row = y1; row <= y2; ++row) {
      const uint16_t left = s.CellOffset(static_cast<uint16_t>(row), x1);
      // A cell is two bytes, character and attribute, so a shift of 3 columns is 6 bytes.
      const auto shifted = static_cast<uint16_t>(left + n * 2);
      if (count > 0) {
        // Source and destination overlap within the row, so both directions rely on MoveCells
        // handling overlapping runs.
        s.MoveCells(cells, shifted, cells, left, moved);
      } else {
        s.MoveCells(cells, left, cells, shifted, moved);
      }
    }
  }
  const int cleared = std::min(n, width);
  // Columns 20 to 29 scrolled by 3 leave 27 to 29 to clear; scrolled by -3, 20 to 22.
  const int first = count > 0 ? x2 - cleared + 1 : x1;
  s.FillRectangle(static_cast<uint16_t>(first), y1, static_cast<uint16_t>(first + cleared - 1), y2,
                  fillChar, s.PickAttribute(textAttr, textAttrMono));
}

// ---- Layered level: children may not move, a covered window is uncovered for the change

void LayeredWindow::ChangeFramed(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                                 bool resize, int16_t columns, int16_t rows) {
  if (Has(WinIsChild)) {
    ReportError(kErrChildMoved);
    return;
  }
  const bool wasShown = Has(WinShown);
  const bool covered = wasShown && !InFocusChain();
  // The steps below judge success by the first pending error, so one left from earlier would pass
  // for a failure of this change.
  DiscardErrors();
  Uncovered taken;
  bool uncovered = false;
  if (covered) {
    uncovered = Uncover(taken);
    // Uncover can give true with an error pending from a window it hid or showed; the windows
    // above are then put back and the rectangle is left alone.
    if (TextWindow::FirstPendingError() != 0) {
      if (uncovered) Cover(taken);
      return;
    }
  }
  if (resize) {
    TextWindow::ResizeBy(columns, rows);
  } else {
    TextWindow::SetRect(left, top, right, bottom);
  }
  // A change that ran out of memory half way leaves the window hidden: then it is no longer
  // one of the shown windows either.
  if (wasShown && !Has(WinShown)) LeaveStack();
  // Needed after a refused or failed change as well, since Cover is what shows the windows above
  // again and ends the redirection.
  if (uncovered) Cover(taken);
}

void LayeredWindow::SetRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  ChangeFramed(left, top, right, bottom, false, 0, 0);
}

void LayeredWindow::ResizeBy(int16_t columns, int16_t rows) {
  ChangeFramed(0, 0, 0, 0, true, columns, rows);
}

}  // namespace window
