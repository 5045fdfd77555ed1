// SPDX-License-Identifier: MIT
// The choice list's model and layout: construction, the grid's geometry, placing the current
// item, unselectable items, item texts with padding, SetChoice and fitting the window.
#include "choice/choice_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_presenter.h"
#include "tests/support/choice_fixture.h"

namespace choice {
namespace {

using testing_support::BuildList;
using testing_support::ChoiceScreen;
using testing_support::NumberedTexts;
using testing_support::ProgramAttributes;
using testing_support::TestList;
using window::DefaultWindowOptions;
using window::WinBordered;

// What the tests pass as windowOptions. Init adds WinRedrawable itself, so a built list has these
// bits plus that one. FitWindowToItems needs WinResizable among them.
constexpr window::WindowOptions kListOptions = WinBordered | DefaultWindowOptions;

// Forty items in one column need 40 rows and the interior has 16, so construction cuts nothing and
// the window's corners equal the given ones.
TEST(ChoiceListConstruction, BuildsAKeyedWindowWithTheListsKeysUnitCodeAndHiddenCursor) {
  ChoiceScreen w;
  TestList list(w.S());
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 20, 40, NumberedTexts(40)));
  EXPECT_EQ(w.S().ConstructStatus, 0);
  EXPECT_EQ(list.options, kListOptions | window::WinRedrawable);
  EXPECT_EQ(list.keyMapper, &w.choices.ChoiceListKeys);
  EXPECT_EQ(list.unitCode, 2);
  EXPECT_EQ(list.cursorType, screen::NoCursor);
  // The literal pins every bit of kChoiceListOptions, so adding or dropping an option there breaks
  // this test on purpose. kMultipleChoice is not among them.
  EXPECT_EQ(list.ListOptions, 0x00F5);
  EXPECT_EQ(list.ListState, 0);
  EXPECT_TRUE(list.ArrangementValid);
  EXPECT_NE(list.CommandEvaluator, nullptr);
  EXPECT_EQ((std::vector<int>{list.GivenLeft, list.GivenTop, list.GivenRight, list.GivenBottom}),
            (std::vector<int>{20, 5, 59, 20}));
  EXPECT_EQ((std::vector<int>{list.x1, list.y1, list.x2, list.y2}),
            (std::vector<int>{20, 5, 59, 20}));
  EXPECT_EQ((std::vector<int>{list.PadBefore, list.PadAfter, list.MinItemRows, list.Choice,
                              list.TopRow, list.CurrentRow, list.CurrentColumn}),
            (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(list.MaxVisibleRows, 0xFFFF);
  list.Show();
  // The cursor type checked above is only the window's setting; the BIOS shape word, read after
  // Show, tells whether it reached the screen.
  EXPECT_EQ(platform::CursorLookOf(w.h.machine.BiosWord(platform::bda::kCursorShape), false),
            platform::CursorLook::kHidden);
}

// Init lays the grid out before it builds the window and lowers bottom to top + rows - 1. Seven
// items of width 8 in 20 cells make two columns, (2 + 7 - 1) / 2 = 4 rows, so bottom = 5 + 4 - 1 =
// 8.
TEST(ChoiceListConstruction, TheWindowIsNoTallerThanTheItemRowsNeed) {
  struct Case {
    int items;
    uint8_t itemWidth;
    int bottom;
  };
  // Interior 20..39 (20 wide), rows 5..14 given.
  for (Case c : {Case{3, 20, 7}, Case{7, 8, 8}, Case{10, 20, 14}, Case{40, 20, 14},
                 Case{0, 20, 5}}) {  // no items: one row, a window of none cannot be built
    ChoiceScreen w;
    TestList list(w.S());
    ASSERT_TRUE(BuildList(w, list, 20, 5, 39, 14, c.itemWidth, NumberedTexts(c.items))) << c.items;
    EXPECT_EQ(list.y2, c.bottom) << c.items;
    // The Given fields are stored before bottom is lowered, so they keep the caller's rectangle;
    // FitWindowToItems later reads the given width from them.
    EXPECT_EQ(list.GivenBottom, 14) << c.items;
  }
}

TEST(ChoiceListConstruction, FailsWithTheWindowsStatusAndGivesBackItsMemory) {
  ChoiceScreen w;
  const uint32_t used = w.h.machine.Heap().UsedBytes();
  TestList list(w.S());
  EXPECT_FALSE(BuildList(w, list, 1, 1, 80, 25, 40, NumberedTexts(40)));  // border off screen
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  EXPECT_EQ(w.h.machine.Heap().UsedBytes(), used);
  // Init stores the supplier before it tries to build the window, and Destroy is what sets it back
  // to null, so a null here shows that the failed construction was torn down.
  EXPECT_EQ(list.ItemSupplier, nullptr);
}

// The column width is the item width cut to the interior, Columns is the interior width divided by
// it, and ItemRows is the item count divided by Columns, rounded up. For 25 items of width 10 in
// 20 cells: 20 / 10 = 2 columns and (2 + 25 - 1) / 2 = 13 rows.
TEST(ChoiceListLayout, ColumnsRowsAndWidthsFollowTheInteriorAndTheItemWidth) {
  struct Case {
    int items;
    uint8_t right, bottom, itemWidth;
    int columns, itemRows, visibleRows, columnWidth;
  };
  // Interiors start at column 20, row 5.
  for (Case c : {
           Case{7, 39, 9, 8, 2, 4, 4, 8},        // 20 x 5: two columns of 4, one cell empty
           Case{25, 39, 14, 10, 2, 13, 10, 10},  // two columns of 13, 10 visible
           Case{40, 59, 20, 60, 1, 40, 16, 40},  // item wider than the interior: one column
           Case{3, 59, 20, 8, 5, 1, 1, 8},       // five columns, one row
           Case{12, 39, 20, 0, 20, 1, 1, 1},     // item width 0: one-cell columns
       }) {
    ChoiceScreen w;
    TestList list(w.S());
    ASSERT_TRUE(BuildList(w, list, 20, 5, c.right, c.bottom, c.itemWidth, NumberedTexts(c.items)));
    // Init computed the layout from the given corners; Relayout computes it again from the
    // interior the window really has, which may already be shortened, and the numbers must hold
    // for that one too.
    list.Relayout();
    EXPECT_EQ((std::vector<int>{list.Columns, list.ItemRows, list.VisibleRows, list.ColumnWidth}),
              (std::vector<int>{c.columns, c.itemRows, c.visibleRows, c.columnWidth}))
        << c.items << " items, width " << int(c.itemWidth);
  }
}

TEST(ChoiceListLayout, TheMostItemsInTwoColumnsTakeHalfAsManyRows) {
  // 65535 + 2 - 1 does not fit 16 bits; the rounding must not wrap to one row.
  ChoiceScreen w;
  TestList list(w.S());
  ASSERT_TRUE(BuildList(w, list, 20, 5, 39, 14, 10, std::vector<std::string>(65535, "x")));
  list.Relayout();
  // The sum is 65536, and half of it is 32768. Kept in 16 bits it would be 0, which MinItemRows
  // would then raise to 1.
  EXPECT_EQ(list.ItemRows, 32768);
  EXPECT_EQ(list.MaxTopRow, 32768 - 10 + 1);
  // Column 2 starts at item 32769, so item 65535 is in its item row 32767. Showing that as the
  // tenth visible row needs TopRow 32767 - 10 + 1 = 32758, one less than MaxTopRow, because column
  // 2 is one item shorter than column 1.
  list.SetChoice(65535, 1);
  EXPECT_EQ(list.CurrentColumn, 2);
  EXPECT_EQ(list.CurrentRow, 10);
  EXPECT_EQ(list.TopRow, 32768 - 10);
}

TEST(ChoiceListLayout, WrapAroundOnlyWhenEveryItemRowIsVisible) {
  for (int items : {10, 11}) {
    ChoiceScreen w;
    TestList list(w.S());
    ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, NumberedTexts(items)));
    // WrapAround is decided in AfterLayout from MaxTopRow, so the scroll limits must be computed
    // first. Ten items in ten rows give MaxTopRow 1 and wrapping; an eleventh gives 2 and none.
    list.Relayout();
    EXPECT_EQ(list.HasState(WrapAround), items == 10) << items;
    EXPECT_EQ(list.MaxTopRow, items - 9) << items;
  }
}

