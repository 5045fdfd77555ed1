// SPDX-License-Identifier: MIT
// The emulated DOS file services while the host tree changes under them: entries and
// directories that go during a search, files that grow or shrink after they are opened,
// sizes that say nothing, upper-case twins, and aliases while names come and go.
#include "platform/dos/dos_file_system.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::ByName;
using testing::DosMachine;
using testing::ListAll;
using testing::ReadWhole;
using testing::TempTree;

// Builds a temporary host tree for each test, serves it as drive C: of an emulated machine, then
// changes the tree with host calls between DOS calls and checks what the later DOS calls report.
// The order matters: a search, an open handle, a current directory or an alias has to exist before
// the change, since the tests are about what such held state still means afterwards. Host names
// are written in lower or mixed case and looked up in their DOS form.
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
  // The 50 odd-numbered files stay. FindFirst ran before the deletions and may have returned an
  // even-numbered one, which makes 51 the upper limit.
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
  // How many entries still come is left open; the bound only makes a search that never ends fail
  // instead of hanging.
  while (m.Dos().FindNext(record).Ok())
    ASSERT_LT(++more, 20);
  // A new search has to resolve the current directory again, so it reports the missing path,
  // unlike the search already under way.
  uint16_t error = 0;
  ListAll(m.Dos(), "*.*", 0x10, &error);
  EXPECT_EQ(error, dos_error::kPathNotFound);
  // The current directory outlives its host directory as a name: relative opens fail, yet ".."
  // still leads out.
  EXPECT_EQ(m.Dos().CurrentDirectory(0).value, "GONE");
  EXPECT_EQ(m.Dos().Open("F1", 0).error, dos_error::kPathNotFound);
  EXPECT_TRUE(m.Dos().ChangeDirectory("..").Ok());
}

TEST(DosChangingTree, AFileEndsAtTheSizeItHadWhenItWasOpenedOrWhereItNowEndsIfShorter) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> change;  // after the first 10 bytes
    // Counts the 10 bytes read before the change, so a file cut to 20 gives 10 more and an emptied
    // one none.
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
         // Unlinking removes only the name; the open descriptor keeps the old file, so all 1000 of
         // its bytes remain readable and none of the new ones appear.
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
    // Bounded, so that reads which never reach the end cannot hang the test.
    for (int reads = 0; reads < 1000; ++reads) {
      auto n = m.Dos().Read(handle.value, buffer);
      ASSERT_TRUE(n.Ok());
      if (n.value == 0) break;
      // An 'r' here would mean the handle had moved to the replacement file.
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
  // An exact upper-case host name is tried before any mapping, so the new file wins although the
  // same DOS name led to the other one a moment ago.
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
  // This listing is also setup: it gives out the aliases that must hold from here on.
  ASSERT_EQ(ByName(ListAll(dos, "C:\\*.*", 0x10)).count("LONGNA~1.ANS"), 1u);
  ASSERT_TRUE(dos.ChangeDirectory("C:\\PICTUR~1").Ok());
  // Names that sort earlier appear, as another program writes beside the one being viewed.
  tree.File("long name a.ans", "a");
  // Numbering by sort order alone would now give ~1 to the "a" names and turn the held aliases to
  // other entries.
  tree.Directory("Picture dir a");
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~1.ANS"), "b");
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~2.ANS"), "a");
  EXPECT_EQ(dos.CurrentDirectory(0).value, "PICTUR~1");
  // A relative open shows that the current directory still leads to "Picture dir b", not just that
  // its name is unchanged.
  EXPECT_EQ(ReadWhole(dos, "INSIDE.ANS"), "inside b");
  // The first one goes again: the second keeps its number.
  ASSERT_EQ(::unlink(tree.Path("long name b.ans").c_str()), 0);
  EXPECT_EQ(ReadWhole(dos, "C:\\LONGNA~2.ANS"), "a");
  // The freed ~1 must fail rather than pass to the remaining file, or a program holding the old
  // name would read different contents.
  EXPECT_FALSE(dos.Open("C:\\LONGNA~1.ANS", 0).Ok());
}

}  // namespace
}  // namespace platform
