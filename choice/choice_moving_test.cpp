// SPDX-License-Identifier: MIT
// Moving and choosing in a choice list, with keys typed on the headless machine: every
// movement with its wrap and clamp, the cells each command redraws, unselectable items, the
// keys that are ignored, Enter and Esc, help, an empty list and a pending error, and keys as
// the bytes a terminal sends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "choice/choice_list.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/terminal_keys.h"
#include "tests/support/choice_fixture.h"

namespace choice {
namespace {

using namespace testing_support;
using namespace platform::key;
using input::CmdChar;
using input::CmdError;
using input::CmdQuit;
using input::CmdSelect;

// A list over the interior from (20, 5), 40 columns wide and rows high; two columns when
// itemWidth is 20. Texts "Item n" with the program's padding.
struct Shape {
  int items;
  int itemWidth;
  int rows;
};
constexpr Shape kFive = {5, 40, 5};       // one column, all visible: WrapAround
constexpr Shape kForty = {40, 40, 10};    // one column, scrolling
// With 13 rows of items and 10 visible, TopRow goes up to 4. There cell (10, 2) would be item 4 +
// 9 + 13 = 26, which does not exist, so it is empty.
constexpr Shape kTwoBy25 = {25, 20, 10};  // two columns of 13, scrolling
constexpr Shape kTwoBy7 = {7, 20, 4};     // two columns of 4, all visible: WrapAround

// The interior starts on screen row 5, so a last row of 4 + rows makes it exactly rows high. A
// failed ASSERT in here returns from Build only; the calling test goes on.
void Build(ChoiceScreen& w, TestList& list, Shape shape) {
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, static_cast<uint8_t>(4 + shape.rows),
                        static_cast<uint8_t>(shape.itemWidth), NumberedTexts(shape.items)));
  list.SetPadding(1, 1);
}

struct Move {
  const char* what;
  Shape shape;
  uint16_t item, top;  // where the move starts (SetChoice)
  std::vector<uint16_t> keys;
  // The expected end of the move: the item, then the scroll position and the visible cell it must
  // be in.
  int choice, topRow, row, column;
};

std::string Where(const TestList& list) {
  return "item " + std::to_string(list.Choice) + ", top " + std::to_string(list.TopRow) + ", row " +
         std::to_string(list.CurrentRow) + ", column " + std::to_string(list.CurrentColumn);
}

