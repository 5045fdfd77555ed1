// SPDX-License-Identifier: MIT
// The entry list on temporary trees as drive C:: what a read lists and in which order, case
// folding, the full buffer, the buffer's division, entry names and paths, moving between
// directories and the header text. The formats and the sort have files of their own.
#include "chooser/entry_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "chooser/chooser_errors.h"
#include "chooser/entry_formats.h"
#include "chooser/entry_sort.h"
#include "tests/support/entry_list_fixture.h"

namespace chooser {
namespace {

using testing::EntryListTest;
using testing::MakeEntry;
using testing::PackDosTime;
using testing::Reported;

// ---- what a read lists

TEST_F(EntryListTest, ReadListsSubdirectoriesFirstThenMatchingFiles) {
  tree.Directory("art");
  tree.Directory("art/sub");
  tree.Directory("docs");
  tree.File("pic.ans", "p");
  tree.File("readme.txt", "r");
  tree.File("art/one.ans", "1");
  tree.File("art/two.txt", "2");
  tree.File(".hidden.ans", "h");
  struct Case {
    std::string_view mask;
    uint8_t attr;
    std::vector<std::string> dirs;  // in any order, before every file
    std::vector<std::string> files;
  } cases[] = {
      // The root: no "..", never "." nor the volume label, hidden files with 0x3F.
      {"*.*", 0x3F, {"art", "docs"}, {"hidden~1.ans", "pic.ans", "readme.txt"}},
      {"C:\\*.*", 0x3F, {"art", "docs"}, {"hidden~1.ans", "pic.ans", "readme.txt"}},
      // A pattern filters the files only.
      {"*.ANS", 0x3F, {"art", "docs"}, {"hidden~1.ans", "pic.ans"}},
      {"*.ans", 0x3F, {"art", "docs"}, {"hidden~1.ans", "pic.ans"}},
      {"*.XYZ", 0x3F, {"art", "docs"}, {}},
      // Without the hidden bit hidden files stay out; without the directory bit, directories.
      {"*.*", 0x30, {"art", "docs"}, {"pic.ans", "readme.txt"}},
      {"*.*", 0x2F, {}, {"hidden~1.ans", "pic.ans", "readme.txt"}},
      // A subdirectory: exactly one "..", whatever DOS returned.
      {"C:\\ART\\*.*", 0x3F, {"..", "sub"}, {"one.ans", "two.txt"}},
      {"C:\\ART\\*.ANS", 0x3F, {"..", "sub"}, {"one.ans"}},
      {"C:\\ART", 0x3F, {"..", "sub"}, {"one.ans", "two.txt"}},  // a directory named whole
      {"C:\\ART\\SUB\\*.*", 0x3F, {".."}, {}},
  };
  for (const Case& c : cases) {
    list.ReleaseBuffer();
    std::vector<std::string> names = Read(c.mask, c.attr);
    const size_t dirCount = std::min(names.size(), c.dirs.size());
    std::vector<std::string> dirs(names.begin(), names.begin() + static_cast<long>(dirCount));
    std::vector<std::string> files(names.begin() + static_cast<long>(dirCount), names.end());
    EXPECT_EQ(Sorted(dirs), Sorted(c.dirs)) << c.mask << " " << int{c.attr};
    EXPECT_EQ(Sorted(files), Sorted(c.files)) << c.mask << " " << int{c.attr};
    for (uint16_t n = 1; n <= list.EntryCount; ++n)
      EXPECT_EQ(list.Entry(n).IsDirectory(), n <= dirCount) << c.mask << " " << names[n - 1];
    EXPECT_TRUE(reported.empty()) << c.mask;
  }
}

TEST_F(EntryListTest, ReadNormalisesTheMaskIntoDirPathAndPattern) {
  tree.Directory("art");
  tree.File("art/one.ans", "1");
  Read("c:\\art\\..\\art\\*.ans", 0x3F);
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\ART\\");
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\*.ANS");
  EXPECT_FALSE(list.Has(kReadPending));
  // The empty mask is every file of the current directory.
  ASSERT_TRUE(machine.Dos().ChangeDirectory("C:\\ART").Ok());
  Read("", 0x3F);
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\*.*");
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"..", "one.ans"}));
}

