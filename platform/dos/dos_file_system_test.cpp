// SPDX-License-Identifier: MIT
// The emulated DOS file services' rules on a small temporary host tree: wildcards and
// attributes, error numbers, the find record, searches side by side, the current directory,
// attributes of paths, file handles, the machine's state at start-up, and paths of any bytes.
// What the services show of every kind of host entry, standard output, a changing tree and
// permissions have files of their own.
#include "platform/dos/dos_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::DosMachine;
using testing::ListAll;
using testing::LocalSeconds;
using testing::NamesOf;
using testing::ReadWhole;
using testing::TempTree;

// A small directory with one entry of each kind that the attribute rules tell apart.
class DosRulesTest : public ::testing::Test {
 protected:
  // Builds the tree before a test makes its machine. The two names that begin with a dot become
  // hidden entries with numbered aliases: ".h" shows as H~1 and ".hd" as HD~1. The names directly
  // in the root begin with T, so a pattern such as "T*.*" can catch a file, a directory and the
  // label alike.
  void SetUp() override {
    tree.Directory("t");
    tree.File("t/file.txt", "file");
    tree.File("t/noext", "noext");
    tree.File("t/.h", "hidden");
    tree.Directory("t/subdir");
    tree.Directory("t/.hd");
    tree.File("top.txt", "top");
    tree.Directory("topdir");
  }
  // The machine of a test is a local of its body, so it is gone before the fixture destroys the
  // tree below it.
  TempTree tree;
};

// Runs each pattern to its end and compares the full list. The attribute bits add up: HD~1 is a
// hidden directory and needs both 0x10 and 0x02, so 0x12 shows it while 0x10 or 0x02 alone does
// not. 0x08 alone narrows the search to the label, but 0x18 brings back normal files and
// directories beside it.
TEST_F(DosRulesTest, PatternsAndAttributesFindWhatDosFinds) {
  DosMachine m(tree.Root());
  struct Case {
    std::string_view pattern;
    uint8_t attributes;
    std::set<std::string> names;
  } cases[] = {
      {"C:\\T\\*.*", 0x00, {"FILE.TXT", "NOEXT"}},
      {"C:\\T\\*.*", 0x01, {"FILE.TXT", "NOEXT"}},
      {"C:\\T\\*.*", 0x20, {"FILE.TXT", "NOEXT"}},
      {"C:\\T\\*.*", 0x02, {"FILE.TXT", "NOEXT", "H~1"}},
      {"C:\\T\\*.*", 0x04, {"FILE.TXT", "NOEXT"}},
      {"C:\\T\\*.*", 0x10, {".", "..", "FILE.TXT", "NOEXT", "SUBDIR"}},
      {"C:\\T\\*.*", 0x12, {".", "..", "FILE.TXT", "NOEXT", "H~1", "SUBDIR", "HD~1"}},
      {"C:\\T\\*.*", 0x3F, {".", "..", "FILE.TXT", "NOEXT", "H~1", "SUBDIR", "HD~1"}},
      {"C:\\T\\*.*", 0x08, {}},  // no label but in the root
      {"C:\\T\\*", 0x10, {".", "..", "NOEXT", "SUBDIR"}},
      {"C:\\T\\*.", 0x00, {"NOEXT"}},
      {"C:\\T\\*.TXT", 0x3F, {"FILE.TXT"}},
      {"C:\\T\\F?LE.*", 0x00, {"FILE.TXT"}},
      {"C:\\T\\????.???", 0x00, {"FILE.TXT"}},
      {"C:\\T\\?????", 0x00, {"NOEXT"}},
      {"C:\\T\\file.txt", 0x00, {"FILE.TXT"}},
      {"C:\\T\\.", 0x10, {"."}},
      {"C:\\T\\..", 0x10, {".."}},
      {"C:\\T\\..", 0x00, {}},
      {"C:\\T\\SUBDIR", 0x00, {}},  // a directory is not found without 0x10
      {"C:\\T\\SUBDIR", 0x10, {"SUBDIR"}},
      {"C:\\*.*", 0x08, {"TERMSHOW"}},  // the label alone
      {"C:\\*.*", 0x18, {"TERMSHOW", "T", "TOP.TXT", "TOPDIR"}},
      {"C:\\*.*", 0x10, {"T", "TOP.TXT", "TOPDIR"}},
      {"C:\\*.*", 0x00, {"TOP.TXT"}},
      {"C:\\T*.*", 0x08, {"TERMSHOW"}},
      {"C:\\X*.*", 0x08, {}},  // the label is matched like a name
      {"C:\\.", 0x10, {}},     // the root has no "." or ".."
  };
  for (const auto& c : cases) {
    uint16_t error = 0;
    auto listed = ListAll(m.Dos(), c.pattern, c.attributes, &error);
    auto names = NamesOf(listed);
    // The entries come in the host's order, which the test cannot foretell, so the names are
    // compared as a set.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.names)
        << c.pattern << " attribute " << int{c.attributes};
    EXPECT_EQ(names.size(), c.names.size()) << c.pattern;  // nothing twice
    // The closing error is the same whether the list ran out or nothing matched at all, because
    // the directory exists in each of these cases.
    EXPECT_EQ(error, dos_error::kNoMoreFiles) << c.pattern;
  }
}

