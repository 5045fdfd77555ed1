// SPDX-License-Identifier: MIT
// The command side of a choice list: the loop that reads commands while the list is
// processed, their evaluation in single-choice mode, the movement of the current item through
// the grid with its wrap and clamp rules, and getting past unselectable items. Visible rows
// and columns are 1-based (see choice_list.h).
#include "choice/choice_list.h"

namespace choice {

using namespace input;

namespace {

bool EvaluateSingleChoice(ChoiceList& list, CommandCode& command) {
  return list.EvaluateCommand(command);
}

}  // namespace

void SingleChoiceMode(ChoiceList& list) {
  list.CommandEvaluator = EvaluateSingleChoice;
  list.ListOptions &= static_cast<uint16_t>(~kMultipleChoice);
}

void ChoiceList::CommandLoop() {
  ProcessList();
}

// Processing is cleared on both early returns as well as after the loop. Show comes before the
// item count is checked, so an empty list appears, blank, before its error is reported.
void ChoiceList::ProcessList() {
  if (ItemCount > 0) Relayout();
  ListState |= Processing;
  Show();
  if (TextPendingError() != 0) {
    ListState &= ~Processing;
    return;
  }
  if (ItemCount == 0) {
    ReportErrorText(kErrNoItems, kNoItemsMessage);
    ListState &= ~Processing;
    return;
  }
  input::Mouse& mouse = Layer().TheMouse();
  KeyedWindow& target = TargetWindow();
  // The highlight is on the screen already: the contents are always drawn with it.
  uint16_t oldTop = TopRow, oldChoice = Choice, oldRow = CurrentRow, oldColumn = CurrentColumn;
  // True means the last command is finished: its result is drawn and the next one is read.
  // AfterCommand sets it to false to have the same lastCommand evaluated again without drawing.
  bool redraw = true;
  uint16_t last = 0, first = 0;
  bool done = false;
  do {
    if (redraw) {
      mouse.HidePointer();
      ShowMove(oldTop, oldChoice, oldRow, oldColumn);
      oldTop = TopRow;
      oldChoice = Choice;
      oldRow = CurrentRow;
      oldColumn = CurrentColumn;
      BeforeCommand();
      if (target.keyMapper != nullptr && target.keyMapper->MouseKeysEnabled()) {
        mouse.ShowPointer();
      }
      GetNextCommand();
    }
    done = CommandEvaluator != nullptr && CommandEvaluator(*this, target.lastCommand);
    if (!done) AfterCommand(redraw, last, first);
  } while (!done && target.lastCommand != CmdError);
  ListState &= ~Processing;
}

bool ChoiceList::EvaluateCommand(CommandCode& command) {
  switch (command) {
    case CmdSelect:
    case CmdQuit:
      return true;
    case CmdUp:
    case CmdDown:
    case CmdLeft:
    case CmdRight:
    case CmdPageUp:
    case CmdPageDown:
    case CmdHome:
    case CmdEnd:
      return MoveCommand(command);
    case CmdChar:
    case CmdCtrlKH:
    case CmdDelKey:
    case CmdInsKey:
    case CmdCtrlKB:
    case CmdCtrlKK:
    case CmdCtrlEnter:
    case CmdSpaceKey:
      // Written back through the reference, so lastCommand reads CmdChar for all of these keys.
      command = CmdChar;
      return OnCharacter();
    case CmdHelp:
      RequestHelp(helpTopic);
      return false;
    case CmdNone:
      return false;
    default: {
      // The range is tested first because bitset::test throws for a position above 255.
      const std::bitset<256>* ends = ExitChars();
      return command <= 255 && ends != nullptr && ends->test(command);
    }
  }
}

// Steps inside the visible grid are made here, and steps off its edge go to ArrangementOps. Either
// way Choice is derived afresh from TopRow, CurrentRow and CurrentColumn. The result is false
// because a move does not end the loop.
bool ChoiceList::MoveCommand(CommandCode& command) {
  if (ArrangementOps == nullptr) return false;
  const ArrangementOperations& edge = *ArrangementOps;
  switch (command) {
    case CmdUp:
      if (CurrentRow > 1) {
        --CurrentRow;
      } else {
        edge.UpAtTopRow(*this);
      }
      break;
    case CmdDown:
      if (CurrentRow < VisibleRows && CellHoldsItem(CurrentRow + 1, CurrentColumn)) {
        ++CurrentRow;
      } else {
        edge.DownAtBottom(*this);
      }
      break;
    case CmdLeft:
      if (CurrentColumn > 1) {
        --CurrentColumn;
      } else if (CurrentRow == 1) {
        edge.LeftAtFirstCell(*this);
      } else {
        edge.LeftAtRowStart(*this);
      }
      break;
    case CmdRight:
      if (CurrentColumn < Columns && CellHoldsItem(CurrentRow, CurrentColumn + 1)) {
        ++CurrentColumn;
      } else if (CurrentRow == VisibleRows) {
        // Also reached from a column short of Columns when the cell to the right is empty: with 25
        // items in columns of 13 and TopRow 4, item 13 at row 10, column 1 comes here.
        edge.RightAtLastRow(*this);
      } else {
        edge.RightAtRowEnd(*this);
      }
      break;
    case CmdPageUp:
      if (TopRow > 1) {
        edge.PageUpScrolling(*this);
      } else if (CurrentRow > 1) {
        edge.PageUpToFirstRow(*this);
      } else if (HasState(WrapAround)) {
        edge.PageUpWrapping(*this);
      }
      break;
    case CmdPageDown:
      if (TopRow < MaxTopRow) {
        edge.PageDownScrolling(*this);
      } else if (CurrentRow < VisibleRows && CellHoldsItem(CurrentRow + 1, CurrentColumn)) {
        edge.PageDownToLastRow(*this);
      } else if (HasState(WrapAround)) {
        edge.PageDownWrapping(*this);
      }
      break;
    case CmdHome:
      edge.HomeMove(*this);
      break;
    case CmdEnd:
      edge.EndMove(*this);
      break;
    default:
      break;
  }
  // The position may be on an empty cell by now, so it is moved to a filled one before Choice is
  // computed.
  StepBackInGrid();
  Choice = static_cast<uint16_t>(ItemAt(TopRow, CurrentRow, CurrentColumn));
  return false;
}

// Decides whether to draw or to repeat the command. From item 2 with 3 and 4 unselectable, Down
// lands on 3 (first = last = 3, redraw off), repeats to 4, then to 5, which turns redraw on.
void ChoiceList::AfterCommand(bool& redraw, uint16_t& last, uint16_t& first) {
  if (!IsUnselectable(Choice)) {
    redraw = true;
    return;
  }
  if (redraw) {
    // Just landed on an unselectable item: the same command is applied again, unseen.
    last = first = Choice;
    redraw = false;
    return;
  }
  // Repeating is pointless once the item stays the same, as with End on an unselectable last item,
  // or comes round to the first one reached. Without both tests the loop could spin.
  bool stuck = Choice == last;
  if (!stuck) {
    last = Choice;
    stuck = Choice == first;
  }
  if (stuck) {
    SkipUnselectable(TargetWindow().lastCommand);
    redraw = true;
  }
}

// ---- steps of the movements

void ChoiceList::ScrollBackStep() {
  if (TopRow > 1) {
    TopRow = TopRow > ScrollStep ? static_cast<uint16_t>(TopRow - ScrollStep) : 1;
  } else if (HasState(WrapAround)) {
    TopRow = MaxTopRow;
  }
}

void ChoiceList::ScrollForwardStep() {
  if (TopRow < MaxTopRow) {
    // Summed in 32 bits so that it cannot overflow before the clamp: TopRow 30, step 5 and
    // MaxTopRow 31 give 31.
    const uint32_t on = uint32_t{TopRow} + ScrollStep;
    TopRow = static_cast<uint16_t>(on < MaxTopRow ? on : MaxTopRow);
  } else if (HasState(WrapAround)) {
    TopRow = 1;
  }
}

// Walks up the column, then on from the foot of the column before. With 25 items in columns of 13,
// TopRow 4 and 10 rows, the empty cell (10, 2) leads to (9, 2), item 25.
void ChoiceList::StepBackInGrid() {
  // Cell (1, 1) always holds item TopRow, so the walk ends there at the latest.
  while (!CellHoldsItem(CurrentRow, CurrentColumn) && CurrentColumn >= 1) {
    if (CurrentRow > 1) {
      --CurrentRow;
    } else {
      --CurrentColumn;
      CurrentRow = VisibleRows;
    }
  }
}

void ChoiceList::StepBackInRow() {
  while (!CellHoldsItem(CurrentRow, CurrentColumn) && CurrentRow >= 1) {
    if (CurrentColumn > 1) {
      --CurrentColumn;
    } else {
      CurrentColumn = Columns;
      --CurrentRow;
    }
  }
}

// TopRow is untouched, so from row 1 this goes round to the foot of the visible grid, where
// StepBackInRow leaves an empty cell leftwards.
void ChoiceList::RowStepBack() {
  CurrentRow = CurrentRow <= 1 ? VisibleRows : static_cast<uint16_t>(CurrentRow - 1);
  CurrentColumn = Columns;
  StepBackInRow();
}

void ChoiceList::NextRowStep() {
  if (CurrentRow < VisibleRows && CellHoldsItem(static_cast<uint16_t>(CurrentRow + 1), 1)) {
    ++CurrentRow;
  } else {
    CurrentRow = 1;
  }
  CurrentColumn = 1;
}

}  // namespace choice