TEST_F(EntryListTest, EntriesKeepTheFindRecordsAttributeSizeAndTime) {
  tree.Directory("art");
  tree.File("pic.ans", std::string(1234, 'x'));
  tree.SetTime("pic.ans", 1700000000);
  Read("*.*", 0x3F);
  auto listed = platform::testing::ListAll(machine.Dos(), "C:\\PIC.ANS", 0x3F);
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_EQ(list.EntryCount, 2);
  const DirEntry& file = list.Entry(2);
  EXPECT_EQ(std::string_view(file.Name), "pic.ans");
  EXPECT_EQ(file.Attr, 0x20);
  // Packed fields are read as copies: the checks take references, which would be misaligned.
  EXPECT_EQ(uint32_t{file.Size}, 1234u);
  EXPECT_EQ(file.DosTime(), listed[0].time);
  EXPECT_EQ(file.DosDate(), listed[0].date);
  EXPECT_NE(uint32_t{file.Time}, 0u);
  EXPECT_EQ(list.Entry(1).Attr, 0x10);
}

TEST_F(EntryListTest, NamesAreFoldedByTheOptions) {
  tree.Directory("Art");
  tree.File("Pic.ans", "p");
  struct Case {
    uint16_t options;
    std::string dir, file;
  } cases[] = {
      {0x00, "art", "pic.ans"},
      {0x01, "ART", "pic.ans"},
      {0x02, "art", "PIC.ANS"},
      {0x03, "ART", "PIC.ANS"},
  };
  for (const Case& c : cases) {
    list.ReleaseBuffer();
    EXPECT_EQ(Read("*.*", 0x3F, c.options), (std::vector<std::string>{c.dir, c.file})) << c.options;
  }
}

TEST_F(EntryListTest, ParentEntryIsMadeUpWhenDosGivesNone) {
  tree.Directory("art");
  Build();
  list.SetSearchMask("C:\\ART\\*.*", 0x3F);
  // A rejection that also drops the ".." DOS gives (the one with a time): the list still
  // gets exactly one, made up without time or size.
  list.RejectProc = [](EntryList& l, const DirEntry& e) {
    return RejectDotAndLabel(l, e) || (e.Name == std::string_view("..") && e.Time != 0);
  };
  list.ReadDirectory();
  ASSERT_EQ(Names(), (std::vector<std::string>{".."}));
  EXPECT_EQ(list.Entry(1).Attr, 0x10);
  EXPECT_EQ(uint32_t{list.Entry(1).Time}, 0u);
  EXPECT_EQ(uint32_t{list.Entry(1).Size}, 0u);
  // In the root there is none.
  list.SetSearchMask("C:\\*.*", 0x3F);
  list.ReadDirectory();
  EXPECT_EQ(Names(), (std::vector<std::string>{"art"}));
}

TEST_F(EntryListTest, FullBufferStopsEachPassWithTooManyFiles) {
  // 407 bytes hold 10 entries of the name-only format: 407 div 37 = 11, less one.
  for (int i = 0; i < 12; ++i)
    tree.Directory(std::string("d").append(std::to_string(i)));
  for (int i = 0; i < 5; ++i)
    tree.File(std::string("f").append(std::to_string(i)), "x");
  tree.Directory("d0/inner");
  Build(407);
  ASSERT_EQ(list.MaxEntries, 10);
  const Reported tooMany{kErrTooManyFiles, "Too many files"};
  struct Case {
    std::string_view mask;
    uint8_t attr;
    size_t reports;  // one for each pass that meets the full buffer
  } cases[] = {
      {"C:\\*.*", 0x3F, 2},  // the subdirectories and the files
      {"C:\\*.*", 0x2F, 0},  // 5 files fit
      {"C:\\F*.*", 0x3F, 2},
      {"C:\\X*.*", 0x3F, 1},  // no file to meet the full buffer
  };
  for (const Case& c : cases) {
    reported.clear();
    list.SetSearchMask(c.mask, c.attr);
    list.ReadDirectory();
    EXPECT_EQ(list.EntryCount, c.reports > 0 ? 10 : 5) << c.mask;
    EXPECT_EQ(reported, std::vector<Reported>(c.reports, tooMany)) << c.mask;
  }
  // The entries read before the buffer filled are kept, directories first.
  for (uint16_t n = 1; n <= list.EntryCount; ++n)
    EXPECT_TRUE(list.Entry(n).IsDirectory());
}