TEST_F(DosRulesTest, ErrorNumbersAreThoseDosGives) {
  DosMachine m(tree.Root());
  // The error depends on where the path fails. A directory on the way that is missing, is a file
  // or holds a wildcard gives kPathNotFound; a last name that could exist but does not gives
  // kNoMoreFiles, where Open and GetAttributes answer kFileNotFound; a last name that no entry
  // could have gives kFileNotFound here too.
  struct Case {
    std::string_view pattern;
    uint16_t error;
  } cases[] = {
      {"C:\\T\\*.XYZ", dos_error::kNoMoreFiles},  // nothing matches in a directory
      {"C:\\T\\NOSUCH.TXT", dos_error::kNoMoreFiles},
      {"C:\\NOSUCH\\*.*", dos_error::kPathNotFound},
      {"C:\\T\\FILE.TXT\\*.*", dos_error::kPathNotFound},
      {"C:\\T*\\*.*", dos_error::kPathNotFound},
      {"C:\\..\\*.*", dos_error::kPathNotFound},
      {"D:\\*.*", dos_error::kInvalidDrive},
      {"a:*.*", dos_error::kInvalidDrive},
      {"1:\\*.*", dos_error::kInvalidDrive},
      {"C:\\T\\", dos_error::kFileNotFound},  // no name to match
      {"C:\\T\\A.B.C", dos_error::kFileNotFound},
      {"C:\\T\\A+B", dos_error::kFileNotFound},
      {"", dos_error::kFileNotFound},
  };
  for (const auto& c : cases) {
    FindRecord record;
    // 0x3F asks for every kind of entry, so an error cannot come from an attribute that was left
    // out.
    EXPECT_EQ(m.Dos().FindFirst(c.pattern, 0x3F, record).error, c.error) << c.pattern;
  }
  // find-next goes on answering "no more files" after the end, and for a record that no
  // search was ever started with.
  FindRecord record;
  // T holds a single .TXT file, so the first find-next already stands at the end, and the second
  // shows that a finished search stays finished.
  ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.TXT", 0, record).Ok());
  EXPECT_EQ(m.Dos().FindNext(record).error, dos_error::kNoMoreFiles);
  EXPECT_EQ(m.Dos().FindNext(record).error, dos_error::kNoMoreFiles);
  FindRecord fresh;
  EXPECT_EQ(m.Dos().FindNext(fresh).error, dos_error::kNoMoreFiles);
  FindRecord garbage;
  // The reserved bytes belong to the caller's record and may hold anything. Bytes that name no
  // search in progress must lead to an error, not to some other search's entries.
  garbage.bytes.fill(0xA5);
  EXPECT_EQ(m.Dos().FindNext(garbage).error, dos_error::kNoMoreFiles);
}

