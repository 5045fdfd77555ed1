// SPDX-License-Identifier: MIT
// The entry list's sort: the name order, sorting every arrangement of entries, reading then
// sorting, and what setting the sort, the options and the mask marks as changed.
#include "chooser/entry_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/support/entry_list_fixture.h"

namespace chooser {
namespace {

using testing::EntryListTest;
using testing::MakeEntry;

// ---- sorting

TEST(SortByName, DriveItemsFirstThenNamesInByteOrder) {
  const DirEntry a = MakeEntry(0x20, "b", 0, 0);
  const DirEntry drive = MakeEntry(0xF0, "Z", 0, 0);
  EXPECT_TRUE(NameGoesFirst(drive, a));
  EXPECT_FALSE(NameGoesFirst(a, drive));
  EXPECT_TRUE(NameGoesFirst(MakeEntry(0xF0, "A", 0, 0), drive));
  // '.' (0x2E) sorts below '0' (0x30), so the parent entry wins by its name alone; being a
  // directory plays no part.
  EXPECT_TRUE(NameGoesFirst(MakeEntry(0x10, "..", 0, 0), MakeEntry(0x20, "0day", 0, 0)));
  EXPECT_TRUE(NameGoesFirst(MakeEntry(0x20, "abc", 0, 0), MakeEntry(0x10, "abc.d", 0, 0)));
  EXPECT_TRUE(NameGoesFirst(MakeEntry(0x20, "ZZZ", 0, 0), MakeEntry(0x20, "aaa", 0, 0)));
  // 0x80 comes after 'z' (0x7A) only when the bytes compare as unsigned; as a signed char it would
  // be -128 and go first.
  EXPECT_TRUE(NameGoesFirst(MakeEntry(0x20, "z", 0, 0), MakeEntry(0x20, "\x80", 0, 0)));
  // The ordering must be strict: QuickSort's scans stop at the pivot's own value because an entry
  // never goes before its equal.
  EXPECT_FALSE(NameGoesFirst(a, a));
}

TEST_F(EntryListTest, SortByNameOrdersEveryArrangement) {
  Build();
  // The fixed seed gives the same arrangements on every run, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  // Unique names in every order the shuffles give, with runs of equal names and a few drive
  // items, on lengths from 0 to 300 entries.
  for (int round = 0; round < 60; ++round) {
    // Rounds 0 to 9 use exactly that many entries, which covers the empty and the one-entry list
    // that SortByName leaves without calling QuickSort.
    const int count = round < 10 ? round : static_cast<int>(random() % 300);
    std::vector<DirEntry> entries;
    for (int i = 0; i < count; ++i) {
      // Every third round draws from only five names, so long runs of equal keys meet the pivot.
      std::string name = std::to_string(random() % (round % 3 == 0 ? 5 : 100000));
      const uint8_t attr = random() % 20 == 0 ? 0xF0 : (random() % 2 ? 0x10 : 0x20);
      if (attr == 0xF0) name = std::string(1, static_cast<char>('A' + random() % 26));
      // Size holds the entry's number before sorting, which identifies each record afterwards even
      // among equal names.
      entries.push_back(MakeEntry(attr, name, static_cast<uint32_t>(i), 0));
    }
    // Copied before the presorting below, so that index Size still finds the original record.
    std::vector<DirEntry> byNumber = entries;
    // Of every four rounds one starts in ascending order and one in descending order; the other
    // two keep the random order.
    if (round % 4 == 1) std::sort(entries.begin(), entries.end(), NameGoesFirst);
    if (round % 4 == 2)
      std::sort(entries.begin(), entries.end(),
                [](const DirEntry& x, const DirEntry& y) { return NameGoesFirst(y, x); });
    list.EntryCount = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i)
      list.Entry(static_cast<uint16_t>(i + 1)) = entries[static_cast<size_t>(i)];
    SortByName(list);
    // Holds for 0 and 1 entries too, as the procedure is installed before the count is tested.
    EXPECT_EQ(list.CompareProc, &NameGoesFirst);
    std::vector<DirEntry> sorted;
    for (uint16_t n = 1; n <= list.EntryCount; ++n)
      sorted.push_back(list.Entry(n));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), NameGoesFirst)) << round;
    // Whole records moved: every entry is there once, with its own size.
    std::vector<uint32_t> sizes;
    for (const DirEntry& e : sorted)
      sizes.push_back(uint32_t{e.Size});  // a copy: push_back takes a reference
    std::sort(sizes.begin(), sizes.end());
    std::vector<uint32_t> expected(static_cast<size_t>(count));
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(sizes, expected) << round;
    for (const DirEntry& e : sorted)
      EXPECT_EQ(e.Name, byNumber[e.Size].Name);
  }
}

TEST_F(EntryListTest, ReadThenSortGivesDrivesDirectoriesAndFilesByName) {
  tree.Directory("zeta");
  tree.Directory("alpha");
  tree.File("beta.ans", "b");
  tree.File("1st.ans", "1");
  tree.Directory("alpha/in");
  tree.File("alpha/_x.ans", "x");
  tree.File("alpha/00.ans", "0");
  Read("C:\\*.*", 0x3F);
  SortByName(list);
  // '1' (0x31) is below the letters, and directories mix with files because only drive items are
  // ranked ahead of names.
  EXPECT_EQ(Names(), (std::vector<std::string>{"1st.ans", "alpha", "beta.ans", "zeta"}));
  Read("C:\\ALPHA\\*.*", 0x3F);
  SortByName(list);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "00.ans", "_x.ans", "in"}));
}

TEST_F(EntryListTest, SetSortProcedureMarksOnlyWhatChanges) {
  Build();
  list.ChooserOptions = 0;
  list.SetSortProcedure(NoSort);  // installed already
  EXPECT_EQ(list.ChooserOptions, 0);
  list.SetSortProcedure(SortByName);
  EXPECT_EQ(list.ChooserOptions, kSortPending);
  EXPECT_EQ(list.SortProc, &SortByName);
  list.ChooserOptions = 0;
  list.SetSortProcedure(SortByName);
  EXPECT_EQ(list.ChooserOptions, 0);
  // Going back to NoSort marks more than installing a sort did: a sort can work on the entries
  // already held, but NoSort cannot bring back the order they were read in.
  list.SetSortProcedure(NoSort);
  EXPECT_EQ(list.ChooserOptions, kEverythingPending & ~kFitPending);
}

TEST_F(EntryListTest, OptionsAndMaskSetNoMoreThanTheyShould) {
  Build();
  list.ChooserOptions = kDefaultChooserOptions;
  // Only the low byte is taken, and it is added to the bits already set: 0x0008 | 0x10 = 0x0018.
  list.SetChooserOptions(0xFF10);
  EXPECT_EQ(list.ChooserOptions, 0x0018);
  list.SetSearchMask("c:\\art\\*.ans", 0x3F);
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\*.ANS");
  EXPECT_EQ(list.SearchAttr, 0x3F);
  // The new mask adds the bits 0x7E00 and leaves the options 0x0018 as they were.
  EXPECT_EQ(list.ChooserOptions, 0x7E18);
  // A mask of 100 characters is cut to the 79 that Mask keeps.
  list.SetSearchMask(std::string(100, 'a'), 0);
  EXPECT_EQ(list.Mask.size(), 79u);
}

}  // namespace
}  // namespace chooser