TEST_F(EntryListTest, EmptyListReportsTheLastFindsError) {
  struct Case {
    uint16_t dosError;
    uint16_t code;
    std::string_view message;
  } table[] = {
      {2, 20002, "File not found"},
      {3, 20003, "Path not found"},
      {15, 20015, "Invalid drive"},
      {18, 20018, "No matching files"},
      {152, 20152, "Drive not ready"},
      {5, 20005, ""},
      {0, 20000, ""},
      {200, 20200, ""},  // not "Too many files", whose code it happens to be
  };
  for (const auto& c : table) {
    const ChooserMessage m = EmptyListError(c.dosError);
    EXPECT_EQ(m.code, c.code) << c.dosError;
    EXPECT_EQ(m.text, c.message) << c.dosError;
  }

  // An empty root (only its volume label) finds no more files; a directory that is not there
  // is not found; another drive is invalid.
  // An empty root (only its volume label) finds no more files; without the directory bit a
  // directory that is not there is not found; another drive is invalid.
  struct Read {
    std::string_view mask;
    uint8_t attr;
    Reported expected;
  } reads[] = {
      {"C:\\*.*", 0x3F, {20018, "No matching files"}},
      {"C:\\GONE\\*.*", 0x2F, {20003, "Path not found"}},
      {"D:\\*.*", 0x3F, {20015, "Invalid drive"}},
  };
  Build();
  for (const auto& r : reads) {
    reported.clear();
    list.SetSearchMask(r.mask, r.attr);
    list.ReadDirectory();
    EXPECT_EQ(list.EntryCount, 0) << r.mask;
    list.ReportEmpty();
    EXPECT_EQ(reported, std::vector<Reported>{r.expected}) << r.mask;
  }
  // Entries held: nothing is reported.
  tree.File("one", "1");
  reported.clear();
  list.SetSearchMask("C:\\*.*", 0x3F);
  list.ReadDirectory();
  list.ReportEmpty();
  EXPECT_TRUE(reported.empty());
}

TEST_F(EntryListTest, UnreadableDirectoryListsOnlyItsParentAndAnUnreadableRootNothing) {
  tree.Directory("locked", 0000);
  const std::string root = tree.Root();
  const std::string answer = platform::testing::RunUnprivileged([root] {
    struct Owner : EntryListOwner {
      void ReportErrorText(uint16_t code, std::string_view message) override {
        text += std::to_string(code) + " \"" + std::string(message) + "\" ";
      }
      bool RejectEntry(const DirEntry& e) override { return list->RejectProc(*list, e); }
      void FormatEntry(const DirEntry& e, uint8_t& k, screen::String255& t) override {
        list->FormatProc(*list, e, k, t);
      }
      uint8_t FillChar() override { return ' '; }
      EntryList* list = nullptr;
      std::string text;
    } owner;
    for (const std::string& driveRoot : {root, root + "/locked"}) {
      platform::testing::DosMachine m(driveRoot);
      screen::Screen s(m.machine);
      EntryList entries(s, owner);
      owner.list = &entries;
      entries.InitState(kLargestBuffer);
      if (!entries.AllocateBuffer()) return std::string("no buffer");
      const bool lockedRoot = driveRoot != root;
      entries.SetSearchMask(lockedRoot ? "C:\\*.*" : "C:\\LOCKED\\*.*", 0x3F);
      entries.ReadDirectory();
      entries.ReportEmpty();
      owner.text += std::to_string(entries.EntryCount);
      if (entries.EntryCount > 0) owner.text += std::string(entries.Entry(1).Name);
      if (lockedRoot) {
        platform::FindRecord record;
        owner.text += " dos " + std::to_string(m.Dos().FindFirst("C:\\*.*", 0x3F, record).error);
      }
      owner.text += "; ";
      entries.ReleaseBuffer();
    }
    return owner.text;
  });
  // A subdirectory that cannot be read still has its "..", the way back; a root that cannot
  // be read is empty and reports what DOS answers for it: access denied (5), which has no
  // message of its own.
  EXPECT_EQ(answer, "1..; 20005 \"\" 0 dos 5; ");
}