TEST_F(DosRulesTest, FindRecordKeepsTheDosLayoutFromTheAttributeByteOn) {
  tree.SetTime("top.txt", LocalSeconds(2024, 5, 6, 7, 8, 10));
  DosMachine m(tree.Root());
  FindRecord record;
  ASSERT_TRUE(m.Dos().FindFirst("C:\\TOP.TXT", 0, record).Ok());
  // DOS packs the hour from bit 11, the minute from bit 5 and half the seconds below: 07:08:10
  // gives 14336 + 256 + 5 = 0x3905.
  uint16_t time = 7 << 11 | 8 << 5 | 5;
  // The year counts from 1980 and starts at bit 9, the month at bit 5: 2024-05-06 gives 44, 5 and
  // 6, so 22528 + 160 + 6 = 0x58A6.
  uint16_t date = 44 << 9 | 5 << 5 | 6;
  // Written out byte by byte so that the test does not lean on the accessors: attribute, time and
  // date with the low byte first, the size 3 of "top" in four bytes, then the length 7 and the
  // name. Five zeros fill the name up to 12 characters, and they are compared as well, since the
  // entry is copied whole.
  const uint8_t entry[22] = {0x20,
                             static_cast<uint8_t>(time),
                             static_cast<uint8_t>(time >> 8),
                             static_cast<uint8_t>(date),
                             static_cast<uint8_t>(date >> 8),
                             3,
                             0,
                             0,
                             0,
                             7,
                             'T',
                             'O',
                             'P',
                             '.',
                             'T',
                             'X',
                             'T',
                             0,
                             0,
                             0,
                             0,
                             0};
  EXPECT_EQ(std::memcmp(record.Entry().data(), entry, sizeof entry), 0);
  // Entry is a view into the record, not a copy, so it is valid only as long as the record is and
  // changes with the next find.
  EXPECT_EQ(record.Entry().data(), record.bytes.data() + 21);
}

TEST_F(DosRulesTest, SearchesRunSideBySideAndARecordUsedAgainEndsItsOldSearch) {
  DosMachine m(tree.Root());
  FindRecord a;
  FindRecord b;
  ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.*", 0x10, a).Ok());
  ASSERT_TRUE(m.Dos().FindFirst("C:\\*.*", 0x10, b).Ok());
  EXPECT_EQ(a.Name(), ".");
  EXPECT_EQ(m.Dos().SearchCount(), 2u);
  // Search b was started in between; a must still continue in its own directory with its own
  // second entry.
  ASSERT_TRUE(m.Dos().FindNext(a).Ok());
  EXPECT_EQ(a.Name(), "..");
  // Starting again with the same record drops the search it carried before. Without that the count
  // below would be 3.
  ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.*", 0x10, a).Ok());
  EXPECT_EQ(a.Name(), ".");
  EXPECT_EQ(m.Dos().SearchCount(), 2u);
  // A program that starts many searches and never ends them does not pile them up.
  std::vector<FindRecord> many(100);
  for (auto& record : many)
    ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.*", 0x10, record).Ok());
  // The limit is 16, so the hundred searches have pushed out the older ones, a and b among them.
  // The newest must survive, which the next line checks by continuing it.
  EXPECT_LE(m.Dos().SearchCount(), DosFileSystem::kMaxSearches);
  EXPECT_TRUE(m.Dos().FindNext(many.back()).Ok());
}

