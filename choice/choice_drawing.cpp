// SPDX-License-Identifier: MIT
// Drawing a choice list into its window's interior: each visible cell in the attribute of its
// item's kind and highlight, what no cell covers in the ordinary attribute, and the small
// updates after a move (two cells inside the page, one scrolled row, or the whole page).
// Visible rows and columns are 1-based within the interior; writes use screen coordinates.
#include <string_view>

#include "choice/choice_list.h"

namespace choice {

// With no arrangement set the answer is 0, a number no item has, so DrawItem leaves that cell
// blank.
uint32_t ChoiceList::ItemAt(uint16_t top, uint16_t row, uint16_t column) const {
  return ArrangementOps != nullptr ? ArrangementOps->ItemAt(*this, top, row, column) : 0;
}

// By columns with 4 item rows, 7 items and TopRow 1, row 4 of column 2 gives item 8, which is past
// ItemCount, so the cell is empty.
bool ChoiceList::CellHoldsItem(uint16_t row, uint16_t column) const {
  return ItemAt(TopRow, row, column) <= ItemCount;
}

void ChoiceList::ComputeScrollLimits() {
  if (ArrangementOps != nullptr) ArrangementOps->ComputeScrollLimits(*this);
}

void ChoiceList::ShowScrollPosition() {
  if (ArrangementOps != nullptr) ArrangementOps->ShowScrollPosition(*this);
}

// False sends ShowMove to a full DrawPage instead.
bool ChoiceList::ScrollOneRowRedraw(uint16_t oldChoice, uint16_t oldTop, uint16_t oldRow,
                                    uint16_t oldColumn) {
  return ArrangementOps != nullptr &&
         ArrangementOps->ScrollOneRowRedraw(*this, oldChoice, oldTop, oldRow, oldColumn);
}

void ChoiceList::DrawItem(uint32_t item, uint16_t row, uint16_t column, bool highlighted) {
  uint8_t kind = kOrdinaryItem;
  screen::String255 text;
  // The range is checked in 32 bits, before the cast: 65537 would otherwise wrap round to item 1.
  // A number out of range keeps the empty text and the ordinary kind, so its cell is wiped with
  // fillChar.
  if (item >= 1 && item <= ItemCount) {
    ItemText(static_cast<uint16_t>(item), kFetchText, kind, text);
  }
  if (text.size() >= ColumnWidth) {
    text.Truncate(ColumnWidth);
  } else {
    text.Append(ColumnWidth - text.size(), static_cast<char>(fillChar));
  }
  // Both positions are 1-based: with y1 5, x1 20 and ColumnWidth 15, row 2 of column 2 lands on
  // screen row 6, column 35.
  const auto screenRow = static_cast<uint16_t>(y1 + row - 1);
  const auto screenColumn = static_cast<uint16_t>(x1 + (column - 1) * ColumnWidth);
  screen::Screen& s = TheScreen();
  s.WriteAt(text, screenRow, screenColumn, ItemAttribute(kind, highlighted));
  if (highlighted) {
    s.MoveCursorTo(static_cast<uint8_t>(screenColumn), static_cast<uint8_t>(screenRow));
  }
}

void ChoiceList::DrawPage(bool showCurrent) {
  for (uint16_t column = 1; column <= Columns; ++column) {
    for (uint16_t row = 1; row <= VisibleRows; ++row) {
      DrawItem(ItemAt(TopRow, row, column), row, column,
               showCurrent && row == CurrentRow && column == CurrentColumn);
    }
  }
  screen::Screen& s = TheScreen();
  const uint16_t width = InteriorWidth();
  for (uint16_t row = static_cast<uint16_t>(y1 + VisibleRows); row <= y2; ++row) {
    s.RepeatAt(width, fillChar, row, x1, OrdinaryAttribute());
  }
  // These rows were not filled to the full width above. Two columns of 15 in a width of 31 leave a
  // strip of 1.
  const uint16_t used = static_cast<uint16_t>(ColumnWidth * Columns);
  if (used < width) {
    for (uint16_t row = 1; row <= VisibleRows; ++row) {
      s.RepeatAt(static_cast<uint16_t>(width - used), fillChar, static_cast<uint16_t>(y1 + row - 1),
                 static_cast<uint16_t>(x1 + used), OrdinaryAttribute());
    }
  }
}

void ChoiceList::DrawContents() {
  // Returns before Relayout, and no item text is fetched.
  if (ItemCount == 0) {
    ClearInterior();
    KeyedWindow::DrawContents();
    return;
  }
  if (!HasState(Processing)) Relayout();
  {
    // The inner block ends this guard before the base class draws.
    window::PointerHidden hidden(Layer().TheMouse());
    DrawPage(true);
    ShowScrollPosition();
  }
  KeyedWindow::DrawContents();
}

// The members already hold the new position; the arguments give the one still on the screen. When
// neither differs, nothing is drawn.
void ChoiceList::ShowMove(uint16_t oldTop, uint16_t oldChoice, uint16_t oldRow,
                          uint16_t oldColumn) {
  if (TopRow != oldTop) {
    // By columns, going from top row 3 to 4 scrolls one line, while 3 to 8 redraws the page.
    if (!ScrollOneRowRedraw(oldChoice, oldTop, oldRow, oldColumn)) DrawPage(true);
    ShowScrollPosition();
  } else if (CurrentRow != oldRow || CurrentColumn != oldColumn) {
    DrawItem(Choice, CurrentRow, CurrentColumn, true);
    DrawItem(oldChoice, oldRow, oldColumn, false);
    ShowScrollPosition();
  }
}

}  // namespace choice