// ---- the buffer and its division

TEST(EntryBufferDivision, MaxEntriesLeavesOneEntryOfRoom) {
  struct Case {
    uint16_t bytes;
    uint8_t textWidth;
    uint16_t maxEntries;
  } cases[] = {
      {65521, 38, 1055}, {65521, 13, 1769}, {407, 13, 10}, {406, 13, 9},     {74, 13, 1},
      {62, 38, 0},       {61, 38, 0},       {0, 13, 0},    {65535, 0, 2729},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryList::MaxEntriesFor(c.bytes, c.textWidth), c.maxEntries)
        << c.bytes << " " << int{c.textWidth};
}

TEST_F(EntryListTest, ConstructionStateCapsTheAllowance) {
  struct Case {
    uint32_t allowance;
    uint16_t bytes;
  } cases[] = {{0, 0}, {1000, 1000}, {65521, 65521}, {65522, 65521}, {0x7FFFFFFF, 65521}};
  for (const Case& c : cases) {
    list.InitState(c.allowance);
    EXPECT_EQ(list.BufferBytes, c.bytes) << c.allowance;
  }
  list.InitState(0);
  EXPECT_FALSE(list.AllocateBuffer());
  EXPECT_EQ(list.EntryBuffer, nullptr);
  list.InitState(1000);
  EXPECT_EQ(list.ChooserOptions, 0x0008);
  EXPECT_EQ(list.HeaderIndex, 0xFF);
  EXPECT_EQ(list.SortProc, &NoSort);
  EXPECT_EQ(list.RejectProc, &RejectDotAndLabel);
  EXPECT_EQ(list.TextWidth, 13);
  EXPECT_EQ(list.MinEntries, 10);
  EXPECT_EQ(std::string_view(list.DrivePrefix), "[");
  EXPECT_EQ(std::string_view(list.DriveSuffix), ":]");
}

TEST_F(EntryListTest, AllocationBeyondTheHeapFails) {
  machine.Heap().SetBudget(machine.Heap().UsedBytes() + 1000);
  list.InitState(5000);
  EXPECT_FALSE(list.AllocateBuffer());
  EXPECT_EQ(list.EntryBuffer, nullptr);
  list.InitState(800);
  ASSERT_TRUE(list.AllocateBuffer());
  list.ReleaseBuffer();
  EXPECT_EQ(machine.Heap().LiveBlocks(), 0u);
}

TEST_F(EntryListTest, SetEntryFormatDividesTheBufferForItsWidth) {
  Build();
  reported.clear();
  list.ChooserOptions = 0;
  list.SetEntryFormat("<dir>", "Mm/dd/yy", "Hh:mmt");
  EXPECT_EQ(list.TextWidth, 38);
  EXPECT_EQ(list.MaxEntries, 1055);
  EXPECT_EQ(std::string_view(list.DirMarker), "    <dir>");
  EXPECT_EQ(list.ItemTexts, list.EntryBuffer + 1055 * 22);
  EXPECT_EQ(list.ChooserOptions, kTextsPending | kFitPending);
  EXPECT_TRUE(reported.empty());

  struct Case {
    std::string_view marker, date, time;
    uint8_t width;
    std::string_view storedMarker, storedDate;
  } cases[] = {
      {"<dir>", "", "", 22, "    <dir>", ""},
      {"<dir>", "Mm/dd/yy", "", 31, "    <dir>", "Mm/dd/yy"},
      {"<DIRECTORY>", "", "Hh:mm", 28, "<DIRECTOR", ""},
      {"", "", "", 22, "         ", ""},
      // A picture beyond 13 characters is stored cut while the width counts it whole.
      {"d", "dd mmmm yyyy yy", "", 38, "        d", "dd mmmm yyyy "},
  };
  for (const Case& c : cases) {
    list.SetEntryFormat(c.marker, c.date, c.time);
    EXPECT_EQ(list.TextWidth, c.width) << c.marker;
    EXPECT_EQ(std::string_view(list.DirMarker), c.storedMarker);
    EXPECT_EQ(std::string_view(list.DatePicture), c.storedDate);
  }
  // The name-only format again.
  list.InstallNameOnlyFormat();
  EXPECT_EQ(list.TextWidth, 13);
  EXPECT_EQ(list.MaxEntries, 1769);
  EXPECT_EQ(list.ItemTexts, list.EntryBuffer + 1769 * 22);
}