TEST_F(DosRulesTest, CurrentDirectoryIsMachineStateAndChangesAsInDos) {
  // The host's working directory is kept here and compared at the end, after the DOS directory has
  // moved many times.
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  EXPECT_EQ(dos.CurrentDrive(), DosFileSystem::kDriveC);
  EXPECT_EQ(dos.CurrentDirectory(0).value, "");
  // The steps build on one another, so their order matters: "C:t" reaches T only because the step
  // before it went to the root, a drive without a backslash being relative. After an error the
  // directory must be the one the last successful step left. "C:" names no directory and succeeds
  // without moving, while the empty path is an error.
  struct Step {
    std::string_view path;
    uint16_t error;
    std::string_view after;
  } steps[] = {
      {"T", 0, "T"},
      {"SUBDIR", 0, "T\\SUBDIR"},
      {"..", 0, "T"},
      {".", 0, "T"},
      {"subdir\\..\\subdir", 0, "T\\SUBDIR"},
      {"\\", 0, ""},
      {"C:t", 0, "T"},
      {"c:\\topdir", 0, "TOPDIR"},
      {"/t/subdir", 0, "T\\SUBDIR"},
      {"\\..", dos_error::kPathNotFound, "T\\SUBDIR"},
      {"\\NOSUCH", dos_error::kPathNotFound, "T\\SUBDIR"},
      {"\\TOP.TXT", dos_error::kPathNotFound, "T\\SUBDIR"},
      {"\\T*", dos_error::kPathNotFound, "T\\SUBDIR"},
      {"D:\\", dos_error::kInvalidDrive, "T\\SUBDIR"},
      {"", dos_error::kPathNotFound, "T\\SUBDIR"},
      {"C:", 0, "T\\SUBDIR"},
      {"\\T\\HD~1", 0, "T\\HD~1"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(dos.ChangeDirectory(s.path).error, s.error) << s.path;
    EXPECT_EQ(dos.CurrentDirectory(0).value, s.after) << s.path;
  }
  // This service counts drives from 1, with 0 for the current one, so C: is 3 here, while
  // SelectDrive and CurrentDrive count from 0 and call it 2.
  EXPECT_EQ(dos.CurrentDirectory(3).value, "T\\HD~1");
  EXPECT_EQ(dos.CurrentDirectory(1).error, dos_error::kInvalidDrive);
  EXPECT_EQ(dos.CurrentDirectory(4).error, dos_error::kInvalidDrive);
  // Relative paths of every service go from the current directory.
  ASSERT_TRUE(dos.ChangeDirectory("\\T").Ok());
  EXPECT_EQ(ReadWhole(dos, "FILE.TXT"), "file");
  // The drive letter does not make the path absolute: from T, "C:..\TOP.TXT" climbs to the root
  // first.
  EXPECT_EQ(ReadWhole(dos, "C:..\\TOP.TXT"), "top");
  EXPECT_EQ(NamesOf(ListAll(dos, "*.TXT", 0)), std::vector<std::string>{"FILE.TXT"});
  EXPECT_EQ(dos.GetAttributes("SUBDIR").value, 0x10);
  // Only C: exists: selecting another drive leaves C: current.
  EXPECT_EQ(dos.SelectDrive(0), 3);
  EXPECT_EQ(dos.CurrentDrive(), DosFileSystem::kDriveC);
  EXPECT_EQ(dos.SelectDrive(25), 3);
  EXPECT_EQ(dos.SelectDrive(2), 3);
  EXPECT_EQ(dos.CurrentDrive(), DosFileSystem::kDriveC);
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST_F(DosRulesTest, AttributesOfPaths) {
  DosMachine m(tree.Root());
  // The values are sums of bits: H~1 is archive and hidden, 0x20 + 0x02, and HD~1 is directory and
  // hidden, 0x10 + 0x02. A path that ends in "." or ".." answers for the directory it leads to,
  // but ".." at the root leads nowhere and is an error.
  struct Case {
    std::string_view path;
    uint16_t error;
    uint8_t attributes;
  } cases[] = {
      {"C:\\", 0, 0x10},
      {"C:\\T", 0, 0x10},
      {"C:\\T\\", 0, 0x10},
      {"c:\\t\\subdir\\..", 0, 0x10},
      {"C:\\T\\.", 0, 0x10},
      {"C:\\T\\FILE.TXT", 0, 0x20},
      {"C:\\T\\H~1", 0, 0x22},
      {"C:\\T\\HD~1", 0, 0x12},
      {"C:\\T\\NOSUCH", dos_error::kFileNotFound, 0},
      {"C:\\NOSUCH\\X", dos_error::kPathNotFound, 0},
      {"C:\\T\\FILE.TXT\\X", dos_error::kPathNotFound, 0},
      {"C:\\T\\*.*", dos_error::kFileNotFound, 0},
      {"C:\\..", dos_error::kPathNotFound, 0},
      {"D:\\T", dos_error::kInvalidDrive, 0},
  };
  for (const auto& c : cases) {
    auto answer = m.Dos().GetAttributes(c.path);
    EXPECT_EQ(answer.error, c.error) << c.path;
    // The value means something only when there is no error.
    if (c.error == 0) {
      EXPECT_EQ(answer.value, c.attributes) << c.path;
    }
  }
}

TEST_F(DosRulesTest, FilesOpenReadAndCloseWithDosErrors) {
  // The two odd entries are made before the machine, so the drive finds them in place when it
  // reads the directory.
  tree.Fifo("t/fifo");
  tree.Link("nowhere", "t/dangling");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  // The low three bits choose the access and the rest is ignored: 0x40 & 7 is 0 (read) and 0x22 &
  // 7 is 2 (both), so of these modes only 0x01 refuses the read.
  for (uint8_t mode : {0x00, 0x01, 0x02, 0x40, 0x22}) {
    auto handle = dos.Open("C:\\T\\FILE.TXT", mode);
    ASSERT_TRUE(handle.Ok()) << int{mode};
    EXPECT_GE(handle.value, 5);
    uint8_t buffer[2];
    auto n = dos.Read(handle.value, buffer);
    EXPECT_EQ(n.error, (mode & 7) == 1 ? dos_error::kAccessDenied : 0) << int{mode};
    // Nothing is ever written to a file.
    EXPECT_EQ(dos.Write(handle.value, buffer).error, dos_error::kAccessDenied);
    EXPECT_TRUE(dos.Close(handle.value).Ok());
    // The number was given back by the first close, so a second one must find nothing open under
    // it.
    EXPECT_EQ(dos.Close(handle.value).error, dos_error::kInvalidHandle);
  }
  // A FIFO and a dangling link count as not there, since neither leads to a regular file; opening
  // a FIFO on the host could also wait for its other end. A directory does exist, hence access
  // denied. The last case names a file that opens in other modes, so its error comes from the mode
  // alone.
  struct Case {
    std::string_view path;
    uint8_t mode;
    uint16_t error;
  } cases[] = {
      {"C:\\T\\NOSUCH.TXT", 0, dos_error::kFileNotFound},
      {"C:\\NOSUCH\\FILE.TXT", 0, dos_error::kPathNotFound},
      {"C:\\T\\SUBDIR", 0, dos_error::kAccessDenied},
      {"C:\\T\\..", 0, dos_error::kAccessDenied},
      {"C:\\T\\FIFO", 0, dos_error::kFileNotFound},
      {"C:\\T\\FIFO", 2, dos_error::kFileNotFound},
      {"C:\\T\\DANGLING", 0, dos_error::kFileNotFound},
      {"C:\\T\\*.TXT", 0, dos_error::kFileNotFound},
      {"C:\\T\\", 0, dos_error::kFileNotFound},
      {"D:\\T\\FILE.TXT", 0, dos_error::kInvalidDrive},
      {"C:\\T\\FILE.TXT", 3, dos_error::kInvalidAccessCode},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos.Open(c.path, c.mode).error, c.error) << c.path;
  }
  // A failed open must not hold on to a handle, or the count of fifteen below would come out
  // short.
  EXPECT_EQ(dos.OpenFileCount(), 0u);
  // Fifteen files can be open at once, as with DOS's twenty handles.
  std::vector<uint16_t> handles;
  for (;;) {
    auto handle = dos.Open("C:\\TOP.TXT", 0);
    if (!handle.Ok()) {
      EXPECT_EQ(handle.error, dos_error::kTooManyOpenFiles);
      break;
    }
    handles.push_back(handle.value);
    // Ends the loop if the limit is never enforced, which would otherwise open files without end.
    ASSERT_LT(handles.size(), 100u);
  }
  // Twenty handles less the five standard devices.
  EXPECT_EQ(handles.size(), 15u);
  for (uint16_t handle : handles)
    EXPECT_TRUE(dos.Close(handle).Ok());
  uint8_t buffer[4];
  // 5 and 19 are the first and last file handles, closed just now; 20 and 0xFFFF lie past the end
  // of the table and must be refused before it is indexed.
  for (uint16_t handle : {uint16_t{5}, uint16_t{19}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos.Read(handle, buffer).error, dos_error::kInvalidHandle) << handle;
    EXPECT_EQ(dos.Close(handle).error, dos_error::kInvalidHandle) << handle;
  }
}

TEST(DosFiles, ReadsGoInBlocksAndEndWithZero) {
  TempTree tree;
  // The byte i * 7 runs through all 256 values before it repeats, 7 being odd, so a read that
  // treated line ends or an end-of-file character specially would show up in the comparison.
  std::string contents(4096, '\0');
  for (size_t i = 0; i < contents.size(); ++i)
    contents[i] = static_cast<char>(i * 7);
  tree.File("block.bin", contents);
  DosMachine m(tree.Root());
  auto handle = m.Dos().Open("C:\\BLOCK.BIN", 2);
  ASSERT_TRUE(handle.Ok());
  std::vector<uint8_t> buffer(4096);
  auto first = m.Dos().Read(handle.value, buffer);
  EXPECT_EQ(first.value, 4096);
  EXPECT_EQ(std::memcmp(buffer.data(), contents.data(), 4096), 0);
  // The first read took exactly the whole file, so the end is reported as a count of 0 and not as
  // an error.
  EXPECT_EQ(m.Dos().Read(handle.value, buffer).value, 0);
  EXPECT_TRUE(m.Dos().Close(handle.value).Ok());
}

TEST(DosFiles, SeeksMoveWhereTheNextReadStarts) {
  TempTree tree;
  tree.File("ten.bin", "0123456789");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  auto handle = dos.Open("C:\\TEN.BIN", 0);
  ASSERT_TRUE(handle.Ok());
  uint8_t two[2];
  ASSERT_EQ(dos.Read(handle.value, two).value, 2);  // at 2 now
  // The cases share one handle and run in order: each read moves the position the next case starts
  // from. After the refused seek the read "345" goes from 3 to 6, the next refused one leaves
  // "678" and position 9, and after the third only "9" is left.
  struct Case {
    uint8_t origin;
    int64_t offset;
    uint16_t error;
    uint32_t position;
    std::string_view next;  // what a read of up to 3 bytes gives from there
  } cases[] = {
      {0, 4, 0, 4, "456"},
      {1, 1, 0, 8, "89"},                              // 4 + 3 read + 1
      {2, -3, 0, 7, "789"},                            // from the end
      {1, -10, 0, 0, "012"},                           // 10 - 10
      {0, -1, dos_error::kInvalidFunction, 0, "345"},  // the position stays at 3
      {3, 0, dos_error::kInvalidFunction, 0, "678"},
      {0, int64_t{1} << 32, dos_error::kInvalidFunction, 0, "9"},
      {2, 5, 0, 15, ""},  // past the end reads nothing
  };
  for (const auto& c : cases) {
    auto moved = dos.Seek(handle.value, c.origin, c.offset);
    EXPECT_EQ(moved.error, c.error) << int{c.origin} << " " << c.offset;
    if (c.error == 0) {
      EXPECT_EQ(moved.value, c.position) << int{c.origin} << " " << c.offset;
    }
    uint8_t three[3];
    auto read = dos.Read(handle.value, three);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(three), read.value), c.next)
        << int{c.origin} << " " << c.offset;
  }
  // 0 and 1 are standard devices, 6 is a file handle that nothing opened, and 20 is past the
  // table.
  for (uint16_t other : {uint16_t{0}, uint16_t{1}, uint16_t{6}, uint16_t{20}})
    EXPECT_EQ(dos.Seek(other, 0, 0).error, dos_error::kInvalidHandle) << other;
  EXPECT_TRUE(dos.Close(handle.value).Ok());
  EXPECT_EQ(dos.Seek(handle.value, 0, 0).error, dos_error::kInvalidHandle);
}

