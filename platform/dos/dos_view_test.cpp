// SPDX-License-Identifier: MIT
// What the emulated DOS file services show of a temporary host tree with every kind of host
// entry: names and aliases, the host's order, dates and sizes clamped to DOS's ranges, dot
// entries, directories too deep for DOS, and that no service ever changes anything on disk.
#include "platform/dos/dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"
#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::ByName;
using testing::DosMachine;
using testing::ListAll;
using testing::LocalSeconds;
using testing::NamesOf;
using testing::ReadWhole;
using testing::TempTree;

// A DOS date holds the years since 1980 from bit 9 up, the month from bit 5 and the day in the low
// five bits. 1980 itself adds nothing.
constexpr uint16_t kEarliestDate = 1 << 5 | 1;  // 1 January 1980
// 31 December 2107: seven bits of years reach 127, and 1980 + 127 = 2107.
constexpr uint16_t kLatestDate = 127 << 9 | 12 << 5 | 31;
// 23:59:58: hours from bit 11, minutes from bit 5, and seconds in steps of two, so 29 stands for
// 58.
constexpr uint16_t kLatestTime = 23 << 11 | 59 << 5 | 29;

// A tree with every kind of name and entry the host can have.
class DosViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("Picture.ANS", "picture");
    tree.File("very long name.ans", "very long name");
    tree.File("verylongname.ans", "verylongname");
    tree.File("archive.tar.gz", "archive");
    tree.File(".hidden", "hidden");
    tree.File("a+b.txt", "a+b");
    // The two bytes after "caf" are one accented letter in UTF-8. Its alias drops them and becomes
    // CAF~1.ANS.
    tree.File("caf\xc3\xa9.ans", "cafe");
    // These two differ only in case, so the host's file system must tell cases apart. Both would
    // be README in DOS, and one has to take an alias.
    tree.File("readme", "lower readme");
    tree.File("README", "upper readme");
    tree.File("new\nline", "newline");
    tree.File("esc\x1b[2J.ans", "escape");
    tree.File("bad\xff\xfe.txt", "not utf-8");
    // 251 letters and ".ans" make 255 bytes, the longest file name Linux allows.
    tree.File(std::string(251, 'x') + ".ans", "long 255");
    tree.File("noext", "noext");
    tree.File("exact.txt", "exact");
    // The time is set after the file is written, because writing would renew it.
    tree.SetTime("exact.txt", LocalSeconds(2001, 2, 3, 4, 5, 6));
    tree.File("old.txt", "old");
    // 1970 lies before the first DOS year, and 2200 below lies after the last, 2107.
    tree.SetTime("old.txt", LocalSeconds(1970, 6, 1, 12, 0, 0));
    tree.File("future.txt", "future");
    tree.SetTime("future.txt", LocalSeconds(2200, 6, 1, 12, 0, 0));
    tree.Directory("sub");
    tree.File("sub/inner.txt", "inner");
    tree.Directory(".config");
    tree.Link("sub", "linkdir");
    tree.Link("Picture.ANS", "linkfile");
    tree.Link("nowhere", "dangling");
    // A link to itself can never be resolved, so it has to be treated like the dangling one.
    tree.Link("loop", "loop");
    tree.Fifo("fifo");
    tree.Socket("socket");
  }

  TempTree tree;
};