// The wished-for top is first brought into 1..Choice, then to the last page, then moved down only
// as far as the item needs. With 25 items in two columns of 13 the last page starts at row 4, so
// item 25, in item row 12 of column 2, lands in visible row 12 - 4 + 1 = 9.
TEST(PlaceChoice, ScrollsJustEnoughToShowTheItem) {
  struct Case {
    int items, itemWidth;
    uint16_t item, top;
    int choice, topRow, row, column;
  };
  // Interior 40 wide, 10 high.
  for (Case c : {
           Case{40, 40, 30, 1, 30, 21, 10, 1},  // scrolled down to show it in the last row
           Case{40, 40, 5, 20, 5, 5, 1, 1},     // a top below the item: the item's row
           Case{40, 40, 41, 7, 1, 1, 1, 1},     // past the items: item 1
           Case{40, 40, 0, 3, 1, 1, 1, 1},
           Case{40, 40, 40, 1, 40, 31, 10, 1},
           Case{40, 40, 12, 12, 12, 12, 1, 1},
           Case{40, 40, 1, 40, 1, 1, 1, 1},
           Case{40, 40, 20, 35, 20, 20, 1, 1},  // a top below the item: the item's row
           Case{40, 40, 38, 35, 38, 31, 8, 1},  // a top past the last page: the last page
           Case{25, 20, 21, 4, 21, 4, 5, 2},    // two columns of 13
           Case{25, 20, 13, 1, 13, 4, 10, 1},
           Case{25, 20, 14, 1, 14, 1, 1, 2},
           Case{25, 20, 25, 30, 25, 4, 9, 2},
       }) {
    ChoiceScreen w;
    TestList list(w.S());
    ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, static_cast<uint8_t>(c.itemWidth),
                          NumberedTexts(c.items)));
    // Must come before PlaceChoice: it computes the scroll limits that the wished-for top is held
    // to.
    list.Relayout();
    list.PlaceChoice(c.item, c.top);
    EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow, list.CurrentColumn}),
              (std::vector<int>{c.choice, c.topRow, c.row, c.column}))
        << "PlaceChoice(" << c.item << ", " << c.top << ") of " << c.items;
    EXPECT_EQ(list.ItemAt(list.TopRow, list.CurrentRow, list.CurrentColumn), list.Choice);
  }
}