// The start is given as item and top row, and the end is checked as all four position values. Page
// Down on 14 with top 11, for instance, expects 24 with top 15: ten items on and in the bottom
// row, as 15 + 9 = 24. In two columns of 13, the cell to the right is 13 items further, so Right
// on 8 gives 21.
TEST(MoveCommand, EveryMovementWithItsWrapAndClamp) {
  // Goes through every item of kTwoBy7 row by row: 1, 5, 2, 6, 3, 7, 4 and back to 1. The seventh
  // step comes from row 4, whose second cell is empty.
  const std::vector<uint16_t> kSevenRights(7, kRight);
  const std::vector<Move> moves = {
      // N = 5, V = 5: all visible, the current item wraps.
      {"Down on the last", kFive, 5, 1, {kDown}, 1, 1, 1, 1},
      {"Up on the first", kFive, 1, 1, {kUp}, 5, 1, 5, 1},
      {"Down inside", kFive, 2, 1, {kDown}, 3, 1, 3, 1},
      {"Page Down inside", kFive, 2, 1, {kPageDown}, 5, 1, 5, 1},
      {"Page Down on the last", kFive, 5, 1, {kPageDown}, 1, 1, 1, 1},
      {"Page Up inside", kFive, 4, 1, {kPageUp}, 1, 1, 1, 1},
      {"Page Up on the first", kFive, 1, 1, {kPageUp}, 5, 1, 5, 1},
      {"Left on the first", kFive, 1, 1, {kLeft}, 5, 1, 5, 1},
      {"Left inside", kFive, 3, 1, {kLeft}, 2, 1, 2, 1},
      {"Right on the last", kFive, 5, 1, {kRight}, 1, 1, 1, 1},
      {"Right inside", kFive, 2, 1, {kRight}, 3, 1, 3, 1},
      {"Home", kFive, 3, 1, {kHome}, 1, 1, 1, 1},
      {"End", kFive, 2, 1, {kEnd}, 5, 1, 5, 1},
      // N = 40, V = 10: scrolling, no wrap.
      {"Down on the last row scrolls", kForty, 10, 1, {kDown}, 11, 2, 10, 1},
      {"Down three times from row 9", kForty, 9, 1, {kDown, kDown, kDown}, 12, 3, 10, 1},
      {"Down on the last item", kForty, 40, 31, {kDown}, 40, 31, 10, 1},
      {"Up on the first item", kForty, 1, 1, {kUp}, 1, 1, 1, 1},
      {"Up on the first row scrolls", kForty, 11, 11, {kUp}, 10, 10, 1, 1},
      {"Page Down from row 4", kForty, 14, 11, {kPageDown}, 24, 15, 10, 1},
      {"Page Up from row 10", kForty, 24, 15, {kPageUp}, 14, 14, 1, 1},
      {"Page Down to the last page", kForty, 35, 26, {kPageDown}, 40, 31, 10, 1},
      {"Page Down twice", kForty, 35, 26, {kPageDown, kPageDown}, 40, 31, 10, 1},
      {"Page Up on the first page", kForty, 5, 1, {kPageUp}, 1, 1, 1, 1},
      {"Page Up on the first item", kForty, 1, 1, {kPageUp}, 1, 1, 1, 1},
      {"Page Down on the last page above the end", kForty, 33, 31, {kPageDown}, 40, 31, 10, 1},
      {"Home", kForty, 35, 26, {kHome}, 1, 1, 1, 1},
      {"End", kForty, 3, 1, {kEnd}, 40, 31, 10, 1},
      {"Left in one column goes up", kForty, 20, 15, {kLeft}, 19, 15, 5, 1},
      {"Left on the first row scrolls", kForty, 20, 20, {kLeft}, 19, 19, 1, 1},
      {"Right on the last row scrolls", kForty, 24, 15, {kRight}, 25, 16, 10, 1},
      {"Right on the last item", kForty, 40, 31, {kRight}, 40, 31, 10, 1},
      // Two columns of 13 items, 10 visible, TopRow 4: the left column shows 4 to 13, the
      // right 17 to 25 and an empty tenth row.
      {"Right on 8", kTwoBy25, 8, 4, {kRight}, 21, 4, 5, 2},
      {"Left on 17", kTwoBy25, 17, 4, {kLeft}, 4, 4, 1, 1},
      {"Right on 13 beside the empty cell", kTwoBy25, 13, 4, {kRight}, 13, 4, 10, 1},
      {"Down on 25 above the empty cell", kTwoBy25, 25, 4, {kDown}, 25, 4, 9, 2},
      {"Down on 13 on the last page", kTwoBy25, 13, 4, {kDown}, 13, 4, 10, 1},
      {"Left on 4 scrolls to the row before", kTwoBy25, 4, 4, {kLeft}, 16, 3, 1, 2},
      {"Right at the end of row 5", kTwoBy25, 21, 4, {kRight}, 9, 4, 6, 1},
      {"Up on 4 scrolls", kTwoBy25, 4, 4, {kUp}, 3, 3, 1, 1},
      {"Page Down on 17 stops above the empty cell", kTwoBy25, 17, 4, {kPageDown}, 25, 4, 9, 2},
      {"End", kTwoBy25, 8, 4, {kEnd}, 25, 4, 9, 2},
      {"Home", kTwoBy25, 21, 4, {kHome}, 1, 1, 1, 1},
      {"Right on the last row scrolls to the next one", kTwoBy25, 23, 1, {kRight}, 11, 2, 10, 1},
      // Two columns of 4 items, all visible: the left column 1 to 4, the right 5 to 7.
      {"Down at the foot of the first column", kTwoBy7, 4, 1, {kDown}, 5, 1, 1, 2},
      {"Down on the last item", kTwoBy7, 7, 1, {kDown}, 1, 1, 1, 1},
      {"Up on the first item", kTwoBy7, 1, 1, {kUp}, 7, 1, 3, 2},
      {"Up at the top of the second column", kTwoBy7, 5, 1, {kUp}, 4, 1, 4, 1},
      {"Right on 4 wraps to the first row", kTwoBy7, 4, 1, {kRight}, 1, 1, 1, 1},
      {"Right at the end of row 3", kTwoBy7, 7, 1, {kRight}, 4, 1, 4, 1},
      {"Left on the first item", kTwoBy7, 1, 1, {kLeft}, 4, 1, 4, 1},
      {"Left at the start of row 2", kTwoBy7, 2, 1, {kLeft}, 5, 1, 1, 2},
      {"Page Down on 5", kTwoBy7, 5, 1, {kPageDown}, 7, 1, 3, 2},
      {"Page Down on 7", kTwoBy7, 7, 1, {kPageDown}, 1, 1, 1, 1},
      {"Page Down on 4", kTwoBy7, 4, 1, {kPageDown}, 5, 1, 1, 2},
      {"Page Up on 5", kTwoBy7, 5, 1, {kPageUp}, 4, 1, 4, 1},
      {"Page Up on 1", kTwoBy7, 1, 1, {kPageUp}, 7, 1, 3, 2},
      {"End", kTwoBy7, 2, 1, {kEnd}, 7, 1, 3, 2},
      {"Right round the whole list", kTwoBy7, 1, 1, kSevenRights, 1, 1, 1, 1},
  };
  for (const Move& m : moves) {
    // A new screen and list for each move, so that no scroll position or highlight carries over
    // from the one before.
    ChoiceScreen w;
    w.Pattern();
    TestList list(w.S());
    Build(w, list, m.shape);
    list.SetChoice(m.item, m.top);
    // Stops the whole test when the start is not as asked, since the expected end would mean
    // nothing.
    ASSERT_EQ(list.Choice, m.item) << m.what;
    EXPECT_EQ(Browse(w, list, m.keys), 0) << m.what;
    // None of the key lists holds Esc, yet the run must end in CmdQuit: Browse supplies the ending
    // unless its last argument is false.
    EXPECT_EQ(list.QueryLastCommand(), CmdQuit) << m.what;
    EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow, list.CurrentColumn}),
              (std::vector<int>{m.choice, m.topRow, m.row, m.column}))
        << m.what << ": " << Where(list);
    // The position can be right while the screen is not, so the drawn cells are compared with a
    // picture worked out from the list's final state.
    EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list)) << m.what;
  }
}