TEST_F(DosViewTest, RootShowsEveryDirectoryAndRegularFileThroughItsDosName) {
  DosMachine m(tree.Root());
  uint16_t error = 0;
  auto listed = ListAll(m.Dos(), "C:\\*.*", 0x3F, &error);
  // A listing that went through to its end finishes with this error; any other would mean that it
  // broke off.
  EXPECT_EQ(error, dos_error::kNoMoreFiles);
  ASSERT_FALSE(listed.empty());
  // The volume label comes first in the root; there is no "." or "..".
  EXPECT_EQ(listed[0].name, DosFileSystem::kVolumeLabel);
  EXPECT_EQ(listed[0].attributes, dos_attr::kVolumeLabel);

  // Files carry 0x20 and directories 0x10; a host name that begins with a dot adds the hidden bit
  // 0x02. So ".hidden" shows 0x22 and ".config" 0x12.
  struct Expected {
    std::string_view name;
    uint8_t attributes;
    std::string_view contents;  // empty for directories
  } expected[] = {
      {"PICTURE.ANS", 0x20, "picture"},
      {"VERYLO~1.ANS", 0x20, "very long name"},  // " " sorts before "l"
      {"VERYLO~2.ANS", 0x20, "verylongname"},
      {"ARCHIV~1.GZ", 0x20, "archive"},
      {"HIDDEN~1", 0x22, "hidden"},
      {"A_B~1.TXT", 0x20, "a+b"},
      {"CAF~1.ANS", 0x20, "cafe"},
      {"README", 0x20, "upper readme"},  // first in byte order keeps the name
      {"README~1", 0x20, "lower readme"},
      {"NEW_LI~1", 0x20, "newline"},
      {"ESC__2~1.ANS", 0x20, "escape"},
      {"BAD~1.TXT", 0x20, "not utf-8"},
      {"XXXXXX~1.ANS", 0x20, "long 255"},
      {"NOEXT", 0x20, "noext"},
      {"EXACT.TXT", 0x20, "exact"},
      {"OLD.TXT", 0x20, "old"},
      {"FUTURE.TXT", 0x20, "future"},
      {"SUB", 0x10, ""},
      {"CONFIG~1", 0x12, ""},
      {"LINKDIR", 0x10, ""},
      {"LINKFILE", 0x20, "picture"},
  };
  auto byName = ByName(listed);
  // The one more is the volume label: 21 names and the label make 22 entries. With each name
  // looked up below, the equal count proves that nothing else is shown.
  EXPECT_EQ(listed.size(), std::size(expected) + 1);
  for (const auto& e : expected) {
    auto found = byName.find(std::string(e.name));
    ASSERT_NE(found, byName.end()) << e.name;
    EXPECT_EQ(found->second.attributes, e.attributes) << e.name;
    if (!e.contents.empty()) {
      // LINKFILE must show the 7 bytes of "picture", its target's contents, and not the 11 of the
      // path stored in the link.
      EXPECT_EQ(found->second.size, e.contents.size()) << e.name;
      EXPECT_EQ(ReadWhole(m.Dos(), "C:\\" + std::string(e.name)), e.contents) << e.name;
      // Any case reaches the same file.
      std::string lower(e.name);
      // The step through unsigned char is needed because tolower is undefined for negative values
      // other than EOF.
      for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(ReadWhole(m.Dos(), "c:\\" + lower), e.contents) << lower;
    } else {
      EXPECT_EQ(found->second.size, 0u);
    }
  }
  // What the listing leaves out must not open by name either. A plain blocking open of the FIFO
  // for reading would wait for a writer and hang the test.
  for (const char* never : {"FIFO", "SOCKET", "DANGLING", "LOOP"}) {
    EXPECT_EQ(byName.count(never), 0u) << never;
    uint16_t openError = 0;
    ReadWhole(m.Dos(), std::string("C:\\") + never, &openError);
    EXPECT_EQ(openError, dos_error::kFileNotFound) << never;
  }
}

TEST_F(DosViewTest, EntriesComeInTheHostsOrder) {
  DosMachine m(tree.Root());
  // 0x37 is 0x3F without the label's bit 0x08. The label has no entry on the host and would upset
  // the comparison.
  auto listed = ListAll(m.Dos(), "C:\\*.*", 0x37);  // all but the label
  // The host's own order of the names, each seen through the same mapping.
  std::vector<std::string> hostOrder;
  DIR* directory = ::opendir(tree.Root().c_str());
  ASSERT_NE(directory, nullptr);
  std::vector<std::string> hostNames;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") hostNames.push_back(name);
  }
  ::closedir(directory);
  // The map takes all the host names at once, and DosName(i) answers for hostNames[i], so the
  // index ties each alias to its place in the host's order.
  DosNameMap map(hostNames);
  std::set<std::string> shown;
  for (const auto& entry : listed)
    shown.insert(entry.name);
  // The set only decides which names count, which drops the FIFO, the socket and the broken links.
  // The order comes from readdir alone, so a listing in another order still fails.
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (shown.count(map.DosName(i)) != 0) hostOrder.push_back(map.DosName(i));
  }
  EXPECT_EQ(NamesOf(listed), hostOrder);
}

