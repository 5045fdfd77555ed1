// The emulated DOS file services on a temporary host tree: what DOS shows of every kind of
// host entry, wildcard and attribute rules, error numbers, the current directory, file
// handles, standard output, and that nothing on disk is ever changed.
#include "platform/dos/dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/dos/dos_names.h"
#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::DosMachine;
using testing::ListAll;
using testing::Listed;
using testing::NamesOf;
using testing::TempTree;

constexpr uint16_t kEarliestDate = 1 << 5 | 1;  // 1 January 1980
constexpr uint16_t kLatestDate = 127 << 9 | 12 << 5 | 31;
constexpr uint16_t kLatestTime = 23 << 11 | 59 << 5 | 29;

std::map<std::string, Listed> ByName(const std::vector<Listed>& listed) {
  std::map<std::string, Listed> byName;
  for (const auto& entry : listed)
    byName[entry.name] = entry;
  return byName;
}

std::string ReadWhole(DosFileSystem& dos, const std::string& path, uint16_t* error = nullptr) {
  auto handle = dos.Open(path, 0);
  if (error != nullptr) *error = handle.error;
  if (!handle.Ok()) return "<error " + std::to_string(handle.error) + ">";
  std::string contents;
  uint8_t buffer[4096];
  for (;;) {
    auto n = dos.Read(handle.value, buffer);
    if (!n.Ok() || n.value == 0) break;
    contents.append(reinterpret_cast<char*>(buffer), n.value);
  }
  EXPECT_TRUE(dos.Close(handle.value).Ok());
  return contents;
}

// The local time of seconds since 1970 for a local date and time.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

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
    tree.File("caf\xc3\xa9.ans", "cafe");
    tree.File("readme", "lower readme");
    tree.File("README", "upper readme");
    tree.File("new\nline", "newline");
    tree.File("esc\x1b[2J.ans", "escape");
    tree.File("bad\xff\xfe.txt", "not utf-8");
    tree.File(std::string(251, 'x') + ".ans", "long 255");
    tree.File("noext", "noext");
    tree.File("exact.txt", "exact");
    tree.SetTime("exact.txt", LocalSeconds(2001, 2, 3, 4, 5, 6));
    tree.File("old.txt", "old");
    tree.SetTime("old.txt", LocalSeconds(1970, 6, 1, 12, 0, 0));
    tree.File("future.txt", "future");
    tree.SetTime("future.txt", LocalSeconds(2200, 6, 1, 12, 0, 0));
    tree.Directory("sub");
    tree.File("sub/inner.txt", "inner");
    tree.Directory(".config");
    tree.Link("sub", "linkdir");
    tree.Link("Picture.ANS", "linkfile");
    tree.Link("nowhere", "dangling");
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
  EXPECT_EQ(error, dos_error::kNoMoreFiles);
  ASSERT_FALSE(listed.empty());
  // The volume label comes first in the root; there is no "." or "..".
  EXPECT_EQ(listed[0].name, DosFileSystem::kVolumeLabel);
  EXPECT_EQ(listed[0].attributes, dos_attr::kVolumeLabel);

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
  EXPECT_EQ(listed.size(), std::size(expected) + 1);
  for (const auto& e : expected) {
    auto found = byName.find(std::string(e.name));
    ASSERT_NE(found, byName.end()) << e.name;
    EXPECT_EQ(found->second.attributes, e.attributes) << e.name;
    if (!e.contents.empty()) {
      EXPECT_EQ(found->second.size, e.contents.size()) << e.name;
      EXPECT_EQ(ReadWhole(m.Dos(), "C:\\" + std::string(e.name)), e.contents) << e.name;
      // Any case reaches the same file.
      std::string lower(e.name);
      for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(ReadWhole(m.Dos(), "c:\\" + lower), e.contents) << lower;
    } else {
      EXPECT_EQ(found->second.size, 0u);
    }
  }
  for (const char* never : {"FIFO", "SOCKET", "DANGLING", "LOOP"}) {
    EXPECT_EQ(byName.count(never), 0u) << never;
    uint16_t openError = 0;
    ReadWhole(m.Dos(), std::string("C:\\") + never, &openError);
    EXPECT_EQ(openError, dos_error::kFileNotFound) << never;
  }
}