TEST_F(EntryListTest, FormatTooWideForTheBufferReports8501AndKeepsTheSlotsInside) {
  // 400 bytes: 9 name-only entries; the full format of 38 would hold 400 div 62 - 1 = 5.
  Build(400);
  ASSERT_EQ(list.MaxEntries, 9);
  reported.clear();
  list.SetEntryFormat("<dir>", "Mm/dd/yy", "Hh:mmt");
  EXPECT_EQ(reported, (std::vector<Reported>{{kErrFormatTooWide, ""}}));
  EXPECT_EQ(list.MaxEntries, 5);
  // Every slot lies inside the buffer even so, and texts are built again.
  EXPECT_EQ(list.ItemTexts, list.EntryBuffer + 5 * 22);
  EXPECT_LE(list.ItemTexts + 5 * (38 + 2), list.EntryBuffer + list.BufferBytes);
  EXPECT_TRUE(list.Has(kTextsPending));
  list.EntryCount = 5;
  for (uint16_t n = 1; n <= 5; ++n)
    list.Entry(n) = MakeEntry(0x20, "longname.ans", 4000000000u, PackDosTime(1999, 9, 9, 9, 9, 9));
  list.RebuildTexts();
  EXPECT_EQ(list.SlotText(5).size(), 38u);
}

// ---- highlight, names and paths

TEST_F(EntryListTest, FirstHighlightPassesDirectoriesLabelsAndDrives) {
  Build();
  struct Case {
    std::vector<uint8_t> attrs;
    uint16_t options;
    uint16_t first;
  } cases[] = {
      {{0xF0, 0x10, 0x10, 0x20, 0x20}, 0x08, 4},
      {{0x10, 0x08, 0x02, 0x20}, 0x08, 3},  // a hidden file is a file
      {{0x10, 0x10}, 0x08, 1},
      {{}, 0x08, 1},
      {{0x10, 0x20}, 0x00, 1},
  };
  for (const Case& c : cases) {
    list.ChooserOptions = c.options;
    list.EntryCount = static_cast<uint16_t>(c.attrs.size());
    for (uint16_t n = 1; n <= list.EntryCount; ++n)
      list.Entry(n) = MakeEntry(c.attrs[n - 1u], "x", 0, 0);
    EXPECT_EQ(list.FirstHighlight(), c.first);
  }
}

TEST_F(EntryListTest, EntryNamesAndPathsAreUpperCase) {
  tree.Directory("art");
  tree.File("art/pic.ans", "p");
  Read("C:\\ART\\*.*", 0x3F);
  SortByName(list);
  ASSERT_EQ(Names(), (std::vector<std::string>{"..", "pic.ans"}));
  EXPECT_EQ(std::string_view(list.EntryName(2)), "PIC.ANS");
  EXPECT_EQ(std::string_view(list.EntryPath(2)), "C:\\ART\\PIC.ANS");
  EXPECT_EQ(std::string_view(list.EntryPath(1)), "C:\\ART\\..");
  EXPECT_EQ(std::string_view(list.EntryName(0)), "");
  EXPECT_EQ(std::string_view(list.EntryName(3)), "");
  EXPECT_EQ(std::string_view(list.EntryPath(3)), "");
  list.ChosenIndex = 2;
  EXPECT_EQ(std::string_view(list.SelectedPath()), "C:\\ART\\PIC.ANS");
  list.ChosenIndex = 3;
  EXPECT_EQ(std::string_view(list.SelectedPath()), "");
  list.ChosenIndex = 0;
  EXPECT_EQ(std::string_view(list.SelectedPath()), "");
  // A drive item's path is its letter while drive items are on.
  list.Entry(1) = MakeEntry(0xF0, "A", 0, 0);
  EXPECT_EQ(std::string_view(list.EntryPath(1)), "C:\\ART\\A");
  list.SetChooserOptions(kListDrives);
  EXPECT_EQ(std::string_view(list.EntryPath(1)), "A");
  list.ReleaseBuffer();
  EXPECT_EQ(std::string_view(list.EntryName(1)), "");
}