TEST_F(DosViewTest, DatesAreLocalAndClampedSizesAreClamped) {
  DosMachine m(tree.Root());
  auto byName = ByName(ListAll(m.Dos(), "C:\\*.TXT", 0x00));
  // 2001 is year 21, so the word is 21 * 512 + 2 * 32 + 3 = 10819.
  EXPECT_EQ(byName["EXACT.TXT"].date, (2001 - 1980) << 9 | 2 << 5 | 3);
  // The 6 seconds are stored as 3, which gives 4 * 2048 + 5 * 32 + 3 = 8355.
  EXPECT_EQ(byName["EXACT.TXT"].time, 4 << 11 | 5 << 5 | 3);
  EXPECT_EQ(byName["OLD.TXT"].date, kEarliestDate);
  // Clamping replaces the time together with the date: noon in 1970 becomes midnight on the first
  // day, and noon in 2200 becomes the last moment of 2107.
  EXPECT_EQ(byName["OLD.TXT"].time, 0);
  EXPECT_EQ(byName["FUTURE.TXT"].date, kLatestDate);
  EXPECT_EQ(byName["FUTURE.TXT"].time, kLatestTime);
}

TEST(DosView, FilesOfFourGibibytesAndMoreShowTheLargestDosSize) {
  TempTree tree;
  int fd = ::open(tree.Path("big.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // Lengthening the file this way stores no data. The shift is done in 64 bits, as 5 GiB does not
  // fit an int. The answer is kept so that the descriptor is closed before the test may skip.
  bool sparse = ::ftruncate(fd, int64_t{5} << 30) == 0;
  ::close(fd);
  if (!sparse) GTEST_SKIP() << "the file system cannot hold a sparse file of 5 GiB";
  DosMachine m(tree.Root());
  auto listed = ListAll(m.Dos(), "C:\\BIG.BIN", 0);
  ASSERT_EQ(listed.size(), 1u);
  // 5 GiB cut down to 32 bits would show as 1 GiB, so this tells clamping from plain truncation.
  EXPECT_EQ(listed[0].size, 0xFFFFFFFFu);
}

TEST_F(DosViewTest, SubdirectoriesShowDotAndDotDotFirstWithTheDirectoriesDates) {
  // Both times are set after SetUp has made the entries, because adding an entry renews its
  // directory's time.
  tree.SetTime("sub", LocalSeconds(1999, 12, 31, 23, 59, 58));
  tree.SetTime(".", LocalSeconds(2010, 7, 14, 10, 20, 30));
  DosMachine m(tree.Root());
  auto listed = ListAll(m.Dos(), "C:\\SUB\\*.*", 0x3F);
  ASSERT_EQ(NamesOf(listed), (std::vector<std::string>{".", "..", "INNER.TXT"}));
  EXPECT_EQ(listed[0].attributes, 0x10);
  // 1999 is year 19, and the 58 seconds are stored as 29.
  EXPECT_EQ(listed[0].date, 19 << 9 | 12 << 5 | 31);
  EXPECT_EQ(listed[0].time, 23 << 11 | 59 << 5 | 29);
  // The parent of "sub" is the root, so ".." carries the root's date of 2010, year 30.
  EXPECT_EQ(listed[1].attributes, 0x10);
  EXPECT_EQ(listed[1].date, 30 << 9 | 7 << 5 | 14);
  // Through the link the same directory shows the same entries.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\LINKDIR\\*.*", 0x3F)), NamesOf(listed));
}

TEST(DosView, DirectoriesDeeperThanDosAllowsAreNotThere) {
  TempTree tree;
  // "\D1234567" is 9 characters: seven levels make 63, an eighth would make 72.
  std::string deepest = tree.Chain("", "d1234567", 8);
  tree.File(deepest + "/deep.txt", "deep");
  DosMachine m(tree.Root());
  std::string seventh = "C:";
  for (int i = 0; i < 7; ++i)
    seventh += "\\D1234567";
  EXPECT_TRUE(m.Dos().ChangeDirectory(seventh).Ok());
  // The seventh level does hold a directory on the host, yet only the dot entries appear, because
  // its path would be too long.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), seventh + "\\*.*", 0x3F)),
            (std::vector<std::string>{".", ".."}));
  // The error depends on the part the name plays. As a directory to enter or pass through, the
  // eighth level is a path not found; as the last name of a query, it is a file not found in a
  // directory that exists.
  EXPECT_EQ(m.Dos().ChangeDirectory(seventh + "\\D1234567").error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().GetAttributes(seventh + "\\D1234567").error, dos_error::kFileNotFound);
  uint16_t error = 0;
  ListAll(m.Dos(), seventh + "\\D1234567\\*.*", 0x3F, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().Open(seventh + "\\D1234567\\DEEP.TXT", 0).error, dos_error::kPathNotFound);
}

// ---- nothing on disk ever changes

TEST_F(DosViewTest, EveryServiceLeavesTheTreeAsItWas) {
  tree.File("readonly.txt", "r", 0444);
  tree.Directory("sub/deeper");
  tree.File("sub/deeper/last.ans", "\x1b[0mlast");
  // Taken before the machine is made, so that a change made while it starts would show as well.
  testing::TreeSnapshot before = testing::TakeSnapshot(tree.Root());

  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  std::vector<std::string> directories = {"C:\\"};
  // The list grows while it is walked, so it is indexed: push_back may move the elements and leave
  // iterators dangling.
  for (size_t d = 0; d < directories.size(); ++d) {
    for (const auto& entry : ListAll(dos, directories[d] + "*.*", 0x3F)) {
      // Following the dot entries would lead back to directories already walked, and the label
      // names nothing that can be opened.
      if (entry.name == "." || entry.name == ".." || entry.attributes == dos_attr::kVolumeLabel) {
        continue;
      }
      std::string path = directories[d] + entry.name;
      dos.GetAttributes(path);
      if ((entry.attributes & dos_attr::kDirectory) != 0) {
        // The bound ends the walk even if links on the host led round in a circle.
        if (directories.size() < 50) directories.push_back(path + "\\");
        EXPECT_TRUE(dos.ChangeDirectory(path).Ok()) << path;
        continue;
      }
      for (uint8_t mode : {0, 1, 2}) {
        auto handle = dos.Open(path, mode);
        // A refused open is no failure here; only the state of the disk counts.
        if (!handle.Ok()) continue;
        uint8_t buffer[4096];
        while (dos.Read(handle.value, buffer).value > 0) {
        }
        // The write is tried in whatever mode the file opened, and its answer is ignored, since
        // the snapshots judge it.
        dos.Write(handle.value, buffer);
        dos.Close(handle.value);
      }
    }
  }
  // The walk should find six: the root, SUB, CONFIG~1, LINKDIR, and DEEPER below both SUB and
  // LINKDIR. Asking for more than three rules out one that hardly left the root.
  EXPECT_GT(directories.size(), 3u);
  // The first four exist on the host but are not shown. NEW.TXT does not exist, and opening it for
  // writing must not create it.
  for (const char* name : {"C:\\FIFO", "C:\\SOCKET", "C:\\DANGLING", "C:\\LOOP", "C:\\NEW.TXT"})
    for (uint8_t mode : {0, 1, 2})
      dos.Open(name, mode);

  testing::TreeSnapshot after = testing::TakeSnapshot(tree.Root());
  // The same count, with each old path unchanged, leaves no room for an added entry.
  EXPECT_EQ(before.entries.size(), after.entries.size());
  for (const auto& [path, facts] : before.entries)
    EXPECT_EQ(after.entries[path], facts) << path;
}

}  // namespace
}  // namespace platform
