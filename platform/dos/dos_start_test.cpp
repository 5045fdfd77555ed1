// SPDX-License-Identifier: MIT
// The start place of a path named on the command line: a directory, a file's directory with
// its name, through links and relative paths; and the paths refused with their reasons, the
// unreadable ones checked as the user "nobody" when the tests run as root. Then the DOS name
// under which the start directory shows a file, aliases included.
#include "platform/dos/dos_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos_file_system.h"
#include "tests/support/dos_test_tree.h"

namespace platform {
namespace {

using testing::DosMachine;
using testing::ListAll;
using testing::NamesOf;
using testing::TempTree;

// "directory|entry", or "refused: reason".
std::string Start(const std::string& path) {
  // The bar is written in both cases, so a directory shows as a path with nothing after it.
  StartPlace place;
  std::string reason;
  if (!FindStartPlace(path, place, reason)) return "refused: " + reason;
  return place.directory + "|" + place.entry;
}

// The expected text is the path as typed, because FindStartPlace neither resolves nor tidies it. A
// file's path is cut at its last slash: "//art//pic.ans" leaves "//art/" before the cut and
// "pic.ans" after it. A directory keeps its trailing slash or "..".
TEST(DosStart, ADirectoryIsItselfAndAFileIsItsDirectoryWithItsName) {
  TempTree tree;
  tree.Directory("art");
  tree.File("art/pic.ans", "x");
  tree.File("art/A Long Name.ans", "x");
  tree.Link("art/pic.ans", "link.ans");
  tree.Link("art", "to-art");
  const std::string& root = tree.Root();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {root, root + "|"},
      {root + "/art", root + "/art|"},
      {root + "/art/", root + "/art/|"},
      {root + "/art/..", root + "/art/..|"},
      {root + "/to-art", root + "/to-art|"},
      {root + "/art/pic.ans", root + "/art|pic.ans"},
      {root + "/art/A Long Name.ans", root + "/art|A Long Name.ans"},
      {root + "//art//pic.ans", root + "//art/|pic.ans"},
      // A link to a file is found as the link, where it stands.
      {root + "/link.ans", root + "|link.ans"},
      {"/", "/|"},
  };
  for (const auto& [path, place] : cases)
    EXPECT_EQ(Start(path), place) << path;
}

TEST(DosStart, ARelativePathIsTakenFromTheWorkingDirectory) {
  TempTree tree;
  tree.Directory("art");
  tree.File("art/pic.ans", "x");
  tree.File("top.ans", "x");
  // The old working directory is kept as a descriptor, which leads back to it without needing its
  // name.
  const int back = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(tree.Root().c_str()), 0);
  // The answers are gathered first and compared after the way back, since the working directory
  // belongs to the whole process and would otherwise carry over into later tests.
  const std::vector<std::string> started = {Start("top.ans"), Start("art/pic.ans"), Start("art"),
                                            Start("."), Start("missing.ans")};
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  // A file name without a slash gets "." as its directory, while a directory is handed back as
  // typed, so "art" stays "art".
  EXPECT_EQ(started, (std::vector<std::string>{".|top.ans", "art|pic.ans", "art|", ".|",
                                               "refused: No such file or directory"}));
}

TEST(DosStart, PathsThatCannotBeUsedAreRefusedWithTheReason) {
  TempTree tree;
  tree.File("pic.ans", "x");
  tree.Fifo("fifo");
  tree.Socket("socket");
  tree.Link("nowhere", "dangling");
  // The first five fail in stat, which follows links and so reports the missing target of
  // "dangling". The others exist but are refused by their kind, before any open. The capitalised
  // messages are the system's, the lower-case one is FindStartPlace's own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {tree.Path("missing"), "refused: No such file or directory"},
      {tree.Path("missing/pic.ans"), "refused: No such file or directory"},
      {tree.Path("pic.ans/x"), "refused: Not a directory"},
      {tree.Path("pic.ans/"), "refused: Not a directory"},
      {tree.Path("dangling"), "refused: No such file or directory"},
      {tree.Path("fifo"), "refused: not a directory or a regular file"},
      {tree.Path("socket"), "refused: not a directory or a regular file"},
      {"/dev/null", "refused: not a directory or a regular file"},
  };
  for (const auto& [path, refused] : cases)
    EXPECT_EQ(Start(path), refused) << path;
}