TEST_F(EntryListTest, DriveItemsForEveryOtherDriveThatExists) {
  Build();
  list.SetChooserOptions(kListDrives);
  // In C: there is no other drive on this machine.
  list.DirPath = "C:\\";
  list.AddDriveItems();
  EXPECT_EQ(list.EntryCount, 0);
  // Seen from another drive, C: is offered, unless excluded.
  list.DirPath = "A:\\";
  list.AddDriveItems();
  ASSERT_EQ(Names(), (std::vector<std::string>{"C"}));
  EXPECT_TRUE(list.Entry(1).IsDriveItem());
  EXPECT_EQ(uint32_t{list.Entry(1).Time}, 0u);
  list.EntryCount = 0;
  list.ExcludedDrives.set(2);
  list.AddDriveItems();
  EXPECT_EQ(list.EntryCount, 0);
  // A read with drive items on in C: lists none.
  tree.File("x", "x");
  EXPECT_EQ(Read("C:\\*.*", 0x3F), (std::vector<std::string>{"x"}));
  EXPECT_EQ(CurrentDriveLetter(machine), 'C');
}

// ---- moving between directories

TEST_F(EntryListTest, EnteringDirectoriesKeepsThePattern) {
  tree.Directory("art");
  tree.Directory("art/sub");
  tree.File("top.ans", "t");
  tree.File("art/pic.ans", "p");
  tree.File("art/pic.txt", "p");
  Read("C:\\*.ANS", 0x3F);
  list.ChooserOptions = 0;
  list.EnterDirectory("art");
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\ART\\");
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\*.ANS");
  EXPECT_EQ(list.ChooserOptions, kEverythingPending);
  list.ReadDirectory();
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"..", "pic.ans", "sub"}));
  list.EnterDirectory("..");
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\ART\\..\\");
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\..\\*.ANS");
  list.ReadDirectory();
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\");
  EXPECT_EQ(std::string_view(list.Mask), "C:\\*.ANS");
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"art", "top.ans"}));
  // The DOS current directory was never moved.
  EXPECT_EQ(machine.Dos().CurrentDirectory(0).value, "");
}

TEST_F(EntryListTest, ParentOfTheDeepestDirectoryIsReached) {
  // Directories as deep as DOS allows: "C:" and 64 characters, so DirPath is 67 long with its
  // backslash and ".." does not fit after it.
  const std::string parent = tree.Chain("", "ABCDEFGH", 6);
  tree.Directory(parent + "/abcde.fgh");
  tree.File(parent + "/abcde.fgh/pic.ans", "p");
  std::string parentDos = "C:";
  for (int i = 0; i < 6; ++i)
    parentDos += "\\ABCDEFGH";
  parentDos += "\\";
  Read(parentDos + "ABCDE.FGH\\*.*", 0x3F);
  ASSERT_EQ(std::string_view(list.DirPath), parentDos + "ABCDE.FGH\\");
  ASSERT_EQ(list.DirPath.size(), 67u);
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"..", "pic.ans"}));
  list.EnterDirectory("..");
  EXPECT_EQ(std::string_view(list.DirPath), parentDos);
  list.ReadDirectory();
  EXPECT_EQ(std::string_view(list.DirPath), parentDos);
  EXPECT_EQ(std::string_view(list.Mask), parentDos + "*.*");
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"..", "abcde.fgh"}));
  // And back down in the ordinary way.
  list.EnterDirectory("abcde.fgh");
  list.ReadDirectory();
  EXPECT_EQ(list.DirPath.size(), 67u);
  EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"..", "pic.ans"}));
}