// ---- the machine

TEST(DosMachineState, ServicesAreLoggedAsInt21WithTheirFunction) {
  TempTree tree;
  tree.File("a.txt", "a");
  DosMachine m(tree.Root());
  // Switched on before the first service, so the log holds just the three calls below.
  m.machine.EnableCallLog(true);
  auto handle = m.Dos().Open("C:\\A.TXT", 2);
  m.Dos().Close(handle.value);
  m.Dos().SelectDrive(2);
  // Stops the test here if the count is wrong, since the lines below index the log.
  ASSERT_EQ(m.machine.CallLog().size(), 3u);
  EXPECT_EQ(m.machine.CallLog()[0].interrupt, 0x21);
  // The function is in the high byte and the access mode in the low one, 0x3D and 2. Selecting a
  // drive logs 0x0E00 although the drive is 2, because DOS takes the drive in DL, not in AX.
  EXPECT_EQ(m.machine.CallLog()[0].ax, 0x3D02);
  EXPECT_EQ(m.machine.CallLog()[1].ax, 0x3E00);
  EXPECT_EQ(m.machine.CallLog()[2].ax, 0x0E00);
}

TEST(DosStartUp, CurrentDirectoryIsTheStartDirectoryInDosForm) {
  TempTree tree;
  tree.Directory("art");
  tree.Directory("art/Long Folder Name");
  // Both folders shorten to LONGFO, so the number after the tilde has to tell them apart; the
  // start directory must get the number that leads back to it.
  tree.Directory("art/Long Folder Name 2");
  tree.File("art/Long Folder Name/pic.ans", "pic");
  // The drive's root is the tree's, so that no other test's folders take part in the names.
  DosMachine m(tree.Root(), tree.Path("art/Long Folder Name"));
  EXPECT_EQ(m.Dos().DriveRootPath(), tree.Root());
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "ART\\LONGFO~1");
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "*.ANS", 0)), std::vector<std::string>{"PIC.ANS"});
  // The DOS form leads there from the root too.
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\ART\\LONGFO~1\\PIC.ANS"), "pic");
}

