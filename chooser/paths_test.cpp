// SPDX-License-Identifier: MIT
// Paths and drives on a temporary tree as drive C:: normalising masks, full directory names
// found by asking DOS, the directory test and the drives layer, and that none of them leaves
// the DOS current drive or directory changed.
#include "chooser/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/dos_test_tree.h"

namespace chooser {
namespace {

using platform::testing::DosMachine;
using platform::testing::TempTree;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Directory("art");
    tree.File("art/pic.ans", "\x1b[0m");
    tree.Directory("art/Long Folder");
    tree.File("top.ans", "top");
  }

  // The DOS current directory, as a check that a call left it as it was.
  std::string Current(DosMachine& m) {
    return std::string(1, CurrentDriveLetter(m.machine)) + ":\\" +
           m.Dos().CurrentDirectory(0).value;
  }

  TempTree tree;
};

TEST_F(PathsTest, FullDirNameAsksDosAndPutsTheCurrentDirectoryBack) {
  DosMachine m(tree.Root());
  ASSERT_TRUE(m.Dos().ChangeDirectory("C:\\ART").Ok());
  struct Case {
    std::string_view written;
    std::string_view full;
  } cases[] = {
      {"C:\\ART\\..\\", "C:\\"},
      {"C:\\ART\\..", "C:\\"},
      {"c:\\art", "C:\\ART\\"},
      {"LONGFO~1", "C:\\ART\\LONGFO~1\\"},
      {"..", "C:\\"},
      {".", "C:\\ART\\"},
      {"C:", "C:\\ART\\"},  // the drive's current directory
      {"", "C:\\ART\\"},
      {"C:\\", "C:\\"},
      {"\\ART\\LONGFO~1\\..", "C:\\ART\\"},
      // Not there, or a directory on the way is not (any more): the full path it spells,
      // plain, never with its "." and "..".
      {"C:\\NOPE", "C:\\NOPE\\"},
      {"C:\\NOPE\\", "C:\\NOPE\\"},
      {"C:\\NOPE\\A\\..\\", "C:\\NOPE\\"},
      {"c:\\nope\\.\\b\\..\\..\\..\\art\\x", "C:\\ART\\X\\"},
      {"nope\\x\\..", "C:\\ART\\NOPE\\"},
      {"..\\nope", "C:\\NOPE\\"},
      {"C:\\TOP.ANS", "C:\\TOP.ANS\\"},
      {"A:", "A:"},  // no drive A: the argument, which ends in a delimiter already
      {"D:\\ART", "D:\\ART\\"},
      {"1:\\X", "1:\\X\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string_view(FullDirName(m.machine, c.written)), c.full) << c.written;
    EXPECT_EQ(Current(m), "C:\\ART") << c.written;
  }
}

TEST_F(PathsTest, FullDirNameOfAnotherDriveLeavesTheCurrentDriveAlone) {
  DosMachine m(tree.Root());
  m.machine.EnableCallLog(true);
  EXPECT_EQ(std::string_view(FullDirName(m.machine, "A:")), "A:");
  EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
  EXPECT_EQ(Current(m), "C:\\");
  // The drive was selected and read back, then the current drive selected again.
  bool selectedA = false;
  for (const auto& call : m.machine.CallLog())
    selectedA |= call.interrupt == 0x21 && call.ax == 0x0E00;
  EXPECT_TRUE(selectedA);
}

TEST_F(PathsTest, NormaliseMaskSplitsIntoTheFullDirectoryAndThePattern) {
  DosMachine m(tree.Root());
  ASSERT_TRUE(m.Dos().ChangeDirectory("\\ART").Ok());
  struct Case {
    std::string_view mask;
    std::string_view dirPath;
    std::string_view newMask;
  } cases[] = {
      {"", "C:\\ART\\", "C:\\ART\\*.*"},
      {"*.ANS", "C:\\ART\\", "C:\\ART\\*.ANS"},
      {"C:\\ART", "C:\\ART\\", "C:\\ART\\*.*"},  // a directory without wildcards
      {"C:\\ART\\", "C:\\ART\\", "C:\\ART\\*.*"},
      {"C:\\ART\\*.ANS", "C:\\ART\\", "C:\\ART\\*.ANS"},
      {"C:\\ART\\..\\*.ANS", "C:\\", "C:\\*.ANS"},
      {"C:\\ART\\PIC.ANS", "C:\\ART\\", "C:\\ART\\PIC.ANS"},  // a file stays the pattern
      {"C:\\", "C:\\", "C:\\*.*"},
      {"C:", "C:\\ART\\", "C:\\ART\\*.*"},
      {"C:*.ANS", "C:\\ART\\", "C:\\ART\\*.ANS"},
      {"..", "C:\\", "C:\\*.*"},
      {"LONGFO~1", "C:\\ART\\LONGFO~1\\", "C:\\ART\\LONGFO~1\\*.*"},
      {"C:\\NOPE\\*.*", "C:\\NOPE\\", "C:\\NOPE\\*.*"},
      {"C:\\NOPE", "C:\\", "C:\\NOPE"},  // not a directory: a pattern in the root
      {"C:\\ART\\VERYLONGPATTERN.ANS", "C:\\ART\\", "C:\\ART\\VERYLONGPATT"},
  };
  for (const auto& c : cases) {
    NormalisedMask result = NormaliseMask(m.machine, c.mask);
    EXPECT_EQ(std::string_view(result.dirPath), c.dirPath) << c.mask;
    EXPECT_EQ(std::string_view(result.mask), c.newMask) << c.mask;
    EXPECT_EQ(Current(m), "C:\\ART") << c.mask;
  }
}

TEST_F(PathsTest, NormaliseMaskKeepsTheMaximaOfItsResults) {
  DosMachine m(tree.Root());
  // A directory that does not exist is kept as written, cut to 67; the mask to 79.
  std::string longDirectory = "C:";
  for (int i = 0; i < 7; ++i)
    longDirectory += "\\ABCDEFGH";
  longDirectory += "\\ABCDEF";  // 72 characters, and the mask 78
  NormalisedMask result = NormaliseMask(m.machine, longDirectory + "\\*.ANS");
  EXPECT_EQ(result.dirPath.size(), 67u);
  EXPECT_EQ(std::string_view(result.dirPath), std::string_view(longDirectory).substr(0, 67));
  EXPECT_EQ(std::string_view(result.mask), std::string(result.dirPath) + "*.ANS");
  EXPECT_LE(result.mask.size(), 79u);
}

TEST_F(PathsTest, PathIsDirectory) {
  DosMachine m(tree.Root());
  ASSERT_TRUE(m.Dos().ChangeDirectory("\\ART").Ok());
  struct Case {
    std::string_view path;
    bool directory;
  } cases[] = {
      {"C:", true},
      {"c:", true},
      {"D:", false},
      {"1:", false},
      {"C:\\", true},
      {"C:\\ART", true},
      {"C:\\ART\\", true},
      {"c:\\art\\longfo~1", true},
      {"C:\\ART\\PIC.ANS", false},
      {"PIC.ANS", false},
      {"C:\\NOPE", false},
      {"..", true},
      {"C:\\ART\\..", true},
      {"D:\\ART", false},
      {"C:\\*.*", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathIsDirectory(m.machine, c.path), c.directory) << c.path;
  EXPECT_EQ(Current(m), "C:\\ART");
}

TEST_F(PathsTest, OnlyDriveCExistsAndNoDiskIsTouchedToFindOut) {
  DosMachine m(tree.Root());
  EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
  m.machine.EnableCallLog(true);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_EQ(DriveExists(m.machine, letter), letter == 'C') << letter;
    EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
  }
  EXPECT_TRUE(DriveExists(m.machine, 'c'));
  EXPECT_FALSE(DriveExists(m.machine, '{'));
  EXPECT_FALSE(DriveExists(m.machine, '@'));
  for (const auto& call : m.machine.CallLog()) {
    uint8_t function = static_cast<uint8_t>(call.ax >> 8);
    EXPECT_TRUE(function == 0x19 || function == 0x0E) << std::hex << call.ax;
  }
  MakeDriveCurrent(m.machine, 'a');
  EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
  MakeDriveCurrent(m.machine, 'c');
  EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
  MakeDriveCurrent(m.machine, '\xff');
  EXPECT_EQ(CurrentDriveLetter(m.machine), 'C');
}

TEST_F(PathsTest, AnEnteredParentOfAVanishedDirectoryIsItsParent) {
  DosMachine m(tree.Root());
  tree.Directory("gone");
  // The chooser enters ".." by appending it; the directory before it has gone meanwhile.
  ::rmdir(tree.Path("gone").c_str());
  NormalisedMask parent = NormaliseMask(m.machine, "C:\\GONE\\..\\*.ANS");
  EXPECT_EQ(std::string_view(parent.dirPath), "C:\\");
  NormalisedMask gone = NormaliseMask(m.machine, "C:\\GONE\\*.ANS");
  EXPECT_EQ(std::string_view(gone.dirPath), "C:\\GONE\\");
  EXPECT_EQ(Current(m), "C:\\");
}

}  // namespace
}  // namespace chooser