TEST(Unselectable, PlacingOnAnUnselectableItemMovesForwardToTheNextSelectableOne) {
  ChoiceScreen w;
  TestList list(w.S());
  // Kinds by item, the first entry for item 1: items 1, 3 and 4 can't be current.
  list.kinds = {2, 0, 2, 2, 0, 0};
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, NumberedTexts(6)));
  // Init leaves Choice at 1 without asking for its kind. The placing at the end of Relayout is
  // what finds item 1 unselectable and steps forward to 2.
  list.Relayout();  // item 1 is unselectable
  EXPECT_EQ(list.Choice, 2);
  // Item 3 is refused and so is 4, so the forward search stops at 5. SetChoice treats such an item
  // differently: it returns before changing anything.
  list.PlaceChoice(3, 1);
  EXPECT_EQ(list.Choice, 5);
  EXPECT_EQ(list.CurrentRow, 5);
  list.SetChoice(4);  // unselectable: nothing
  EXPECT_EQ(list.Choice, 5);
  // Writing the field alone leaves the row and column behind; SkipUnselectable places the item it
  // finds, which brings them back in step.
  list.Choice = 3;
  list.SkipUnselectable(input::CmdDown);  // backwards: the item before
  EXPECT_EQ(list.Choice, 2);
  list.Choice = 1;
  list.SkipUnselectable(input::CmdEnd);  // backwards from 1 wraps to the last item
  EXPECT_EQ(list.Choice, 6);
  EXPECT_EQ(list.CurrentRow, 6);
}