TEST_F(DosViewTest, EntriesComeInTheHostsOrder) {
  DosMachine m(tree.Root());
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
  DosNameMap map(hostNames);
  std::set<std::string> shown;
  for (const auto& entry : listed)
    shown.insert(entry.name);
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (shown.count(map.DosName(i)) != 0) hostOrder.push_back(map.DosName(i));
  }
  EXPECT_EQ(NamesOf(listed), hostOrder);
}

TEST_F(DosViewTest, DatesAreLocalAndClampedSizesAreClamped) {
  DosMachine m(tree.Root());
  auto byName = ByName(ListAll(m.Dos(), "C:\\*.TXT", 0x00));
  EXPECT_EQ(byName["EXACT.TXT"].date, (2001 - 1980) << 9 | 2 << 5 | 3);
  EXPECT_EQ(byName["EXACT.TXT"].time, 4 << 11 | 5 << 5 | 3);
  EXPECT_EQ(byName["OLD.TXT"].date, kEarliestDate);
  EXPECT_EQ(byName["OLD.TXT"].time, 0);
  EXPECT_EQ(byName["FUTURE.TXT"].date, kLatestDate);
  EXPECT_EQ(byName["FUTURE.TXT"].time, kLatestTime);
}

TEST(DosView, FilesOfFourGibibytesAndMoreShowTheLargestDosSize) {
  TempTree tree;
  int fd = ::open(tree.Path("big.bin").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  bool sparse = ::ftruncate(fd, int64_t{5} << 30) == 0;
  ::close(fd);
  if (!sparse) GTEST_SKIP() << "the file system cannot hold a sparse file of 5 GiB";
  DosMachine m(tree.Root());
  auto listed = ListAll(m.Dos(), "C:\\BIG.BIN", 0);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].size, 0xFFFFFFFFu);
}

TEST_F(DosViewTest, SubdirectoriesShowDotAndDotDotFirstWithTheDirectoriesDates) {
  tree.SetTime("sub", LocalSeconds(1999, 12, 31, 23, 59, 58));
  tree.SetTime(".", LocalSeconds(2010, 7, 14, 10, 20, 30));
  DosMachine m(tree.Root());
  auto listed = ListAll(m.Dos(), "C:\\SUB\\*.*", 0x3F);
  ASSERT_EQ(NamesOf(listed), (std::vector<std::string>{".", "..", "INNER.TXT"}));
  EXPECT_EQ(listed[0].attributes, 0x10);
  EXPECT_EQ(listed[0].date, 19 << 9 | 12 << 5 | 31);
  EXPECT_EQ(listed[0].time, 23 << 11 | 59 << 5 | 29);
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
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), seventh + "\\*.*", 0x3F)),
            (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(m.Dos().ChangeDirectory(seventh + "\\D1234567").error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().GetAttributes(seventh + "\\D1234567").error, dos_error::kFileNotFound);
  uint16_t error = 0;
  ListAll(m.Dos(), seventh + "\\D1234567\\*.*", 0x3F, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().Open(seventh + "\\D1234567\\DEEP.TXT", 0).error, dos_error::kPathNotFound);
}

// A small directory with one entry of each kind that the attribute rules tell apart.
class DosRulesTest : public ::testing::Test {
 protected:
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
  TempTree tree;
};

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
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.names)
        << c.pattern << " attribute " << int{c.attributes};
    EXPECT_EQ(names.size(), c.names.size()) << c.pattern;  // nothing twice
    EXPECT_EQ(error, dos_error::kNoMoreFiles) << c.pattern;
  }
}

TEST_F(DosRulesTest, ErrorNumbersAreThoseDosGives) {
  DosMachine m(tree.Root());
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
    EXPECT_EQ(m.Dos().FindFirst(c.pattern, 0x3F, record).error, c.error) << c.pattern;
  }
  // find-next goes on answering "no more files" after the end, and for a record that no
  // search was ever started with.
  FindRecord record;
  ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.TXT", 0, record).Ok());
  EXPECT_EQ(m.Dos().FindNext(record).error, dos_error::kNoMoreFiles);
  EXPECT_EQ(m.Dos().FindNext(record).error, dos_error::kNoMoreFiles);
  FindRecord fresh;
  EXPECT_EQ(m.Dos().FindNext(fresh).error, dos_error::kNoMoreFiles);
  FindRecord garbage;
  garbage.bytes.fill(0xA5);
  EXPECT_EQ(m.Dos().FindNext(garbage).error, dos_error::kNoMoreFiles);
}

