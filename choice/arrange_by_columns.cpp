// SPDX-License-Identifier: MIT
// The arrangement by columns: items run down the first column, then down the next, and all
// columns scroll together by one item row per step. It places the current item, scrolls the
// screen by one row, keeps the scroll limits and gives the fourteen edge movements. Visible
// rows and columns are 1-based; item rows count from 1 at the top of the whole list.
#include <algorithm>

#include "choice/choice_list.h"

namespace choice {
namespace {

uint32_t ItemAtByColumns(const ChoiceList& list, uint16_t top, uint16_t row, uint16_t column) {
  // Counted in 32 bits, so that a cell past the last item never wraps round to a low number.
  return uint32_t{top} + (uint32_t{column} - 1) * list.ItemRows + row - 1;
}

void PlaceByColumns(ChoiceList& list, uint16_t item, uint16_t top) {
  list.Choice = item;
  list.TopRow = top;
  list.ValidateChoice();
  if (list.ItemRows == 0) {
    // No items: nothing to place, and nothing to take a remainder by.
    list.Choice = list.TopRow = list.CurrentRow = list.CurrentColumn = 1;
    return;
  }
  list.TopRow = static_cast<uint16_t>((list.TopRow - 1) % list.ItemRows + 1);
  const int lastTop = std::max(1, list.ItemRows - list.VisibleRows + 1);
  list.TopRow = static_cast<uint16_t>(std::min<int>(list.TopRow, lastTop));
  const uint16_t row = static_cast<uint16_t>((list.Choice - 1) % list.ItemRows + 1);
  if (list.TopRow > row) {
    list.TopRow = row;
  } else if (list.TopRow + list.VisibleRows <= row) {
    list.TopRow = static_cast<uint16_t>(row - list.VisibleRows + 1);
  }
  list.CurrentRow = static_cast<uint16_t>(row - list.TopRow + 1);
  list.CurrentColumn = static_cast<uint16_t>((list.Choice - row) / list.ItemRows + 1);
}

void ScrollLimitsByColumns(ChoiceList& list) {
  list.MaxTopRow = static_cast<uint16_t>(list.ItemRows - list.VisibleRows + 1);
  list.ScrollStep = 1;
  list.SetScrollRanges(1, list.Columns, 1, list.ItemRows);
}

void ScrollPositionByColumns(ChoiceList& list) {
  list.SetScrollPositions(list.CurrentColumn, int32_t{list.TopRow} + list.CurrentRow - 1);
}

// Moves the rows that show items by one line (up for a positive count) and draws the row
// that comes into view: the old current item loses its highlight first, and the current one
// gets it afterwards when it is not in the new row.
void ScrollByOneRow(ChoiceList& list, int16_t count, uint16_t oldChoice, uint16_t oldRow,
                    uint16_t oldColumn) {
  list.DrawItem(oldChoice, oldRow, oldColumn, false);
  const uint16_t bottom = list.y2;
  list.y2 = static_cast<uint16_t>(list.y1 + list.VisibleRows - 1);
  list.ScrollRows(count);
  list.y2 = bottom;
  const uint16_t newRow = count > 0 ? list.VisibleRows : 1;
  const bool inNewRow = list.CurrentRow == newRow;
  for (uint16_t column = 1; column <= list.Columns; ++column) {
    list.DrawItem(list.ItemAt(list.TopRow, newRow, column), newRow, column,
                  inNewRow && column == list.CurrentColumn);
  }
  if (!inNewRow) list.DrawItem(list.Choice, list.CurrentRow, list.CurrentColumn, true);
}

bool ScrollOneRowByColumns(ChoiceList& list, uint16_t oldChoice, uint16_t oldTop, uint16_t oldRow,
                           uint16_t oldColumn) {
  if (uint32_t{oldTop} + list.ScrollStep == list.TopRow) {
    ScrollByOneRow(list, 1, oldChoice, oldRow, oldColumn);
    return true;
  }
  if (uint32_t{list.TopRow} + list.ScrollStep == oldTop) {
    ScrollByOneRow(list, -1, oldChoice, oldRow, oldColumn);
    return true;
  }
  return false;
}

// The column before (the last before the first) and the visible row.
uint16_t PreviousColumn(const ChoiceList& list) {
  return list.CurrentColumn <= 1 ? list.Columns : static_cast<uint16_t>(list.CurrentColumn - 1);
}

// The column after when its first cell holds an item, else the first.
uint16_t NextColumnOrFirst(const ChoiceList& list) {
  if (list.CurrentColumn < list.Columns &&
      list.CellHoldsItem(1, static_cast<uint16_t>(list.CurrentColumn + 1))) {
    return static_cast<uint16_t>(list.CurrentColumn + 1);
  }
  return 1;
}

bool Wrapping(const ChoiceList& list) {
  return list.HasState(WrapAround);
}

void UpAtTopRow(ChoiceList& list) {
  list.ScrollBackStep();
  if (Wrapping(list) && list.TopRow == list.MaxTopRow) {
    list.CurrentColumn = PreviousColumn(list);
    list.CurrentRow = list.VisibleRows;
  }
}

void DownAtBottom(ChoiceList& list) {
  list.ScrollForwardStep();
  if (Wrapping(list) && list.TopRow == 1) {
    list.CurrentColumn = NextColumnOrFirst(list);
    list.CurrentRow = 1;
  }
}

void LeftAtFirstCell(ChoiceList& list) {
  if (list.TopRow > 1) list.CurrentColumn = list.Columns;
  list.ScrollBackStep();
  if (Wrapping(list) && list.TopRow == list.MaxTopRow) list.RowStepBack();
}

void LeftAtRowStart(ChoiceList& list) {
  list.RowStepBack();
}

void RightAtLastRow(ChoiceList& list) {
  if (list.TopRow < list.MaxTopRow) list.CurrentColumn = 1;
  list.ScrollForwardStep();
  if (Wrapping(list) && list.TopRow == 1) list.NextRowStep();
}

void RightAtRowEnd(ChoiceList& list) {
  list.NextRowStep();
}

void PageUpScrolling(ChoiceList& list) {
  const int32_t back = (int32_t{list.VisibleRows} - list.CurrentRow + 1) * list.ScrollStep;
  list.TopRow = static_cast<uint16_t>(std::max<int32_t>(1, list.TopRow - back));
  list.CurrentRow = 1;
}

void PageUpToFirstRow(ChoiceList& list) {
  list.CurrentRow = 1;
}

void PageUpWrapping(ChoiceList& list) {
  list.TopRow = list.MaxTopRow;
  list.CurrentRow = list.VisibleRows;
  list.CurrentColumn = PreviousColumn(list);
}

void PageDownScrolling(ChoiceList& list) {
  const uint32_t on = uint32_t{list.CurrentRow} * list.ScrollStep;
  list.TopRow = static_cast<uint16_t>(std::min<uint32_t>(list.MaxTopRow, list.TopRow + on));
  list.CurrentRow = list.VisibleRows;
}

void PageDownToLastRow(ChoiceList& list) {
  list.CurrentRow = list.VisibleRows;
}

void PageDownWrapping(ChoiceList& list) {
  list.TopRow = 1;
  list.CurrentRow = 1;
  list.CurrentColumn = NextColumnOrFirst(list);
}

void HomeMove(ChoiceList& list) {
  list.TopRow = list.CurrentRow = list.CurrentColumn = 1;
}

void EndMove(ChoiceList& list) {
  list.TopRow = list.MaxTopRow;
  list.CurrentRow = list.VisibleRows;
  list.CurrentColumn = list.Columns;
}

constexpr ArrangementOperations kByColumns = {
    ItemAtByColumns,
    PlaceByColumns,
    ScrollLimitsByColumns,
    ScrollPositionByColumns,
    ScrollOneRowByColumns,
    UpAtTopRow,
    DownAtBottom,
    LeftAtFirstCell,
    LeftAtRowStart,
    RightAtLastRow,
    RightAtRowEnd,
    PageUpScrolling,
    PageUpToFirstRow,
    PageUpWrapping,
    PageDownScrolling,
    PageDownToLastRow,
    PageDownWrapping,
    HomeMove,
    EndMove,
};

}  // namespace

void ArrangeByColumns(ChoiceList& list) {
  list.ArrangementOps = &kByColumns;
  list.ArrangementValid = true;
}

}  // namespace choice