// The interior rows (1-based) whose cells differ between two snapshots of the screen.
std::set<int> ChangedRows(const ScreenSnapshot& a, const ScreenSnapshot& b, const TestList& list) {
  std::set<int> rows;
  for (int row = list.y1; row <= list.y2; ++row) {
    for (int column = list.x1; column <= list.x2; ++column) {
      // Each cell takes two bytes, in rows of 80. Screen row 5, column 20 is at (4 * 80 + 19) * 2
      // = 678.
      const size_t at = size_t((row - 1) * 80 + column - 1) * 2;
      // Both bytes count: a highlight that moves changes the colours of a cell while its character
      // stays.
      if (a.cells[at] != b.cells[at] || a.cells[at + 1] != b.cells[at + 1]) {
        // Turned from a screen row into an interior row, so that y1 becomes 1 and the sets in the
        // cases do not depend on where the list is.
        rows.insert(row - list.y1 + 1);
      }
    }
  }
  return rows;
}

// The cells outside the interior that differ between two snapshots.
int ChangedOutside(const ScreenSnapshot& a, const ScreenSnapshot& b, const TestList& list) {
  int changed = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row >= list.y1 && row <= list.y2 && column >= list.x1 && column <= list.x2) continue;
      const size_t at = size_t((row - 1) * 80 + column - 1) * 2;
      // The comparison adds 1 for a cell, even when both of its bytes differ.
      changed += a.cells[at] != b.cells[at] || a.cells[at + 1] != b.cells[at + 1];
    }
  }
  return changed;
}