TEST(DosStartUp, TheDriveIsTheHostsRootByDefault) {
  TempTree tree;
  DosMachine m("", tree.Root());
  EXPECT_EQ(m.Dos().DriveRootPath(), "/");
  auto current = m.Dos().CurrentDirectory(0);
  ASSERT_TRUE(current.Ok());
  // The tree's own folder name differs from run to run, so only the part above it is compared.
  // This relies on the temporary trees lying in /tmp.
  EXPECT_EQ(current.value.substr(0, 4), "TMP\\");
  EXPECT_EQ(m.Dos().GetAttributes("C:\\TMP").value, dos_attr::kDirectory);
}

TEST(DosStartUp, AStartDirectoryTooDeepForDosBecomesTheRoot) {
  TempTree tree;
  std::string deep = tree.Chain("", "directory", 7);
  tree.File(deep + "/here.ans", "here");
  DosMachine m("", tree.Path(deep));
  char real[PATH_MAX];
  // The drive keeps the resolved path, which differs from the tree's own when a symbolic link is
  // on the way.
  ASSERT_NE(::realpath(tree.Path(deep).c_str(), real), nullptr);
  EXPECT_EQ(m.Dos().DriveRootPath(), real);
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0)), std::vector<std::string>{"HERE.ANS"});
  // The folders above the new root are out of the drive's reach, so there is no parent to go to.
  EXPECT_EQ(m.Dos().ChangeDirectory("..").error, dos_error::kPathNotFound);
}

