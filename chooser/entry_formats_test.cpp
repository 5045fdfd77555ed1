// SPDX-License-Identifier: MIT
// The entry list's formats: the system's full format line by line, the fill character of the
// window, the name-only format, and slots outside the buffer.
#include "chooser/entry_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/entry_list_fixture.h"

namespace chooser {
namespace {

using testing::EntryListTest;
using testing::MakeEntry;
using testing::PackDosTime;

// ---- formats

TEST_F(EntryListTest, FullFormatLinesReadAsTheListShowsThem) {
  Build();
  list.SetEntryFormat("<dir>", "Mm/dd/yy", "Hh:mmt");
  const uint32_t jan5 = PackDosTime(1994, 1, 5, 21, 7, 0);
  struct Case {
    DirEntry entry;
    std::string line;
    uint8_t kind;
  } cases[] = {
      {MakeEntry(0x20, "picture.ans", 12345, jan5), "picture.ans      12345  1/05/94  9:07p", 0},
      {MakeEntry(0x10, "art", 0, PackDosTime(1993, 12, 3, 10, 30, 0)),
       "art              <dir> 12/03/93 10:30a", 1},
      {MakeEntry(0x10, "..", 0, 0), "..               <dir>", 1},
      {MakeEntry(0xF0, "A", 0, 0), "[A:]         ", 1},
      // Sizes: nine digits fill the column; ten push the rest right and lose the last
      // character; sizes of 2 GiB and more are the unsigned numbers they are.
      {MakeEntry(0x20, "big", 999999999, jan5), "big          999999999  1/05/94  9:07p", 0},
      {MakeEntry(0x20, "bigger", 1000000000, jan5), "bigger       1000000000  1/05/94  9:07", 0},
      {MakeEntry(0x20, "huge", 2147483648u, jan5), "huge         2147483648  1/05/94  9:07", 0},
      {MakeEntry(0x20, "largest", 4294967295u, jan5), "largest      4294967295  1/05/94  9:07", 0},
      {MakeEntry(0x20, "empty", 0, jan5), "empty                0  1/05/94  9:07p", 0},
      // A file made up without a time shows no date or time.
      {MakeEntry(0x20, "undated", 7, 0), "undated              7", 0},
      // Leading blanks and zeros by the picture letters; noon and midnight.
      {MakeEntry(0x20, "a", 1, PackDosTime(2009, 10, 31, 0, 5, 0)),
       "a                    1 10/31/09 12:05a", 0},
      {MakeEntry(0x20, "b", 1, PackDosTime(2000, 2, 29, 12, 0, 58)),
       "b                    1  2/29/00 12:00p", 0},
      // A date DOS cannot mean (month 0, 30 February) shows only the separators.
      {MakeEntry(0x20, "c", 1, PackDosTime(1990, 0, 1, 1, 1, 0)),
       "c                    1   /  /    1:01a", 0},
      {MakeEntry(0x20, "d", 1, PackDosTime(1990, 2, 30, 23, 59, 58)),
       "d                    1   /  /   11:59p", 0},
      // Hidden and system files look like any file.
      {MakeEntry(0x27, "sys.com", 10, jan5), "sys.com             10  1/05/94  9:07p", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullLine(c.entry), c.line) << c.entry.Name;
    EXPECT_EQ(list.SlotKind(1), c.kind) << c.entry.Name;
  }
}

TEST_F(EntryListTest, FormatsPadWithTheWindowsFillCharacter) {
  fill = '.';
  Build();
  list.SetEntryFormat("<dir>", "Mm/dd/yy", "");
  EXPECT_EQ(std::string_view(list.DirMarker), "....<dir>");
  EXPECT_EQ(FullLine(MakeEntry(0x20, "pic", 5, PackDosTime(1994, 1, 5, 21, 7, 0))),
            "pic" + std::string(18, '.') + "5. 1/05/94");
  EXPECT_EQ(FullLine(MakeEntry(0x10, "..", 0, 0)), std::string(17, '.') + "<dir>");
}

TEST_F(EntryListTest, NameOnlyFormat) {
  Build();
  struct Case {
    DirEntry entry;
    std::string_view text;
    uint8_t kind;
  } cases[] = {
      {MakeEntry(0x20, "picture.ans", 10, 1), "picture.ans", 0},
      {MakeEntry(0x10, "art", 0, 1), "art\\", 1},
      {MakeEntry(0x10, "..", 0, 0), "..\\", 1},
      {MakeEntry(0x10, "longname.ext", 0, 1), "longname.ext\\", 1},
      {MakeEntry(0xF0, "A", 0, 0), "[A:]", 1},
      {MakeEntry(0x21, "ro.txt", 0, 1), "ro.txt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullLine(c.entry), c.text);
    EXPECT_EQ(list.SlotKind(1), c.kind) << c.text;
  }
  // A longer drive bracket is cut at the width.
  list.DrivePrefix = "drive";
  list.DriveSuffix = ":::::";
  EXPECT_EQ(FullLine(MakeEntry(0xF0, "Z", 0, 0)), "driveZ:::::");
  list.DrivePrefix = "<<<<<";
  list.DriveSuffix = ">>>>>";
  EXPECT_EQ(FullLine(MakeEntry(0xF0, "Z", 0, 0)), "<<<<<Z>>>>>");
}

TEST_F(EntryListTest, SlotsOutsideTheBufferAreEmpty) {
  Build(407);
  list.EntryCount = 1;
  list.Entry(1) = MakeEntry(0x10, "art", 0, 0);
  list.RebuildTexts();
  EXPECT_EQ(list.SlotText(1), "art\\");
  EXPECT_EQ(list.SlotKind(1), 1);
  EXPECT_EQ(list.SlotText(0), "");
  EXPECT_EQ(list.SlotText(11), "");
  EXPECT_EQ(list.SlotKind(11), 0);
  list.ReleaseBuffer();
  EXPECT_EQ(list.SlotText(1), "");
}

}  // namespace
}  // namespace chooser