// Counts fetched texts as well as changed cells, because redrawing a cell with the same contents
// leaves no trace on the screen. Down from 3 to 4 costs two fetches: the item that loses the
// highlight and the one that gets it.
TEST(ShowMove, EachCommandRedrawsOnlyWhatChanged) {
  struct Case {
    const char* what;
    Shape shape;
    std::vector<uint8_t> kinds;
    uint16_t item, top, key;
    // A page rewritten in one column of 10 rows costs 10. Scrolling one row of two columns in
    // costs 3: the two new cells, 11 and 24, and item 10 losing its highlight.
    int textsDrawn;  // fetches of item texts for the command
    std::set<int> changedRows;
  };
  // When the page scrolls, each row shows another item, so all ten rows differ even if few texts
  // were fetched.
  const std::set<int> all10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<Case> cases = {
      {"a move inside the page", kForty, {}, 3, 1, kDown, 2, {3, 4}},
      {"a move along a row", kTwoBy25, {}, 8, 4, kRight, 2, {5}},
      {"Down on the last row: one row scrolled in", kForty, {}, 10, 1, kDown, 2, all10},
      {"Up on the first row: one row scrolled in", kForty, {}, 11, 11, kUp, 2, all10},
      {"Page Up by one row scrolls that row", kForty, {}, 24, 15, kPageUp, 2, all10},
      {"a scrolled row of two columns", kTwoBy25, {}, 10, 1, kDown, 3, all10},
      {"Page Down rewrites the page", kForty, {}, 14, 11, kPageDown, 10, all10},
      {"Home from the last page rewrites the page", kForty, {}, 35, 26, kHome, 10, all10},
      {"no move", kForty, {}, 40, 31, kDown, 0, {}},
      {"past two unselectable items", {6, 40, 6}, {0, 0, 2, 2, 0, 0}, 2, 1, kDown, 2, {2, 5}},
      {"back past two unselectable items", {6, 40, 6}, {0, 0, 2, 2, 0, 0}, 5, 1, kUp, 2, {2, 5}},
  };
  for (const Case& c : cases) {
    ChoiceScreen w;
    w.Pattern();
    TestList list(w.S());
    list.kinds = c.kinds;
    Build(w, list, c.shape);
    list.SetChoice(c.item, c.top);
    ScreenSnapshot before;
    int fetchesBefore = 0;
    // Queued ahead of the key that Browse adds, so it runs with the list already drawn. The
    // fetches and cells of the first drawing are thereby left out of the comparison.
    w.h.front.Then([&](platform::Pc&) {
      before = w.Snapshot();
      fetchesBefore = list.textFetches;
    });
    Browse(w, list, {c.key});
    // For the two cases with unselectable items the count stays at 2, which shows that the items
    // passed over on the way were not drawn.
    EXPECT_EQ(list.textFetches - fetchesBefore, c.textsDrawn) << c.what << ": " << Where(list);
    const ScreenSnapshot after = w.Snapshot();
    EXPECT_EQ(ChangedRows(before, after, list), c.changedRows) << c.what;
    EXPECT_EQ(ChangedOutside(before, after, list), 0) << c.what;
    EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list)) << c.what;
    EXPECT_EQ(list.y2, 4 + c.shape.rows) << c.what;  // the scroll's bottom row put back
  }
}

// From 39 in row 10, Down scrolls to top 31 and reaches 40, which is unselectable. Repeating Down
// stays on 40, so AfterCommand calls SkipUnselectable, which goes back to 39, now in row 9. The
// second Down runs into the same end without scrolling and must settle in the same place.
TEST(ShowMove, DownOntoAnUnselectableLastItemScrollsAndSettlesOneRowUp) {
  ChoiceScreen w;
  TestList list(w.S());
  list.kinds.assign(40, 0);
  // The vector is 0-based and items are 1-based, so this is item 40. A kind of 2 makes an item
  // unselectable.
  list.kinds[39] = 2;
  Build(w, list, kForty);
  list.SetChoice(39, 30);
  Browse(w, list, {kDown, kDown});
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow}),
            (std::vector<int>{39, 31, 9}));
  EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list));
}