// A chain of directories below a folder, made and removed name by name, so that its path may
// be longer than any path the host takes whole; the deepest holds one file.
class DeepChain {
 public:
  // Goes down one name at a time from an open directory, so the host is never handed the whole
  // path. Each parent is closed once its child has been tried, and a failed step leaves -1 and
  // ends the loop.
  DeepChain(const std::string& below, size_t nameLength, size_t levels)
      : name_(nameLength, 'd'), levels_(levels) {
    int fd = ::open(below.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < levels && fd >= 0; ++i) {
      ::mkdirat(fd, name_.c_str(), 0755);
      const int next = ::openat(fd, name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    deepest_ = fd;
    char real[PATH_MAX];
    // Only the short folder on top is resolved by the host; the rest is appended as text, because
    // realpath would fail on a path beyond PATH_MAX.
    path_ = ::realpath(below.c_str(), real) != nullptr ? real : below;
    for (size_t i = 0; i < levels; ++i)
      path_ += "/" + name_;
    const int here = ::openat(deepest_, "here.ans", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // One check covers the steps before it: if a directory could not be opened, the file cannot be
    // either and the write fails. The empty path then fails the comparison in the test.
    if (::write(here, "here", 4) != 4) path_.clear();
    ::close(here);
    below_ = below;
  }
  ~DeepChain() {
    ::unlinkat(deepest_, "here.ans", 0);
    ::close(deepest_);
    // A directory can be removed only when it is empty, so the file goes first and then the chain
    // from the bottom up. Each pass walks again from the top through depth - 1 names and removes
    // the one below: with 3 levels it enters 2, then 1, then 0.
    for (size_t depth = levels_; depth > 0; --depth) {
      int fd = ::open(below_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      for (size_t i = 0; i + 1 < depth && fd >= 0; ++i) {
        const int next = ::openat(fd, name_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
      }
      ::unlinkat(fd, name_.c_str(), AT_REMOVEDIR);
      ::close(fd);
    }
  }
  // The object owns the descriptor and the folders; a copy would close and remove them a second
  // time.
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;

  const std::string& Path() const { return path_; }
  // The descriptor stays the chain's: callers may use it while the object lives but must not close
  // it.
  int Deepest() const { return deepest_; }

 private:
  std::string name_;
  size_t levels_;
  std::string below_;
  std::string path_;
  int deepest_ = -1;
};

TEST(DosStartUp, AStartDirectoryOfAnyPathLengthBecomesTheRootWhenItsDosFormIsTooLong) {
  // Just below the host's path limit, at it and far beyond it: the rule is the same.
  TempTree tree;
  // Each level adds 100 bytes, a slash and 99 letters: 36 levels make 3600 bytes, 40 make 4000, 41
  // make 4100 and 80 make 8000, all on top of the tree's own path. The host's limit, PATH_MAX, is
  // 4096 on Linux.
  for (const size_t levels : {size_t{36}, size_t{40}, size_t{41}, size_t{80}}) {
    DeepChain chain(tree.Root(), 99, levels);
    SCOPED_TRACE(std::to_string(chain.Path().size()) + " bytes");
    // The working directory: the one way in for a path the host takes no more whole.
    const int back = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::fchdir(chain.Deepest()), 0);
    DosMachine m("", "");
    // The drive is made at the first service, which takes the working directory of then.
    const std::string rootPath = m.Dos().DriveRootPath();
    // From here on the process is elsewhere, so the checks below also show that the drive no
    // longer depends on the working directory.
    ASSERT_EQ(::fchdir(back), 0);
    ::close(back);
    EXPECT_EQ(rootPath, chain.Path());
    EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
    EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0)), std::vector<std::string>{"HERE.ANS"});
    EXPECT_EQ(ReadWhole(m.Dos(), "C:\\HERE.ANS"), "here");
  }
}

TEST(DosStartUp, AStartDirectoryOutsideTheDriveBecomesTheRoot) {
  // Two separate trees, neither inside the other, so the start directory has no DOS path on the
  // drive that was asked for.
  TempTree drive;
  drive.File("drive.ans", "drive");
  TempTree elsewhere;
  elsewhere.File("else.ans", "else");
  DosMachine m(drive.Root(), elsewhere.Root());
  char real[PATH_MAX];
  ASSERT_NE(::realpath(elsewhere.Root().c_str(), real), nullptr);
  EXPECT_EQ(m.Dos().DriveRootPath(), real);
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
  // DRIVE.ANS is absent, which shows that the given root was replaced and not joined with the
  // start directory.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0)), std::vector<std::string>{"ELSE.ANS"});
}

TEST(DosStartUp, ATestRootIsTheWholeDrive) {
  TempTree tree;
  tree.File("only.txt", "only");
  DosMachine m(tree.Root());
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
  // 0x37 is every bit but the label's 0x08, and the root has no "." or "..", so the one file is
  // the whole list.
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0x37)), std::vector<std::string>{"ONLY.TXT"});
}