TEST_F(DosRulesTest, FindRecordKeepsTheDosLayoutFromTheAttributeByteOn) {
  tree.SetTime("top.txt", LocalSeconds(2024, 5, 6, 7, 8, 10));
  DosMachine m(tree.Root());
  FindRecord record;
  ASSERT_TRUE(m.Dos().FindFirst("C:\\TOP.TXT", 0, record).Ok());
  uint16_t time = 7 << 11 | 8 << 5 | 5;
  uint16_t date = 44 << 9 | 5 << 5 | 6;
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
  ASSERT_TRUE(m.Dos().FindNext(a).Ok());
  EXPECT_EQ(a.Name(), "..");
  ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.*", 0x10, a).Ok());
  EXPECT_EQ(a.Name(), ".");
  EXPECT_EQ(m.Dos().SearchCount(), 2u);
  // A program that starts many searches and never ends them does not pile them up.
  std::vector<FindRecord> many(100);
  for (auto& record : many)
    ASSERT_TRUE(m.Dos().FindFirst("C:\\T\\*.*", 0x10, record).Ok());
  EXPECT_LE(m.Dos().SearchCount(), DosFileSystem::kMaxSearches);
  EXPECT_TRUE(m.Dos().FindNext(many.back()).Ok());
}

TEST_F(DosRulesTest, CurrentDirectoryIsMachineStateAndChangesAsInDos) {
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  EXPECT_EQ(dos.CurrentDrive(), DosFileSystem::kDriveC);
  EXPECT_EQ(dos.CurrentDirectory(0).value, "");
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
  EXPECT_EQ(dos.CurrentDirectory(3).value, "T\\HD~1");
  EXPECT_EQ(dos.CurrentDirectory(1).error, dos_error::kInvalidDrive);
  EXPECT_EQ(dos.CurrentDirectory(4).error, dos_error::kInvalidDrive);
  // Relative paths of every service go from the current directory.
  ASSERT_TRUE(dos.ChangeDirectory("\\T").Ok());
  EXPECT_EQ(ReadWhole(dos, "FILE.TXT"), "file");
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
    if (c.error == 0) {
      EXPECT_EQ(answer.value, c.attributes) << c.path;
    }
  }
}

TEST_F(DosRulesTest, FilesOpenReadAndCloseWithDosErrors) {
  tree.Fifo("t/fifo");
  tree.Link("nowhere", "t/dangling");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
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
    EXPECT_EQ(dos.Close(handle.value).error, dos_error::kInvalidHandle);
  }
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
    ASSERT_LT(handles.size(), 100u);
  }
  EXPECT_EQ(handles.size(), 15u);
  for (uint16_t handle : handles)
    EXPECT_TRUE(dos.Close(handle).Ok());
  uint8_t buffer[4];
  for (uint16_t handle : {uint16_t{5}, uint16_t{19}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos.Read(handle, buffer).error, dos_error::kInvalidHandle) << handle;
    EXPECT_EQ(dos.Close(handle).error, dos_error::kInvalidHandle) << handle;
  }
}

TEST(DosFiles, ReadsGoInBlocksAndEndWithZero) {
  TempTree tree;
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
  EXPECT_EQ(m.Dos().Read(handle.value, buffer).value, 0);
  EXPECT_TRUE(m.Dos().Close(handle.value).Ok());
}

// ---- standard output

class StandardOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
    // A write to a closed pipe must give a short count, not end the tests.
    previous_ = ::signal(SIGPIPE, SIG_DFL);
  }
  void TearDown() override {
    ::signal(SIGPIPE, previous_);
    for (int fd : pipe_)
      if (fd >= 0) ::close(fd);
  }
  MachineConfig Redirected(int fd) {
    MachineConfig config;
    config.standardOutputIsTerminal = false;
    config.standardOutputFd = fd;
    return config;
  }
  int pipe_[2] = {-1, -1};
  sighandler_t previous_ = SIG_DFL;
};

