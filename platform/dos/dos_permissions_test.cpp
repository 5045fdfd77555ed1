// SPDX-License-Identifier: MIT
// The emulated DOS file services on a host tree with permissions, checked as the user
// "nobody" when the tests run as root: unreadable directories, unwritable files, and a start
// directory whose DOS form cannot be read.
#include "platform/dos/dos_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::ByName;
using testing::DosMachine;
using testing::ListAll;
using testing::TempTree;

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

}  // namespace
}  // namespace platform