TEST(Unselectable, WithNoSelectableItemTheCurrentItemRestsOnItemOne) {
  ChoiceScreen w;
  TestList list(w.S());
  list.kinds = std::vector<uint8_t>(40, 2);
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, NumberedTexts(40)));
  // A position in the middle of the list, so that all four fields have to be reset. The search
  // goes once round the 40 items, meets item 25 again and gives up.
  list.Choice = 25;
  list.TopRow = 20;
  list.CurrentRow = 6;
  list.Relayout();
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow, list.CurrentColumn}),
            (std::vector<int>{1, 1, 1, 1}));
  // Now the search starts on item 1 itself, where Choice needs no change but the row does.
  // Resetting only Choice would leave the grid position naming another item.
  list.CurrentRow = 4;
  list.SkipUnselectable(input::CmdUp);
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow, list.CurrentColumn}),
            (std::vector<int>{1, 1, 1, 1}));
  // The search wraps by item number, so this checks that it never steps to 0 or to 41 on the way
  // round.
  for (uint16_t n : list.asked)
    EXPECT_TRUE(n >= 1 && n <= 40) << n;
}

// Its supplier asks the list for another item while it is being asked.
class NestingList : public TestList {
 public:
  using TestList::TestList;
  // A supplier is a plain function pointer, so it is static and reaches its own list by the cast.
  // That holds only when the list passed in is a NestingList.
  static void Supply(ChoiceList& list, uint16_t item, uint8_t mode, uint8_t& kind,
                     screen::String255& text) {
    auto& self = static_cast<NestingList&>(list);
    self.nestedText = "unchanged";
    // ItemText has already set FetchingItem for the outer fetch, so this call returns at once.
    // Without that flag it would call this supplier again without end.
    self.ItemText(2, kFetchText, self.nestedKind, self.nestedText);
    TestList::Supply(list, item, mode, kind, text);
  }
  // Starts as 0, and the text as "unchanged", so that the kind 2 and the empty text of a refused
  // fetch can be told from no answer at all.
  uint8_t nestedKind = 0;
  screen::String255 nestedText;
};

TEST(ItemText, PadsWithTheFillCharacterAndCutsAt255) {
  ChoiceScreen w;
  TestList list(w.S());
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, {"abc", std::string(254, 'x')}));
  list.SetPadding(2, 3);
  // A kind no supplier here gives, so the 0 expected below must have been written by the fetch.
  uint8_t kind = 9;
  screen::String255 text;
  list.ItemText(1, kFetchText, kind, text);
  EXPECT_EQ(std::string_view(text), "  abc   ");
  EXPECT_EQ(kind, 0);
  // The padding is added anew at each fetch and not stored with the text, so a new fill character
  // shows at once, without a Relayout.
  list.SetFillChar('.');
  list.ItemText(1, kFetchText, kind, text);
  EXPECT_EQ(std::string_view(text), "..abc...");
  // 2 + 254 + 3 characters are 259. The cut takes the end: the two leading fill characters stay,
  // one x is lost and no trailing fill fits.
  list.ItemText(2, kFetchText, kind, text);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(std::string_view(text), ".." + std::string(253, 'x'));
  // The kind alone: the text is left as it was, unpadded.
  text = "kept";
  list.ItemText(1, kFetchKindOnly, kind, text);
  EXPECT_EQ(std::string_view(text), "kept");
  // Were the flag left set, every later fetch would be answered as a nested one, with kind 2 and
  // no text.
  EXPECT_FALSE(list.HasState(FetchingItem));
}

TEST(ItemText, AFetchDuringAFetchGetsKindTwoAndNoText) {
  ChoiceScreen w;
  NestingList list(w.S());
  list.texts = {"one", "two"};
  // Init is called directly to install the nesting supplier, with the item count 2 matching the
  // two texts.
  ASSERT_TRUE(list.Init(w.choices, 20, 5, 59, 14, ProgramAttributes(), kListOptions, 40, 2,
                        NestingList::Supply, ArrangeByColumns, SingleChoiceMode));
  uint8_t kind = 0;
  screen::String255 text;
  list.ItemText(1, kFetchText, kind, text);
  // The refused inner fetch must not disturb the outer one, which still delivers its own text and
  // is the one that clears the flag.
  EXPECT_EQ(std::string_view(text), "one");
  EXPECT_EQ(list.nestedKind, 2);
  EXPECT_EQ(std::string_view(list.nestedText), "");
  EXPECT_FALSE(list.HasState(FetchingItem));
}