TEST_F(StandardOutputTest, HandleOneWritesEveryByteUnchanged) {
  DosMachine m(Redirected(pipe_[1]));
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i);
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ASSERT_TRUE(written.Ok());
  EXPECT_EQ(written.value, 256);
  std::vector<uint8_t> read(512);
  EXPECT_EQ(::read(pipe_[0], read.data(), read.size()), 256);
  read.resize(256);
  EXPECT_EQ(read, bytes);
}

TEST_F(StandardOutputTest, AClosedPipeGivesAShortCountAndNoSignal) {
  DosMachine m(Redirected(pipe_[1]));
  ::close(pipe_[0]);
  pipe_[0] = -1;
  const uint8_t bytes[] = "picture";
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ASSERT_TRUE(written.Ok());
  EXPECT_EQ(written.value, 0);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(StandardOutputTest, AReaderThatStopsHalfWayGivesTheCountThatWent) {
  ASSERT_GT(::fcntl(pipe_[1], F_SETPIPE_SZ, 4096), 0);
  DosMachine m(Redirected(pipe_[1]));
  std::thread reader([fd = pipe_[0]] {
    char buffer[1000];
    size_t got = 0;
    while (got < sizeof buffer) {
      ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(fd);
  });
  std::vector<uint8_t> bytes(60000, 'x');
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  reader.join();
  pipe_[0] = -1;
  ASSERT_TRUE(written.Ok());
  EXPECT_GE(written.value, 1000);
  EXPECT_LT(written.value, 60000);
}

TEST_F(StandardOutputTest, ANonBlockingPipeStillTakesEveryByte) {
  ASSERT_GT(::fcntl(pipe_[1], F_SETPIPE_SZ, 4096), 0);
  ASSERT_EQ(::fcntl(pipe_[1], F_SETFL, O_NONBLOCK), 0);
  DosMachine m(Redirected(pipe_[1]));
  size_t got = 0;
  std::thread reader([&got, fd = pipe_[0]] {
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      got += static_cast<size_t>(n);
  });
  std::vector<uint8_t> bytes(60000, 'x');
  auto written = m.Dos().Write(DosFileSystem::kStandardOutput, bytes);
  ::close(pipe_[1]);
  pipe_[1] = -1;
  reader.join();
  EXPECT_EQ(written.value, 60000);
  EXPECT_EQ(got, 60000u);
}

TEST_F(StandardOutputTest, AFullDiskGivesAShortCount) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  DosMachine m(Redirected(full));
  const uint8_t bytes[] = "picture";
  EXPECT_EQ(m.Dos().Write(DosFileSystem::kStandardOutput, bytes).value, 0);
  ::close(full);
}

TEST_F(StandardOutputTest, ClosedHandleOneIsAnInvalidHandle) {
  DosMachine m(Redirected(pipe_[1]));
  const uint8_t bytes[] = "x";
  EXPECT_TRUE(m.Dos().Close(DosFileSystem::kStandardOutput).Ok());
  EXPECT_EQ(m.Dos().Write(DosFileSystem::kStandardOutput, bytes).error, dos_error::kInvalidHandle);
}

// ---- the machine

TEST(DosMachineState, ServicesAreLoggedAsInt21WithTheirFunction) {
  TempTree tree;
  tree.File("a.txt", "a");
  DosMachine m(tree.Root());
  m.machine.EnableCallLog(true);
  auto handle = m.Dos().Open("C:\\A.TXT", 2);
  m.Dos().Close(handle.value);
  m.Dos().SelectDrive(2);
  ASSERT_EQ(m.machine.CallLog().size(), 3u);
  EXPECT_EQ(m.machine.CallLog()[0].interrupt, 0x21);
  EXPECT_EQ(m.machine.CallLog()[0].ax, 0x3D02);
  EXPECT_EQ(m.machine.CallLog()[1].ax, 0x3E00);
  EXPECT_EQ(m.machine.CallLog()[2].ax, 0x0E00);
}

TEST(DosStartUp, CurrentDirectoryIsTheStartDirectoryInDosForm) {
  TempTree tree;
  tree.Directory("art");
  tree.Directory("art/Long Folder Name");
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
  EXPECT_EQ(current.value.substr(0, 4), "TMP\\");
  EXPECT_EQ(m.Dos().GetAttributes("C:\\TMP").value, dos_attr::kDirectory);
}

TEST(DosStartUp, AStartDirectoryTooDeepForDosBecomesTheRoot) {
  TempTree tree;
  std::string deep = tree.Chain("", "directory", 7);
  tree.File(deep + "/here.ans", "here");
  DosMachine m("", tree.Path(deep));
  char real[PATH_MAX];
  ASSERT_NE(::realpath(tree.Path(deep).c_str(), real), nullptr);
  EXPECT_EQ(m.Dos().DriveRootPath(), real);
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0)), std::vector<std::string>{"HERE.ANS"});
  EXPECT_EQ(m.Dos().ChangeDirectory("..").error, dos_error::kPathNotFound);
}