TEST(DosStart, WhatTheUserMayNotReadIsRefused) {
  TempTree tree;
  tree.Directory("locked", 0000);
  // Mode 0644 lets others read the names in a directory but not reach the entries, and
  // DirectoryReadable asks for both rights.
  tree.Directory("unsearchable", 0644);
  tree.Directory("walk", 0711);  // may be walked, not read
  // The file itself opens, since 0711 lets others pass through "walk". Only the later check of its
  // directory refuses it, hence the longer reason.
  tree.File("walk/pic.ans", "x", 0644);
  tree.File("secret.ans", "x", 0000);
  tree.File("open.ans", "x", 0644);
  const std::string& root = tree.Root();
  // Root passes checks whatever the mode bits say, so the paths are tried without privileges. The
  // answers come back as one text and are compared out here.
  const std::string answer = testing::RunUnprivileged([root] {
    std::string text;
    for (const char* name :
         {"locked", "unsearchable", "walk", "walk/pic.ans", "secret.ans", "open.ans"}) {
      std::string started = Start(root + "/" + name);
      // An accepted path begins with the temporary root, which is replaced by a fixed word so that
      // the expected text can be a constant. A refusal begins with "refused:" and stays as it is.
      if (started.starts_with(root)) started.replace(0, root.size(), "ROOT");
      text += std::string(name) + ": " + started + "\n";
    }
    return text;
  });
  EXPECT_EQ(answer,
            "locked: refused: Permission denied\n"
            "unsearchable: refused: Permission denied\n"
            "walk: refused: Permission denied\n"
            "walk/pic.ans: refused: its directory cannot be read: Permission denied\n"
            "secret.ans: refused: Permission denied\n"
            "open.ans: ROOT|open.ans\n");
}

TEST(DosStart, TheStartDirectoryShowsTheFileUnderItsDosName) {
  TempTree tree;
  tree.Directory("art");
  tree.File("art/PIC.ANS", "x");
  tree.File("art/lower.ans", "x");
  tree.File("art/A Long Name.ans", "x");
  // Without their spaces both long names begin with "ALongN", so a shortened name needs its number
  // to tell them apart.
  tree.File("art/A Long Nail.ans", "x");
  tree.File("art/.hidden", "x");
  tree.Directory("art/Sub Folder");
  tree.Fifo("art/fifo");
  DosMachine m("", tree.Path("art"));
  DosFileSystem& dos = m.Dos();
  // The mask must take in hidden entries and directories, or ".hidden" and "Sub Folder" would be
  // missing from the list.
  const std::vector<std::string> listed = NamesOf(ListAll(dos, "*.*", 0x3F));
  for (const char* host :
       {"PIC.ANS", "lower.ans", "A Long Name.ans", "A Long Nail.ans", ".hidden", "Sub Folder"}) {
    SCOPED_TRACE(host);
    const std::string name = dos.DosNameInCurrentDirectory(host);
    // An empty name means that the entry is not shown, and the checks below would say nothing
    // about it.
    ASSERT_FALSE(name.empty());
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    // The name leads back to the same host file.
    if (std::string(host) != "Sub Folder") {
      const auto opened = dos.Open(name, 0);
      ASSERT_EQ(opened.error, 0);
      dos.Close(opened.value);
    }
  }
  EXPECT_EQ(dos.DosNameInCurrentDirectory("PIC.ANS"), "PIC.ANS");
  EXPECT_EQ(dos.DosNameInCurrentDirectory("lower.ans"), "LOWER.ANS");
  EXPECT_NE(dos.DosNameInCurrentDirectory("A Long Name.ans"),
            dos.DosNameInCurrentDirectory("A Long Nail.ans"));
  // The FIFO exists on the host but is neither a directory nor a regular file. The dot names and a
  // name with a slash do not count as entries of the directory either.
  for (const char* shown : {"fifo", "missing.ans", "", ".", "..", "Sub Folder/x"})
    EXPECT_EQ(dos.DosNameInCurrentDirectory(shown), "") << shown;
}

}  // namespace
}  // namespace platform