TEST(SetChoice, PlacesOnlySelectableItemsOfTheList) {
  ChoiceScreen w;
  TestList list(w.S());
  list.kinds = std::vector<uint8_t>(40, 0);
  // Index 32 is item 33: kinds count from 0, items from 1.
  list.kinds[32] = 2;
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, NumberedTexts(40)));
  // Row 25 - 20 + 1 = 6 of the page. Item 28 below is still within rows 20 to 29, so nothing
  // scrolls for it.
  list.SetChoice(25, 20);
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow}),
            (std::vector<int>{25, 20, 6}));
  list.SetChoice(28);  // keeps TopRow
  EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow, list.CurrentRow}),
            (std::vector<int>{28, 20, 9}));
  // Zero, one past the end, and the unselectable item. Each is turned away before the Relayout, so
  // the wished-for top of 1 has no effect either.
  for (uint16_t refused : {0, 41, 33}) {
    list.SetChoice(refused, 1);
    EXPECT_EQ((std::vector<int>{list.Choice, list.TopRow}), (std::vector<int>{28, 20})) << refused;
  }
  EXPECT_EQ(list.GetChoice(), 28);
}

// The width is item width times max(1, 31 / item width): 15 gives 30 and right edge 49, while 40
// gives one column and grows to 59. Forty items in two columns want 20 rows, which would put the
// border on row 25, so the height is cut to 19 and the interior ends at row 23.
TEST(FitWindowToItems, TakesWholeColumnsOfTheGivenWidthAndTheItemRowsWithinTheLimits) {
  struct Case {
    uint8_t itemWidth;
    uint16_t items;
    int right, bottom;
  };
  // Given the interior 20..50 x 5..20 (31 wide), the border kept off row 25.
  for (Case c : {
           Case{15, 40, 49, 23},  // two columns of 15; 20 rows stop at the limit
           Case{31, 40, 50, 23}, Case{32, 40, 51, 23}, Case{40, 40, 59, 23},  // grows by 9 columns
           Case{40, 12, 59, 16},                                              // 12 rows
           Case{40, 60, 59, 23}, Case{15, 6, 49, 7},  // 3 rows of two columns
       }) {
    ChoiceScreen w;
    TestList list(w.S());
    // Built with 60 items so that construction doesn't shorten the window: even in two columns
    // they need 30 rows against the 16 given. The count under test is set afterwards.
    ASSERT_TRUE(BuildList(w, list, 20, 5, 50, 20, c.itemWidth, NumberedTexts(60)));
    list.SetPositionLimits(1, 1, 80, 24);
    list.SetItemCount(c.items);
    list.FitWindowToItems();
    EXPECT_EQ((std::vector<int>{list.x1, list.y1, list.x2, list.y2}),
              (std::vector<int>{20, 5, c.right, c.bottom}))
        << "width " << int(c.itemWidth) << ", " << c.items << " items";
    // The interior starts at row 5, so bottom - 4 is its height. VisibleRows is never more than
    // the item rows.
    EXPECT_EQ(list.VisibleRows, std::min<int>(c.bottom - 4, list.ItemRows));
  }
}

TEST(FitWindowToItems, DoesNothingForAFixedZoomedOrEmptyList) {
  struct Case {
    window::WindowOptions options;
    bool zoomed;
    uint16_t items;
  };
  // Each case meets just one of the three conditions for returning early. The first is neither
  // zoomed nor empty, so it depends on WinResizable being absent from its options.
  for (Case c : {Case{WinBordered | 0x06, false, 12}, Case{kListOptions, true, 12},
                 Case{kListOptions, false, 0}}) {
    ChoiceScreen w;
    TestList list(w.S());
    ASSERT_TRUE(BuildList(w, list, 20, 5, 50, 20, 40, NumberedTexts(60), c.options));
    // Only the option bit is set; the window keeps its normal size, so a resize that went ahead
    // would show in the corners.
    if (c.zoomed) list.options |= window::WinZoomed;
    list.SetItemCount(c.items);
    // Twelve items of width 40 would otherwise move the right edge to 59 and the bottom to 16.
    list.FitWindowToItems();
    EXPECT_EQ((std::vector<int>{list.x2, list.y2}), (std::vector<int>{50, 20}));
    EXPECT_EQ(list.TextWindow::FirstPendingError(), 0);
  }
}