TEST(DosStartUp, ATestRootIsTheWholeDrive) {
  TempTree tree;
  tree.File("only.txt", "only");
  DosMachine m(tree.Root());
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "");
  EXPECT_EQ(NamesOf(ListAll(m.Dos(), "C:\\*.*", 0x37)), std::vector<std::string>{"ONLY.TXT"});
}

// ---- bad input and a changing tree

TEST_F(DosRulesTest, PathsWithAnyBytesGiveDosErrorsNeverACrash) {
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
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
      EXPECT_EQ(dos.CurrentDirectory(0).value, before) << path;
    }
    ASSERT_TRUE(dos.ChangeDirectory("C:\\").Ok());
  }
}

TEST(DosChangingTree, EntriesThatGoDuringASearchArePassedOver) {
  TempTree tree;
  tree.Directory("d");
  for (int i = 0; i < 100; ++i)
    tree.File("d/file" + std::to_string(i), "x");
  DosMachine m(tree.Root());
  FindRecord record;
  ASSERT_TRUE(m.Dos().FindFirst("C:\\D\\*.*", 0, record).Ok());
  std::set<std::string> seen = {std::string(record.Name())};
  for (int i = 0; i < 100; i += 2)
    ::unlink(tree.Path("d/file" + std::to_string(i)).c_str());
  while (m.Dos().FindNext(record).Ok())
    seen.insert(std::string(record.Name()));
  EXPECT_GE(seen.size(), 50u);
  EXPECT_LE(seen.size(), 51u);
  for (int i = 1; i < 100; i += 2)
    EXPECT_EQ(seen.count("FILE" + std::to_string(i)), 1u);
}

TEST(DosChangingTree, ADirectoryThatVanishesEndsItsSearchAndItsPath) {
  TempTree tree;
  tree.Directory("gone");
  for (int i = 0; i < 10; ++i)
    tree.File("gone/f" + std::to_string(i), "x");
  DosMachine m(tree.Root());
  ASSERT_TRUE(m.Dos().ChangeDirectory("C:\\GONE").Ok());
  FindRecord record;
  ASSERT_TRUE(m.Dos().FindFirst("*.*", 0x10, record).Ok());
  for (int i = 0; i < 10; ++i)
    ::unlink(tree.Path("gone/f" + std::to_string(i)).c_str());
  ::rmdir(tree.Path("gone").c_str());
  int more = 0;
  while (m.Dos().FindNext(record).Ok())
    ASSERT_LT(++more, 20);
  uint16_t error = 0;
  ListAll(m.Dos(), "*.*", 0x10, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "GONE");
  EXPECT_EQ(m.Dos().Open("F1", 0).error, dos_error::kPathNotFound);
  EXPECT_TRUE(m.Dos().ChangeDirectory("..").Ok());
}

TEST(DosChangingTree, AFileEndsAtTheSizeItHadWhenItWasOpenedOrWhereItNowEndsIfShorter) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;  // after the first 10 bytes
    size_t expected;
  } cases[] = {
      {"grows",
       [](const std::string& path) {
         std::ofstream(path, std::ios::app) << std::string(100000, 'g');
       },
       1000},
      {"shrinks", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 20), 0); }, 20},
      {"is emptied", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); },
       10},
      {"is replaced",
       [](const std::string& path) {
         ASSERT_EQ(::unlink(path.c_str()), 0);
         std::ofstream(path) << std::string(5000, 'r');
       },
       1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.File("f.ans", std::string(1000, 'o'));
    DosMachine m(tree.Root());
    auto handle = m.Dos().Open("C:\\F.ANS", 0);
    ASSERT_TRUE(handle.Ok());
    std::vector<uint8_t> buffer(10);
    ASSERT_EQ(m.Dos().Read(handle.value, buffer).value, 10);
    c.change(tree.Path("f.ans"));
    size_t total = 10;
    buffer.resize(4096);
    for (int reads = 0; reads < 1000; ++reads) {
      auto n = m.Dos().Read(handle.value, buffer);
      ASSERT_TRUE(n.Ok());
      if (n.value == 0) break;
      EXPECT_EQ(buffer[0], 'o');
      total += n.value;
    }
    EXPECT_EQ(total, c.expected);
    EXPECT_TRUE(m.Dos().Close(handle.value).Ok());
  }
}

