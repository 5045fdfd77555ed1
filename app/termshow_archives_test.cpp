// SPDX-License-Identifier: MIT
// The whole program with archives shown as folders, on the headless machine with drive C: at a
// temporary tree holding archives made in the test: an archive in the list with its own marker,
// entered with Enter, its nested folders, a picture in it painted exactly as the same bytes from
// disk, ".." out of it; a damaged archive, an encrypted file and a bomb-like one give the tone
// and leave the list as it was; the list starting in an archive; and without archives shown, the
// archive is the file it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/termshow.h"
#include "platform/pc/key_words.h"
#include "tests/support/archive_maker.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/program_fixture.h"

namespace app {
namespace {

using platform::Frame;
using platform::MachineConfig;
using platform::testing::ArchiveKind;
using platform::testing::MakeArchive;
using platform::testing::TempTree;

using namespace platform::key;
using namespace testing_support;  // Program and Row

const std::string kPicture = "\x1b[2J\x1b[1;1H\x1b[1;33;44mFROM THE PACK\x1b[25;79H\x1b[31m!";

// The tree: art/, damaged.zip, locked.zip, pack.zip, top.ans, in the list's order; pack.zip
// holds the picture under a long name, a nested folder and a bomb-like file.
class ArchivesInTheList : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Directory("art");
    tree.File("top.ans", kPicture);
    tree.File("pack.zip", MakeArchive(ArchiveKind::kZip,
                                      {{"zO-TheDefinitiveChickDrawingTutorial.ans", kPicture},
                                       {"folder/inner/deep.ans", "\x1b[0mDEEP"},
                                       {"zeros.ans", std::string(8u << 20, 0)}}));
    std::string damaged = MakeArchive(ArchiveKind::kZip, {{"a.ans", kPicture}});
    for (size_t at = damaged.find("PK"); at != std::string::npos; at = damaged.find("PK", at + 2))
      damaged[at] = 'X';
    tree.File("damaged.zip", damaged);
    tree.File("locked.zip", MakeArchive(ArchiveKind::kEncryptedZip, {{"secret.ans", kPicture}}));
  }
  MachineConfig Archives(bool on) const {
    MachineConfig config;
    config.dos.driveRoot = tree.Root();
    config.dos.archives = on;
    return config;
  }
  TempTree tree;
};

TEST_F(ArchivesInTheList, AnArchiveIsAFolderWithItsOwnMarkerEnteredViewedFromAndLeft) {
  Program p(tree, Archives(true));
  Frame list, inside, onPicture, picture, back, nested, out, root;
  // The first highlight is on top.ans; Up reaches pack.zip. In the archive: "..", the folder,
  // then the files, the first of them highlighted; Down reaches the picture.
  p.Press(kEsc).Capture(list).Press({kUp, kEnter}).Capture(inside);
  p.Press(kDown).Capture(onPicture).Press(kEnter).Capture(picture).Press(kSpace).Capture(back);
  p.Press({kHome, kDown, kEnter, kDown, kEnter}).Capture(nested);
  p.Press({kHome, kEnter, kHome, kEnter}).Capture(out).Press({kHome, kEnter}).Capture(root);
  p.Press(kEsc);
  EXPECT_EQ(p.Run(), 0);

  EXPECT_EQ(Row(list, 5, 20, 22), " art              <dir");
  EXPECT_EQ(Row(list, 8, 20, 22), " pack.zip         <arc");
  EXPECT_EQ(Row(list, 6, 20, 22), " damaged.zip      <arc");
  EXPECT_EQ(list.AttrAt(7, 20), 0x0F);  // in a directory's colour

  EXPECT_NE(inside.RowText(3).find(" C:\\PACK.ZIP\\*.* "), std::string::npos) << inside.RowText(3);
  EXPECT_EQ(Row(inside, 5, 20, 22), " ..               <dir");
  EXPECT_EQ(Row(inside, 6, 20, 22), " folder           <dir");
  EXPECT_EQ(Row(inside, 7, 20, 23), " zeros.ans      8388608");
  const std::string size = std::to_string(kPicture.size());
  EXPECT_EQ(Row(inside, 8, 20, 23), " zo-the~1.ans " + std::string(9 - size.size(), ' ') + size);
  EXPECT_EQ(inside.AttrAt(6, 20), 0x70);  // the first file

  // The same bytes from disk draw the same picture.
  Frame fromDisk;
  {
    Program q(tree);
    q.Press({kEsc, kEnd, kEnter}).Capture(fromDisk).Press({kSpace, kEsc});
    ASSERT_EQ(q.Run(), 0);
  }
  EXPECT_EQ(Row(picture, 1, 1, 13), "FROM THE PACK");
  EXPECT_EQ(picture.cells, fromDisk.cells);
  EXPECT_EQ(back.cells, onPicture.cells);

  EXPECT_NE(nested.RowText(3).find(" C:\\PACK.ZIP\\FOLDER\\INNER\\*.* "), std::string::npos)
      << nested.RowText(3);
  EXPECT_EQ(Row(nested, 6, 20, 9), " deep.ans");

  // ".." twice: out of the nested folders; once more, out of the archive to the root.
  EXPECT_NE(out.RowText(3).find(" C:\\PACK.ZIP\\*.* "), std::string::npos) << out.RowText(3);
  EXPECT_EQ(root.cells, list.cells);
  EXPECT_EQ(p.front.BellCount(), 0);
}

TEST_F(ArchivesInTheList, WhatCannotBeReadGivesTheToneAndTheListStaysAsItWas) {
  struct Case {
    const char* what;
    std::vector<uint16_t> toIt;  // from the first highlight, on top.ans
  } cases[] = {
      {"a damaged archive", {kUp, kUp, kUp}},
      {"an encrypted file", {kUp, kUp, kEnter}},
      {"a bomb-like file", {kUp, kEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(tree, Archives(true));
    Frame before, after;
    p.Press(kEsc);
    for (uint16_t key : c.toIt)
      p.Press(key);
    p.Capture(before).Press(kEnter).Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(p.front.BellCount(), 1);
    EXPECT_EQ(after.cells, before.cells);
  }
}

TEST_F(ArchivesInTheList, TheListStartsInAnArchiveItsDirectoryReachedByDotDot) {
  Program p(tree, Archives(true));
  ASSERT_TRUE(p.machine->Dos().ChangeDirectory("PACK.ZIP").Ok());
  Frame list, out;
  p.Press(kEsc).Capture(list).Press({kHome, kEnter}).Capture(out).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_NE(list.RowText(3).find(" C:\\PACK.ZIP\\*.* "), std::string::npos) << list.RowText(3);
  EXPECT_NE(out.RowText(3).find(" C:\\*.* "), std::string::npos) << out.RowText(3);
  EXPECT_EQ(Row(out, 8, 20, 22), " pack.zip         <arc");
}

TEST_F(ArchivesInTheList, WithoutArchivesShownAnArchiveIsAFileAsBefore) {
  Program p(tree, Archives(false));
  Frame list;
  p.Press(kEsc).Capture(list).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(Row(list, 8, 20, 9), " pack.zip");
  EXPECT_EQ(Row(list, 8, 29, 13).find('<'), std::string::npos) << Row(list, 8, 20, 40);
  EXPECT_EQ(list.AttrAt(7, 20), 0x07);  // a file's colour
}

}  // namespace
}  // namespace app