// Six items, all visible, so the list wraps. Two ways past are covered: repeating the command
// until it meets a selectable item (Down from 4 goes over 5 and 6 to 1), and turning back when the
// repeat stays put (End reaches 6 twice, then settles on 4).
TEST(Unselectable, MovesPassOverThemOnTheSideTheyCameFrom) {
  struct Case {
    const char* what;
    std::vector<uint8_t> kinds;
    uint16_t item;
    uint16_t key;
    int choice;
  };
  for (const Case& c : {
           Case{"Down past 3 and 4", {0, 0, 2, 2, 0, 0}, 2, kDown, 5},
           Case{"Up past 4 and 3", {0, 0, 2, 2, 0, 0}, 5, kUp, 2},
           Case{"Down wraps past 5 and 6", {0, 0, 0, 0, 2, 2}, 4, kDown, 1},
           Case{"End settles before 5 and 6", {0, 0, 0, 0, 2, 2}, 2, kEnd, 4},
           Case{"Home settles after 1 and 2", {2, 2, 0, 0, 0, 0}, 4, kHome, 3},
           Case{"Page Down wraps past 6 to 1", {0, 0, 0, 0, 0, 2}, 2, kPageDown, 1},
           Case{"Page Up wraps past 1 and settles on 6", {2, 0, 0, 0, 0, 0}, 3, kPageUp, 6},
           Case{"Up wraps past 1 to 6", {2, 0, 0, 0, 0, 0}, 2, kUp, 6},
       }) {
    ChoiceScreen w;
    TestList list(w.S());
    list.kinds = c.kinds;
    Build(w, list, {6, 40, 6});
    list.SetChoice(c.item);
    Browse(w, list, {c.key});
    EXPECT_EQ(list.Choice, c.choice) << c.what;
    EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list)) << c.what;
    // Item numbers start at 1, so a 0 or a 7 here would mean that the search for a selectable item
    // ran off the list.
    for (uint16_t n : list.asked)
      EXPECT_TRUE(n >= 1 && n <= 6) << c.what << ": asked for item " << n;
  }
}

// With nothing selectable, the repeats must still come to an end. Down from 1 goes through 2 to 6
// and 1 until it meets 2, the first item it reached, again; AfterCommand then stops repeating. The
// position must end up back on item 1.
TEST(Unselectable, ACommandInAListWithNoSelectableItemLeavesTheScreenAlone) {
  ChoiceScreen w;
  TestList list(w.S());
  list.kinds.assign(6, 2);
  Build(w, list, {6, 40, 6});
  ScreenSnapshot before;
  // Taken before the first key, so the cells compared at the end include the highlight as first
  // drawn.
  w.h.front.Then([&](platform::Pc&) { before = w.Snapshot(); });
  Browse(w, list, {kDown, kPageDown, kUp});
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow, list.CurrentColumn}),
            (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(w.Snapshot().cells, before.cells);
}

TEST(ProcessList, EnterAndEscEndItAndTheCurrentItemStaysForTheNextRun) {
  ChoiceScreen w;
  TestList list(w.S());
  Build(w, list, kForty);
  // The script brings its own ending, Enter, so Browse is told with false not to add one.
  Browse(w, list, {kDown, kDown, kEnter}, false);
  EXPECT_EQ(list.QueryLastCommand(), CmdSelect);
  EXPECT_EQ(list.lastKey, kEnter);
  EXPECT_EQ(list.GetChoice(), 3);
  EXPECT_FALSE(list.HasState(Processing));
  // Processing again starts where it ended, with the highlight where it was left.
  const Interior left = ReadInterior(w, list);
  Interior atStart;
  // Read in the second run before its Down is handled; reading after Browse would show the
  // highlight already moved.
  w.h.front.Then([&](platform::Pc&) { atStart = ReadInterior(w, list); });
  Browse(w, list, {kDown}, true);
  EXPECT_EQ(atStart, left);
  EXPECT_EQ(list.QueryLastCommand(), CmdQuit);
  EXPECT_EQ(list.GetChoice(), 4);
  // Hiding and showing forces a full drawing, which has to put the highlight on item 4 without any
  // command being read.
  list.Hide();
  list.Show();
  EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list));  // the highlight drawn when shown
  // The highlight has gone from 3 to 4 since left was taken, so equal pictures would mean that the
  // comparison does not see highlights at all.
  EXPECT_NE(left, ReadInterior(w, list));
}