TEST(DosChangingTree, AHostFileWhoseSizeSaysNothingIsEmpty) {
  // Files of /proc say 0 and go on giving (or wait for) more; DOS sees what the size says.
  TempTree tree;
  tree.Link("/proc/self/status", "status.txt");
  DosMachine m(tree.Root());
  auto byName = ByName(ListAll(m.Dos(), "C:\\*.*", 0));
  ASSERT_EQ(byName.count("STATUS.TXT"), 1u);
  EXPECT_EQ(byName["STATUS.TXT"].size, 0u);
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\STATUS.TXT"), "");
}

TEST(DosChangingTree, AnUpperCaseTwinTakesTheNameFromTheLowerCaseFile) {
  TempTree tree;
  tree.File("picture.ans", "p");
  DosMachine m(tree.Root());
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\PICTURE.ANS"), "p");
  tree.File("PICTURE.ANS", "P");  // now the upper-case name keeps it
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\PICTURE.ANS"), "P");
  EXPECT_EQ(ReadWhole(m.Dos(), "C:\\PICTUR~1.ANS"), "p");
}

TEST(DosChangingTree, AnAliasKeepsNamingItsEntryWhileNamesComeAndGoBesideIt) {
  TempTree tree;
  tree.File("long name b.ans", "b");
  tree.Directory("Picture dir b");
  tree.File("Picture dir b/inside.ans", "inside b");
  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  ASSERT_EQ(ByName(ListAll(dos, "C:\\*.*", 0x10)).count("LONGNA~1.ANS"), 1u);
  ASSERT_TRUE(dos.ChangeDirectory("C:\\PICTUR~1").Ok());
  // Names that sort earlier appear, as another program writes beside the one being viewed.
  tree.File("long name a.ans", "a");
  tree.Directory("Picture dir a");
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~1.ANS"), "b");
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~2.ANS"), "a");
  EXPECT_EQ(dos.CurrentDirectory(0).value, "PICTUR~1");
  EXPECT_EQ(ReadWhole(dos, "INSIDE.ANS"), "inside b");
  // The first one goes again: the second keeps its number.
  ASSERT_EQ(::unlink(tree.Path("long name b.ans").c_str()), 0);
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~2.ANS"), "a");
  EXPECT_FALSE(dos.Open("C:\\LONGNA~1.ANS", 0).Ok());
}

// ---- permissions: as the user "nobody" when the tests run as root

