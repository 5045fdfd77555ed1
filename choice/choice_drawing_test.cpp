// SPDX-License-Identifier: MIT
// Drawing a choice list: every cell of the interior (item texts cut and padded, empty cells,
// the strip right of the columns, the rows below the items), the attributes of each kind on
// colour and monochrome displays, and an empty list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choice/choice_list.h"
#include "tests/support/choice_fixture.h"

namespace choice {
namespace {

using testing_support::BuildList;
using testing_support::ChoiceScreen;
using testing_support::ExpectedInterior;
using testing_support::Interior;
using testing_support::NumberedTexts;
using testing_support::ReadInterior;
using testing_support::TestList;

// The items run down the columns, so E, F and G are items 5 to 7 in column 2, and the cell beside
// D would be item 8, which must come out blank. In the attribute rows '#' is the highlighted item
// 2, and '.' the ordinary attribute that empty cells, the strip and the unused rows share.
TEST(DrawContents, FillsEveryCellOfTheInteriorAsTheGridSays) {
  // A 31-column interior with ColumnWidth 15: two columns and a one-column strip. 7 items
  // make 4 item rows, so the interior's two lowest rows show no items.
  const std::vector<std::string> texts = {
      "A", "fifteen chars..", "a text longer than it", "D", "E", "F", "G"};
  struct Case {
    bool monochrome;
    Interior expected;
  };
  const std::vector<std::string> text = {
      "A              E               ", "fifteen chars..F               ",
      "a text longer tG               ", "D                              ",
      "                               ", "                               "};
  for (const Case& c : {
           Case{false,
                {text,
                 {"...............WWWWWWWWWWWWWWW.", "###############WWWWWWWWWWWWWWW.",
                  "...............000000000000000.", "...............................",
                  "...............................", "..............................."}}},
           Case{true,
                {text,
                 {"...............WWWWWWWWWWWWWWW.", "###############WWWWWWWWWWWWWWW.",
                  "...............uuuuuuuuuuuuuuu.", "...............................",
                  "...............................", "..............................."}}},
       }) {
    ChoiceScreen w(platform::MachineConfig{.monochrome = c.monochrome});
    w.Pattern();
    TestList list(w.S());
    // One kind for each item: E has kind 3, F kind 1 and G kind 2. Kind 2 is the one whose
    // attribute differs between the two displays, '0' on colour and 'u' on monochrome.
    list.kinds = {0, 0, 0, 0, 3, 1, 2};
    std::vector<std::string> more = texts;
    more.resize(12, "x");  // built for 6 rows, shown with 7 items
    ASSERT_TRUE(BuildList(w, list, 20, 5, 50, 10, 15, more));
    // Lowering the count after the build leaves the "x" texts in place behind the list, so drawing
    // past the count would show up in the grid or in the items asked for.
    list.SetItemCount(7);
    list.SetChoice(2);
    list.Show();
    EXPECT_EQ(ReadInterior(w, list), c.expected) << (c.monochrome ? "monochrome" : "colour");
    // The same screen is held against the fixture's computed grid too, which ties ExpectedInterior
    // to the grid written out by hand above.
    EXPECT_EQ(ReadInterior(w, list), ExpectedInterior(list, !c.monochrome));
    for (uint16_t n : list.asked)
      EXPECT_TRUE(n >= 1 && n <= 7) << "asked for item " << n;
    // The cursor waits on the current item's first cell.
    EXPECT_EQ(w.h.machine.BiosWord(platform::bda::kCursorPosition), (5 << 8) | 19);
  }
}

// Kind 2 keeps its attribute when highlighted, while the other kinds turn to 0x70. On a colour
// display its 0x00 is black on black, so the text is there but can't be seen.
TEST(DrawItem, EachKindTakesItsAttributeOrdinaryAndHighlighted) {
  struct Case {
    uint8_t kind;
    bool highlighted;
    uint8_t colour, mono;
  };
  for (Case c : {Case{0, false, 0x07, 0x07}, Case{0, true, 0x70, 0x70}, Case{1, false, 0x0F, 0x0F},
                 Case{1, true, 0x70, 0x70}, Case{2, false, 0x00, 0x01}, Case{2, true, 0x00, 0x01},
                 Case{3, false, 0x0F, 0x0F}, Case{3, true, 0x70, 0x70}}) {
    for (bool monochrome : {false, true}) {
      ChoiceScreen w(platform::MachineConfig{.monochrome = monochrome});
      TestList list(w.S());
      list.kinds = {c.kind};
      ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, {"kind"}));
      // The list is never shown here, so the layout that DrawContents would work out has to be
      // asked for before DrawItem.
      list.Relayout();
      list.DrawItem(1, 1, 1, c.highlighted);
      const uint8_t want = monochrome ? c.mono : c.colour;
      EXPECT_EQ(w.h.Text(5, 20, 5), "kind ");
      // The one column is 40 wide, from 20 to 59, so the attribute must cover the padding after
      // "kind" as well as the text.
      for (int column = 20; column <= 59; ++column)
        ASSERT_EQ(w.AttrAt(5, column), want) << int(c.kind) << c.highlighted << monochrome;
    }
  }
}

TEST(DrawContents, AListWithNoItemsShowsAnEmptyInterior) {
  ChoiceScreen w;
  w.Pattern();
  TestList list(w.S());
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 9, 40, NumberedTexts(5)));
  // The list is built with 5 items and emptied before Show, so DrawContents takes its branch for
  // no items. The pattern drawn first would show through in a cell left uncleared.
  list.SetItemCount(0);
  list.Show();
  const Interior in = ReadInterior(w, list);
  for (size_t row = 0; row < in.text.size(); ++row) {
    EXPECT_EQ(in.text[row], std::string(40, ' ')) << row;
    EXPECT_EQ(in.attrs[row], std::string(40, '.')) << row;
  }
  // The five texts still exist, but none may be fetched.
  EXPECT_TRUE(list.asked.empty());
}

// The expected rows come to the full 40 columns: " art\" is 5 characters and 35 spaces, "
// picture.ans" 12 and 28. The attribute covers the padding too, so the highlight of item 2 runs
// from edge to edge.
TEST(DrawContents, TheProgramsPaddingPutsAFillCharacterOnEachSideOfEveryText) {
  ChoiceScreen w;
  w.Pattern();
  TestList list(w.S());
  list.kinds = {1, 0, 0};
  ASSERT_TRUE(BuildList(w, list, 20, 5, 59, 14, 40, {"art\\", "picture.ans", "x"}));
  list.SetPadding(1, 1);
  list.SetChoice(2);
  list.Show();
  const Interior in = ReadInterior(w, list);
  EXPECT_EQ(in.text[0], " art\\" + std::string(35, ' '));
  EXPECT_EQ(in.attrs[0], std::string(40, 'W'));
  EXPECT_EQ(in.text[1], " picture.ans" + std::string(28, ' '));
  EXPECT_EQ(in.attrs[1], std::string(40, '#'));
  EXPECT_EQ(in, ExpectedInterior(list));
}

}  // namespace
}  // namespace choice