// Each key is followed by a step that notes the command it left behind. Being ignored means three
// things here: the loop goes on, the position stays and no cell changes.
TEST(ProcessList, KeysWithoutAMoveChangeNothingAndDoNotEndIt) {
  ChoiceScreen w;
  w.Pattern();
  TestList list(w.S());
  Build(w, list, kForty);
  // A place in the middle of the list, with items above and below the page, so that a stray move
  // in any direction would show.
  list.SetChoice(14, 11);
  ScreenSnapshot before;
  w.h.front.Then([&](platform::Pc&) { before = w.Snapshot(); });
  std::vector<input::CommandCode> seen;
  // Ctrl-K Ctrl-B and its like have command codes of their own, but EvaluateCommand has replaced
  // them with CmdChar by the time this reads lastCommand.
  auto see = [&](platform::Pc&) { seen.push_back(list.lastCommand); };
  // Space, +, -, Ins, Del, F7, F8, Ctrl-J, Ctrl-K Ctrl-B, Ctrl-K k, Ctrl-K Ctrl-H, letters,
  // digits: characters to the list; F1: help; F2, Tab, Ctrl-A, Ctrl-Q X, Ctrl-Break: nothing.
  for (uint16_t key : {kSpace, KeyWordForChar('+'), KeyWordForChar('-'), kInsert, kDelete,
                       Function(7), Function(8), CtrlKey('j')}) {
    w.h.front.Key(key).Then(see);
  }
  // The two keys of a sequence make one command, so see follows the pair and not each key.
  w.h.front.Keys({CtrlKey('k'), CtrlKey('b')})
      .Then(see)
      .Keys({CtrlKey('k'), KeyWordForChar('k')})
      .Then(see);
  w.h.front.Keys({CtrlKey('k'), CtrlKey('h')}).Then(see);
  for (uint16_t key :
       std::vector<uint16_t>{KeyWordForChar('a'), KeyWordForChar('Z'), KeyWordForChar('7'),
                             KeyWordForChar('0'), Function(1), Function(2), kTab, CtrlKey('a')}) {
    w.h.front.Key(key).Then(see);
  }
  w.h.front.Keys({CtrlKey('q'), KeyWordForChar('X')}).Then(see).Key(kCtrlBreak).Then(see);
  Browse(w, list, {});
  // One entry for each see: 8 single keys, 3 Ctrl-K pairs, 8 more single keys, then Ctrl-Q X and
  // Ctrl-Break, 21 in all. The first 15 are characters.
  const std::vector<input::CommandCode> expected = {
      CmdChar,        CmdChar,        CmdChar,       CmdChar,        CmdChar,        CmdChar,
      CmdChar,        CmdChar,        CmdChar,       CmdChar,        CmdChar,        CmdChar,
      CmdChar,        CmdChar,        CmdChar,       input::CmdHelp, input::CmdNone, input::CmdNone,
      input::CmdNone, input::CmdNone, input::CmdNone};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(list.QueryLastCommand(), CmdQuit);  // only Esc ended it
  // Shows that all the keys were taken; had an earlier one ended the loop, the rest would still be
  // in the script.
  EXPECT_TRUE(w.h.front.ScriptDone());
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow}),
            (std::vector<int>{14, 11, 4}));
  EXPECT_EQ(w.Snapshot().cells, before.cells);
  EXPECT_EQ(w.h.front.BellCount(), 0);
}

// The members are static because Record is assigned as a plain function and has no object to store
// into. They outlive a test, so calls must be cleared before use.
struct HelpCalls {
  static inline std::vector<int> calls;
  static inline const screen::BaseObject* window = nullptr;
  static void Record(uint8_t unit, screen::BaseObject* from, uint16_t index) {
    // Stored flat, two numbers for each call, so two requests give four entries.
    calls.insert(calls.end(), {unit, index});
    window = from;
  }
};

TEST(ProcessList, HelpGoesToTheKeyMapperWithTheHelpTopic) {
  HelpCalls::calls.clear();
  ChoiceScreen w;
  TestList list(w.S());
  Build(w, list, kForty);
  w.choices.ChoiceListKeys.helpProcedure = HelpCalls::Record;
  list.helpTopic = 12;
  // The Down between the two requests checks that the loop goes on after help, and the second F1
  // that the topic does not depend on the current item.
  Browse(w, list, {Function(1), kDown, Function(1)});
  EXPECT_EQ(HelpCalls::calls, (std::vector<int>{2, 12, 2, 12}));
  EXPECT_EQ(HelpCalls::window, &list);
  EXPECT_EQ(list.GetChoice(), 2);
}