TEST(DosPermissions, UnreadableDirectoriesAndUnwritableFiles) {
  TempTree tree;
  tree.Directory("locked", 0000);
  tree.File("writable.txt", "w", 0666);
  tree.File("readonly.txt", "r", 0444);
  tree.File("secret.txt", "s", 0000);
  tree.Directory("walk", 0711);  // may be walked, not read
  tree.Directory("walk/Inner", 0755);
  tree.Directory("walk/INNER2", 0755);
  tree.File("walk/INNER2/x.txt", "x", 0644);
  const std::string& root = tree.Root();
  std::string answer = testing::RunUnprivileged([root] {
    DosMachine m(root);
    DosFileSystem& dos = m.Dos();
    std::string text;
    FindRecord record;
    text += "find-locked=" + std::to_string(dos.FindFirst("C:\\LOCKED\\*.*", 0x3F, record).error);
    text += " cd-locked=" + std::to_string(dos.ChangeDirectory("C:\\LOCKED").error);
    auto byName = ByName(ListAll(dos, "C:\\*.TXT", 0));
    text += " writable=" + std::to_string(byName["WRITABLE.TXT"].attributes);
    text += " readonly=" + std::to_string(byName["READONLY.TXT"].attributes);
    text += " attr-readonly=" + std::to_string(dos.GetAttributes("C:\\READONLY.TXT").value);
    text += " open-secret=" + std::to_string(dos.Open("C:\\SECRET.TXT", 0).error);
    // A read-only file opens for reading only, as on DOS.
    text += " open-ro-0=" + std::to_string(dos.Open("C:\\READONLY.TXT", 0).error);
    text += " open-ro-2=" + std::to_string(dos.Open("C:\\READONLY.TXT", 2).error);
    text += " open-rw-2=" + std::to_string(dos.Open("C:\\WRITABLE.TXT", 2).error);
    text += " find-walk=" + std::to_string(dos.FindFirst("C:\\WALK\\*.*", 0x3F, record).error);
    // In a directory that cannot be read only names that are their own DOS name are found.
    text += " inner=" + std::to_string(dos.ChangeDirectory("C:\\WALK\\INNER").error);
    text += " inner2=" + std::to_string(dos.Open("C:\\WALK\\INNER2\\X.TXT", 0).error);
    return text;
  });
  EXPECT_EQ(answer,
            "find-locked=5 cd-locked=0 writable=32 readonly=33 attr-readonly=33 open-secret=5"
            " open-ro-0=0 open-ro-2=5 open-rw-2=0 find-walk=5 inner=3 inner2=0");
}

TEST(DosPermissions, AStartDirectoryWhoseDosFormCannotBeReadBecomesTheRoot) {
  TempTree tree;
  tree.Directory("walk", 0711);
  tree.Directory("walk/Hidden Place", 0755);
  tree.File("walk/Hidden Place/pic.ans", "pic", 0644);
  std::string start = tree.Path("walk/Hidden Place");
  std::string answer = testing::RunUnprivileged([start] {
    DosMachine m("", start);
    return m.Dos().CurrentDirectory(0).value + "|" +
           std::to_string(ListAll(m.Dos(), "C:\\*.ANS", 0).size());
  });
  EXPECT_EQ(answer, "|1");
}

// ---- nothing on disk ever changes

TEST_F(DosViewTest, EveryServiceLeavesTheTreeAsItWas) {
  tree.File("readonly.txt", "r", 0444);
  tree.Directory("sub/deeper");
  tree.File("sub/deeper/last.ans", "\x1b[0mlast");
  testing::TreeSnapshot before = testing::TakeSnapshot(tree.Root());

  DosMachine m(tree.Root());
  DosFileSystem& dos = m.Dos();
  std::vector<std::string> directories = {"C:\\"};
  for (size_t d = 0; d < directories.size(); ++d) {
    for (const auto& entry : ListAll(dos, directories[d] + "*.*", 0x3F)) {
      if (entry.name == "." || entry.name == ".." || entry.attributes == dos_attr::kVolumeLabel) {
        continue;
      }
      std::string path = directories[d] + entry.name;
      dos.GetAttributes(path);
      if ((entry.attributes & dos_attr::kDirectory) != 0) {
        if (directories.size() < 50) directories.push_back(path + "\\");
        EXPECT_TRUE(dos.ChangeDirectory(path).Ok()) << path;
        continue;
      }
      for (uint8_t mode : {0, 1, 2}) {
        auto handle = dos.Open(path, mode);
        if (!handle.Ok()) continue;
        uint8_t buffer[4096];
        while (dos.Read(handle.value, buffer).value > 0) {
        }
        dos.Write(handle.value, buffer);
        dos.Close(handle.value);
      }
    }
  }
  EXPECT_GT(directories.size(), 3u);
  for (const char* name : {"C:\\FIFO", "C:\\SOCKET", "C:\\DANGLING", "C:\\LOOP", "C:\\NEW.TXT"})
    for (uint8_t mode : {0, 1, 2})
      dos.Open(name, mode);

  testing::TreeSnapshot after = testing::TakeSnapshot(tree.Root());
  EXPECT_EQ(before.entries.size(), after.entries.size());
  for (const auto& [path, facts] : before.entries)
    EXPECT_EQ(after.entries[path], facts) << path;
}

}  // namespace
}  // namespace platform