TEST(FitWindowToItems, AShownListIsRedrawnInItsNewShape) {
  ChoiceScreen w;
  w.Pattern();
  TestList list(w.S());
  ASSERT_TRUE(BuildList(w, list, 20, 5, 50, 20, 15, NumberedTexts(60)));
  list.SetPositionLimits(1, 1, 80, 24);
  list.SetPadding(1, 1);
  list.Show();
  // The count goes first because SetChoice checks the item against it and lays the grid out anew:
  // eight items in two columns make 4 rows, so item 6 is row 2 of column 2.
  list.SetItemCount(8);
  list.SetChoice(6);
  // The layout and the current item are settled before the window is resized, so what is drawn at
  // the new size already uses the new rows and columns.
  list.FitWindowToItems();
  EXPECT_EQ((std::vector<int>{list.x2, list.y2}), (std::vector<int>{49, 8}));
  // Compares the cells on the screen with what the list's own fields call for, so a drawing left
  // over from the old shape would differ.
  EXPECT_EQ(testing_support::ReadInterior(w, list), testing_support::ExpectedInterior(list));
  EXPECT_EQ(list.CurrentColumn, 2);
  EXPECT_EQ(list.CurrentRow, 2);
}

// The pairs have distinct values, with low digit 1 for colour and 2 for mono, so a swapped pair or
// member shows in the tables. Kinds 1 and 3 share pairs 23 and 24; kind 2 uses pair 21 highlighted
// or not.
TEST(AttributeTables, ComeFromTheItemPairsOfTheAttributeSetInBothMembers) {
  window::AttributeSet set = ProgramAttributes();
  set.pairs[0] = {0x11, 0x12};
  set.pairs[20] = {0x21, 0x22};
  set.pairs[21] = {0x31, 0x32};
  set.pairs[23] = {0x41, 0x42};
  set.pairs[24] = {0x51, 0x52};
  ChoiceScreen w;
  TestList list(w.S());
  list.texts = {"a"};
  ASSERT_TRUE(list.Init(w.choices, 20, 5, 59, 14, set, kListOptions, 40, 1, TestList::Supply,
                        ArrangeByColumns, SingleChoiceMode));
  // Expands one value per (kind, highlighted) into the four equal bytes that the table holds for
  // it.
  auto fours = [](const std::vector<uint8_t>& entries) {
    std::vector<uint8_t> table;
    for (uint8_t e : entries)
      table.insert(table.end(), 4, e);
    return table;
  };
  EXPECT_EQ(std::vector<uint8_t>(list.ColourAttributes.begin(), list.ColourAttributes.end()),
            fours({0x11, 0x21, 0x41, 0x51, 0x31, 0x31, 0x41, 0x51}));
  EXPECT_EQ(std::vector<uint8_t>(list.MonoAttributes.begin(), list.MonoAttributes.end()),
            fours({0x12, 0x22, 0x42, 0x52, 0x32, 0x32, 0x42, 0x52}));
  list.Relayout();
  EXPECT_EQ(list.ItemAttributes, list.ColourAttributes.data());
  // Unchecked, kind 7 would read byte 8 * 7 + 4 = 60 of a 32-byte table. As kind 0 it reads byte
  // 4, the highlighted ordinary entry.
  EXPECT_EQ(list.ItemAttribute(7, true), 0x21);  // kinds past 3 draw as kind 0

  // The same attribute set on a monochrome machine: both tables are filled either way, and only
  // the choice of the table in use depends on the screen.
  ChoiceScreen mono(platform::MachineConfig{.monochrome = true});
  TestList monoList(mono.S());
  monoList.texts = {"a"};
  ASSERT_TRUE(monoList.Init(mono.choices, 20, 5, 59, 14, set, kListOptions, 40, 1, TestList::Supply,
                            ArrangeByColumns, SingleChoiceMode));
  monoList.Relayout();
  EXPECT_EQ(monoList.ItemAttributes, monoList.MonoAttributes.data());
}

}  // namespace
}  // namespace choice