// ---- bad input

TEST_F(DosRulesTest, PathsWithAnyBytesGiveDosErrorsNeverACrash) {
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  // The two strings with a NUL inside give their length, 7 and 18 bytes, because a plain literal
  // would end at the NUL and the bytes after it would not be tested.
  std::vector<std::string> paths = {
      "C:\\\n",
      "\x1b[2J",
      std::string(255, 'A'),
      std::string(255, '\\'),
      "C:\\..\\..\\..",
      "C:////",
      ":",
      "C:",
      "\\\\server\\share",
      "C:\\*\\*",
      "\xff\xfe",
      std::string("C:\\T\\\0X", 7),  // a NUL inside the path
      "C:\\T\\FILE.TXT\\..\\FILE.TXT",
      "..:",
      "C:\\T\\" + std::string(300, '?'),
      std::string("C:\\T\\FILE.TXT\0junk", 18),
  };
  // The DOS numbers for success, file not found, path not found, access denied, invalid drive and
  // no more files. Other numbers count as a failure, even if they are DOS errors too.
  const std::set<uint16_t> expected = {0, 2, 3, 5, 15, 18};
  for (const auto& path : paths) {
    FindRecord record;
    EXPECT_EQ(expected.count(dos.FindFirst(path, 0x3F, record).error), 1u) << path;
    EXPECT_EQ(expected.count(dos.GetAttributes(path).error), 1u) << path;
    auto handle = dos.Open(path, 0);
    EXPECT_EQ(expected.count(handle.error), 1u) << path;
    if (handle.Ok()) dos.Close(handle.value);
    auto before = dos.CurrentDirectory(0).value;
    auto changed = dos.ChangeDirectory(path);
    EXPECT_EQ(expected.count(changed.error), 1u) << path;
    if (!changed.Ok()) {
      // A change that fails halfway along a path must not leave the directory partly moved.
      EXPECT_EQ(dos.CurrentDirectory(0).value, before) << path;
    }
    // Some of the paths do change the directory, so each round ends at the root and the next one
    // starts from the same place.
    ASSERT_TRUE(dos.ChangeDirectory("C:\\").Ok());
  }
}

}  // namespace
}  // namespace platform