TEST_F(EntryListTest, VanishedDirectoryListsOnlyTheWayBack) {
  tree.Directory("gone");
  tree.File("top.ans", "t");
  Read("C:\\*.*", 0x3F);
  list.EnterDirectory("gone");
  ASSERT_EQ(::rmdir(tree.Path("gone").c_str()), 0);
  reported.clear();
  list.ReadDirectory();
  // The path as written; nothing found in it but the made-up "..", so nothing is reported.
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\GONE\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{".."}));
  EXPECT_EQ(list.LastFindError, platform::dos_error::kPathNotFound);
  list.ReportEmpty();
  EXPECT_TRUE(reported.empty());
  // Which leads back to the parent.
  list.EnterDirectory("..");
  list.ReadDirectory();
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\");
  EXPECT_EQ(Names(), (std::vector<std::string>{"top.ans"}));
}

TEST_F(EntryListTest, EnteringADriveTakesItsCurrentDirectory) {
  tree.Directory("art");
  ASSERT_TRUE(machine.Dos().ChangeDirectory("C:\\ART").Ok());
  Read("C:\\*.ANS", 0x3F);
  list.EnterDrive('C');
  EXPECT_EQ(std::string_view(list.DirPath), "C:\\ART\\");
  EXPECT_EQ(std::string_view(list.Mask), "C:\\ART\\*.ANS");
  list.EnterDrive('A');
  EXPECT_EQ(std::string_view(list.Mask), "A:*.ANS");
  list.ReadDirectory();
  reported.clear();
  list.ReportEmpty();
  EXPECT_EQ(reported, (std::vector<Reported>{{20015, "Invalid drive"}}));
}

TEST_F(EntryListTest, ReadingSortingAndFormattingTakeNothingFromTheHeap) {
  for (int i = 0; i < 40; ++i)
    tree.File(std::string("f").append(std::to_string(i)) + ".ans", "x");
  tree.Directory("sub");
  Build();
  const uint32_t used = machine.Heap().UsedBytes();
  const size_t blocks = machine.Heap().LiveBlocks();
  Read("C:\\*.*", 0x3F);
  SortByName(list);
  list.SetEntryFormat("<dir>", "Mm/dd/yy", "Hh:mmt");
  list.RebuildTexts();
  list.EnterDirectory("sub");
  list.ReadDirectory();
  EXPECT_EQ(machine.Heap().UsedBytes(), used);
  EXPECT_EQ(machine.Heap().LiveBlocks(), blocks);
}

// ---- the header text

TEST_F(EntryListTest, HeaderTextShortensLongMasksFromTheMiddle) {
  Build();
  struct Case {
    std::string_view mask;
    bool wholeMask;
    uint8_t pad, width;
    std::string_view text;
  } cases[] = {
      {"C:\\ART\\*.*", true, 1, 30, " C:\\ART\\*.* "},
      {"C:\\ART\\*.*", false, 1, 30, " *.* "},
      {"C:\\ART\\*.*", true, 0, 30, "C:\\ART\\*.*"},
      // 28 characters fit whole; 29 lose their middle.
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABC\\*.*", true, 1, 30, " C:\\ABCDEFGH\\ABCDEFGH\\ABC\\*.* "},
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCD\\*.*", true, 1, 30, " C:...DEFGH\\ABCDEFGH\\ABCD\\*.* "},
      {"C:\\ART\\ANSI\\COLLECTION\\1994\\*.*", true, 1, 30, " C:...NSI\\COLLECTION\\1994\\*.* "},
      // The text is never narrower than 6: the drive, the dots and one character.
      {"C:\\ART\\*.*", true, 2, 8, "  C:...*  "},
      {"C:\\ART\\*.*", true, 200, 10, ""},
  };
  for (const Case& c : cases) {
    list.SetHeaderLayout(c.wholeMask, c.pad, c.width);
    list.Mask = c.mask;
    if (c.pad == 200) {
      EXPECT_EQ(list.HeaderTextWidth, 6);
      EXPECT_EQ(list.HeaderText().size(), 255u);  // 200 + 6 + 200, cut
      continue;
    }
    EXPECT_EQ(std::string_view(list.HeaderText()), c.text) << c.mask;
    EXPECT_EQ(list.Has(kWholeMaskHeader), c.wholeMask);
  }
}

}  // namespace
}  // namespace chooser