// ProcessList shows the window, finds ItemCount at 0 and returns before its loop. The keys given
// to Browse are there to prove that they stay unread.
TEST(ProcessList, AListWithNoItemsBeepsOnceAndReadsNoKey) {
  ChoiceScreen w;
  TestList list(w.S());
  Build(w, list, kFive);
  list.SetItemCount(0);
  EXPECT_EQ(Browse(w, list, {kDown, kEnter}, false), 0);
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(list.QueryLastCommand(), CmdError);
  EXPECT_EQ(list.status, kErrNoItems);
  EXPECT_EQ(list.lastError, 0);  // class 2: reported, then dropped
  // The script still holds both keys, and the next check finds none typed ahead either: nothing
  // asked for input.
  EXPECT_FALSE(w.h.front.ScriptDone());
  EXPECT_EQ(w.h.machine.KeysWaiting(), 0);
  EXPECT_FALSE(list.HasState(Processing));
  // No item may be asked about, not even item 1, since none exists.
  EXPECT_TRUE(list.asked.empty());
  const Interior in = ReadInterior(w, list);
  EXPECT_EQ(in.text, std::vector<std::string>(5, std::string(40, ' ')));
}

// Saving what the window covers needs memory, and the budget is set to what is in use already, so
// the request fails. ProcessList then sees the pending error right after Show and returns before
// reading a key. The budget has to be set after BuildList, which needs memory of its own.
TEST(ProcessList, AWindowThatCouldNotBeShownReadsNoKey) {
  ChoiceScreen w;
  TestList list(w.S());
  ASSERT_TRUE(BuildList(
      w, list, 20, 5, 59, 14, 40, NumberedTexts(40),
      window::WinBordered | window::DefaultWindowOptions | window::WinSaveBeneathWhenShown));
  w.h.machine.Heap().SetBudget(w.h.machine.Heap().UsedBytes());  // no room for what it covers
  EXPECT_EQ(Browse(w, list, {kDown}), 0);
  EXPECT_EQ(list.QueryLastCommand(), CmdError);
  EXPECT_FALSE(w.h.front.ScriptDone());
  // The qualified name calls the version of TextWindow itself, without virtual dispatch.
  EXPECT_EQ(list.TextWindow::FirstPendingError(), screen::kNoMemory);
  EXPECT_FALSE(list.HasState(Processing));
  EXPECT_FALSE(list.IsShown());
}

// Runs the bytes through DecodeKeys first, so decoding, key mapping and movement are checked
// together. Ctrl-X twice and Ctrl-E, for example, go from 1 to 3 and back to 2.
TEST(ProcessList, KeysAsATerminalSendsThem) {
  struct Case {
    // A hex escape takes in every hex digit that follows it; in "\x11r" it ends before the r,
    // which is not one.
    const char* bytes;
    uint16_t item, top;
    int choice, topRow;
    input::CommandCode last;
  };
  for (const Case& c : {
           Case{"\x1b[B", 1, 1, 2, 1, CmdQuit},        // Down
           Case{"\x1bOB", 10, 1, 11, 2, CmdQuit},      // Down in application mode
           Case{"\x1b[A", 11, 11, 10, 10, CmdQuit},    // Up
           Case{"\x1b[6~", 14, 11, 24, 15, CmdQuit},   // Page Down
           Case{"\x1b[5~", 24, 15, 14, 14, CmdQuit},   // Page Up
           Case{"\x1b[F", 3, 1, 40, 31, CmdQuit},      // End
           Case{"\x1b[H", 35, 26, 1, 1, CmdQuit},      // Home
           Case{"\x11r", 35, 26, 1, 1, CmdQuit},       // Ctrl-Q R
           Case{"\x11\x03", 3, 1, 40, 31, CmdQuit},    // Ctrl-Q Ctrl-C
           Case{"\x03", 14, 11, 24, 15, CmdQuit},      // Ctrl-C: Page Down
           Case{"\x18\x18\x05", 1, 1, 2, 1, CmdQuit},  // Ctrl-X twice, Ctrl-E
           Case{"\x1b[B\r", 1, 1, 2, 1, CmdSelect},    // Down, Enter
           Case{"\x1b", 5, 1, 5, 1, CmdQuit},          // Esc alone
       }) {
    // The length is found by looking for the terminating zero, so a case cannot contain a zero
    // byte.
    const std::string_view bytes(c.bytes);
    const std::vector<uint16_t> keys = platform::DecodeKeys(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ChoiceScreen w;
    TestList list(w.S());
    Build(w, list, kForty);
    list.SetChoice(c.item, c.top);
    Browse(w, list, keys);
    // PrintToString writes control bytes as escapes, so a failure message does not send them to
    // the terminal.
    EXPECT_EQ(list.QueryLastCommand(), c.last) << testing::PrintToString(c.bytes);
    EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow}), (std::vector<int>{c.choice, c.topRow}))
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list)) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace choice
