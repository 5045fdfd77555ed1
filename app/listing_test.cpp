// SPDX-License-Identifier: MIT
// The whole program on the headless machine with the list showing more than DOS names:
// --long-names (each entry's own name in code page 437, the header the directory's own path,
// the window as wide as the screen) and --titles (a file's SAUCE title and author in place of
// its date and time), keys in and video memory out; the order, keys and views as without them.
// Rows and columns are 1-based.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/pc/key_words.h"
#include "tests/support/archive_maker.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/program_fixture.h"
#include "tests/support/sauce_fixture.h"

namespace app {
namespace {

using platform::Frame;
using platform::testing::LocalSeconds;
using platform::testing::TempTree;
using namespace platform::key;
using namespace testing_support;  // Program and Row

RunOptions Listing(bool longNames, bool titles) {
  RunOptions options;
  options.listing = {.longNames = longNames, .titles = titles};
  return options;
}
const RunOptions kLongNames = Listing(true, false);
const RunOptions kTitles = Listing(false, true);
const RunOptions kBoth = Listing(true, true);

// The list's screen after the title, and the program's exit code.
Frame ListOf(const TempTree& tree, const RunOptions& options, int* exitCode = nullptr) {
  Program p(tree);
  Frame list;
  p.Press(kEsc).Capture(list).Press(kEsc);
  const int code = p.Run(options);
  if (exitCode != nullptr) *exitCode = code;
  return list;
}

// The rows of the list's interior that hold text, from row 5, without the padding cell.
std::vector<std::string> ListRows(const Frame& list, int rows, int left, int width) {
  std::vector<std::string> texts;
  for (int row = 5; row < 5 + rows; ++row) {
    std::string text = Row(list, row, left + 1, width);
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
    texts.push_back(text.substr(text.empty() ? 0 : 1));
  }
  return texts;
}

constexpr size_t kLeastTitle = 12;
constexpr size_t kLeastAuthor = 8;

// The 1-based column of the list's left border on row 5.
int LeftBorder(const Frame& list) {
  const std::string row = list.RowText(4);
  return static_cast<int>(row.find('\xB3')) + 1;
}

TEST(LongNames, TheListShowsEachEntrysOwnNameAndTheHeaderItsPathInTheSameOrder) {
  TempTree tree;
  tree.File("zO-TheDefinitiveChickDrawingTutorial.ans", "\x1b[2JCHICK");
  tree.File("zO-flyingEagleTutorial.ANS", "\x1b[2JEAGLE");
  tree.File("PLAIN.ANS", "\x1b[0m");
  tree.Directory("Art Packs 1996");
  tree.File("Art Packs 1996/Inner Picture.ans", "\x1b[2JINNER");
  for (const char* name : {"zO-TheDefinitiveChickDrawingTutorial.ans", "zO-flyingEagleTutorial.ANS",
                           "PLAIN.ANS", "Art Packs 1996"})
    tree.SetTime(name, LocalSeconds(1996, 3, 14, 9, 5, 0));

  Program p(tree);
  Frame list, chosen, picture, back, inside, up;
  // The highlight starts on the first file; Down twice reaches the chick (DOS order).
  p.Press(kEsc).Capture(list).Press({kDown, kDown}).Capture(chosen);
  p.Press(kEnter).Capture(picture).Press(kSpace);
  p.Capture(back).Press({kHome, kEnter}).Capture(inside).Press({kHome, kEnter}).Capture(up);
  p.Press(kEsc);
  EXPECT_EQ(p.Run(kLongNames), 0);

  // The order is the DOS names': ART PA~1, PLAIN.ANS, ZO-FLY~1.ANS, ZO-THE~1.ANS. The name
  // column is as wide as the longest name and a space.
  const int left = LeftBorder(list);
  ASSERT_GT(left, 0);
  EXPECT_EQ(ListRows(list, 4, left, 67),
            (std::vector<std::string>{
                "Art Packs 1996                               <dir>  3/14/96  9:05a",
                "PLAIN.ANS                                        4  3/14/96  9:05a",
                "zO-flyingEagleTutorial.ANS                       9  3/14/96  9:05a",
                "zO-TheDefinitiveChickDrawingTutorial.ans         9  3/14/96  9:05a"}));
  EXPECT_NE(list.RowText(3).find(" C:\\*.* "), std::string::npos) << list.RowText(3);
  EXPECT_EQ(list.AttrAt(5, left + 1), 0x70);  // PLAIN.ANS, the first file
  // Enter views the entry highlighted, and the list comes back as it was.
  EXPECT_EQ(Row(picture, 1, 1, 5), "CHICK");
  EXPECT_EQ(back.cells, chosen.cells);
  // Inside the folder the header is its own path; ".." leads back.
  EXPECT_NE(inside.RowText(3).find(" C:\\Art Packs 1996\\*.* "), std::string::npos)
      << inside.RowText(3);
  EXPECT_EQ(ListRows(inside, 2, LeftBorder(inside), 20)[1], "Inner Picture.ans");
  // The narrower folder's window is back where the list's window starts, and nothing of the
  // wider one is left beside it.
  EXPECT_EQ(LeftBorder(inside), 19);
  EXPECT_LT(left, 19);
  for (int row = 4; row <= 9; ++row) {
    const std::string text = inside.RowText(row - 1);
    EXPECT_EQ(text.substr(0, 18), std::string(18, ' ')) << row;
    EXPECT_EQ(text.substr(70), std::string(10, ' ')) << row;
  }
  EXPECT_NE(up.RowText(3).find(" C:\\*.* "), std::string::npos) << up.RowText(3);
}

TEST(LongNames, TheListStartsOnTheFileGivenAndItsRowShowsItsOwnName) {
  // The file is the last of 27, beyond the window's first page, under a name DOS aliases.
  TempTree tree;
  tree.Directory("Pack 1995");
  std::string name = "a.ans";
  for (char& first = name[0]; first <= 'z'; ++first)
    tree.File("Pack 1995/" + name, "\x1b[0m");
  tree.File("Pack 1995/Zebra Stripes.ans", "\x1b[2JZEBRA");
  Program p(tree, {.dos = {.driveRoot = tree.Root(), .startDirectory = tree.Path("Pack 1995")}});
  RunOptions options = kLongNames;
  options.startEntry = p.machine->Dos().DosNameInCurrentDirectory("Zebra Stripes.ans");
  Frame list, picture;
  p.Press(kEsc).Capture(list).Press(kEnter).Capture(picture).Press({kSpace, kEsc});
  EXPECT_EQ(p.Run(options), 0);
  EXPECT_NE(list.RowText(3).find(" C:\\Pack 1995\\*.* "), std::string::npos) << list.RowText(3);
  int highlighted = 0;
  for (int row = 5; row <= 23; ++row) {
    if (list.AttrAt(row - 1, 20) != 0x70) continue;
    ++highlighted;
    EXPECT_EQ(Row(list, row, 21, 18), "Zebra Stripes.ans ");
  }
  EXPECT_EQ(highlighted, 1);
  EXPECT_EQ(Row(picture, 1, 1, 5), "ZEBRA");
}

TEST(LongNames, ADirectoryOfDosNamesLooksExactlyAsWithout) {
  TempTree tree;
  tree.Directory("art");
  tree.File("picture.ans", std::string(12345, 'x'));
  tree.File("notes.txt", "n");
  EXPECT_EQ(ListOf(tree, kLongNames).cells, ListOf(tree, {}).cells);
  EXPECT_EQ(ListOf(tree, kTitles).cells, ListOf(tree, {}).cells);
  EXPECT_EQ(ListOf(tree, kBoth).cells, ListOf(tree, {}).cells);
  // A name's own case is kept, where DOS names are shown in lower case.
  tree.File("README.TXT", "r");
  EXPECT_EQ(Row(ListOf(tree, kLongNames), 8, 21, 11), "README.TXT ");
  EXPECT_EQ(Row(ListOf(tree, {}), 8, 21, 11), "readme.txt ");
}

TEST(LongNames, NamesAreShownInCodePage437AndNeverAsControlBytes) {
  TempTree tree;
  const struct {
    std::string host;
    std::string shown;
  } names[] = {
      {"caf\xc3\xa9.ans", "caf\x82.ans"},                              // é
      {"\xe2\x96\x88\xe2\x96\x91 blocks.ans", "\xdb\xb0 blocks.ans"},  // █ ░
      {"bell\x07"
       "esc\x1b[2J.ans",
       "bell?esc?[2J.ans"},                          // control bytes
      {"latin1 \xe9t\xe9.ans", "latin1 ?t?.ans"},    // bytes that are not UTF-8
      {"kanji \xe6\xbc\xa2.ans", "kanji ?.ans"},     // a character the page lacks
      {"smile \xe2\x98\xba.ans", "smile \x01.ans"},  // ☺, the glyph of byte 1
  };
  for (const auto& name : names)
    tree.File(name.host, "\x1b[0m");
  const Frame list = ListOf(tree, kLongNames);
  std::vector<std::string> shown;
  const int left = LeftBorder(list);
  for (int row = 5; row < 5 + 6; ++row)
    shown.push_back(list.RowText(row - 1).substr(left + 1));
  for (const auto& name : names) {
    bool found = false;
    for (const std::string& row : shown)
      found = found || row.rfind(name.shown + " ", 0) == 0;
    EXPECT_TRUE(found) << name.shown;
  }
  // No cell of the screen holds a control byte but the ☺ asked for (byte 1).
  for (int row = 0; row < list.rows; ++row)
    for (int column = 0; column < 80; ++column) {
      const uint8_t c = list.CharAt(row, column);
      EXPECT_TRUE(c >= 0x20 || c == 0x01 || c == 0x00) << row << " " << column;
    }
}

TEST(LongNames, ANameLongerThanTheScreenHoldsIsCutWithAMarkInAWindowWithinTheScreen) {
  TempTree tree;
  const std::string longName = std::string(120, 'L') + ".ans";
  tree.File(longName, "\x1b[2JLONG");
  tree.File("short.ans", "\x1b[0m");
  Program p(tree);
  Frame list, picture;
  p.Press(kEsc).Capture(list).Press(kEnter).Capture(picture).Press({kSpace, kEsc});
  EXPECT_EQ(p.Run(kLongNames), 0);
  // The window takes the screen's width: its border in columns 1 and 80.
  EXPECT_EQ(list.CharAt(4, 0), 0xB3);
  EXPECT_EQ(list.CharAt(4, 79), 0xB3);
  // 76 columns of text: the name column of 51 (50 characters, the last the mark), the size
  // and the date and time.
  const std::string row = Row(list, 5, 3, 76);
  EXPECT_EQ(row.substr(0, 51), std::string(49, 'L') + "\xAF ");
  EXPECT_EQ(row.substr(51, 9), "        8");
  EXPECT_EQ(Row(picture, 1, 1, 4), "LONG");
}

TEST(Titles, AFileWithASauceRecordShowsItsTitleAndAuthorInPlaceOfItsDateAndTime) {
  TempTree tree;
  const auto withSauce = [](const std::string& body, const testsupport::SauceFields& fields) {
    return body + "\x1a" + testsupport::SauceRecordBytes(fields);
  };
  tree.File("aaa.ans", withSauce("\x1b[2JAAA", {.title = "Landscape", .author = "Knocturnal"}));
  // No author: the group. A title in code page 437 beyond ASCII is shown as it is; a control
  // character ends the field.
  tree.File(
      "bbb.ans",
      withSauce("\x1b[0m", {.title = "Caf\x82 \xdb\xdb", .author = "", .group = "Blocktronics"}));
  tree.File("ccc.ans", withSauce("\x1b[0m", {.title = "Cut\x1b[2Jhere", .author = "Me"}));
  // A record that names nothing, no record, and a file shorter than a record: as without.
  tree.File("ddd.ans", withSauce("\x1b[0m", {.title = "", .author = "", .group = ""}));
  tree.File("eee.ans", std::string(300, 'x'));
  tree.File("fff.ans", "SAUCE00");
  for (const char* name : {"aaa.ans", "bbb.ans", "ccc.ans", "ddd.ans", "eee.ans", "fff.ans"})
    tree.SetTime(name, LocalSeconds(1994, 1, 5, 21, 7, 0));

  Program p(tree);
  Frame list, picture, back;
  p.Press(kEsc).Capture(list).Press(kEnter).Capture(picture).Press(kSpace).Capture(back);
  p.Press(kEsc);
  EXPECT_EQ(p.Run(kTitles), 0);
  const int left = LeftBorder(list);
  const std::vector<std::string> rows = ListRows(list, 6, left, 46);
  // The title column is as wide as the longest title, the author column the longest author.
  EXPECT_EQ(
      rows,
      (std::vector<std::string>{
          "aaa.ans            136 Landscape Knocturnal",
          "bbb.ans            133 Caf\x82 \xdb\xdb   Blocktronics",
          "ccc.ans            133 Cut       Me", "ddd.ans            133  1/05/94  9:07p",
          "eee.ans            300  1/05/94  9:07p", "fff.ans              7  1/05/94  9:07p"}));
  EXPECT_EQ(Row(picture, 1, 1, 3), "AAA");
  EXPECT_EQ(back.cells, list.cells);
}

TEST(Titles, OnlyEachFilesLast128BytesAreReadOnceWhileTheFolderIsRead) {
  TempTree tree;
  const std::string record = testsupport::SauceRecordBytes({});
  for (const char* name : {"a.ans", "b.ans", "c.ans"})
    tree.File(name, std::string(300000, 'x') + "\x1a" + record);
  tree.File("short.ans", "x");  // shorter than a record: never opened
  tree.Directory("folder");
  for (const bool titles : {false, true}) {
    SCOPED_TRACE(titles);
    Program p(tree);
    p.machine->EnableCallLog(true);
    p.Press({kEsc, kEsc});
    EXPECT_EQ(p.Run(Listing(false, titles)), 0);
    std::map<uint16_t, int> calls;
    for (const auto& call : p.machine->CallLog())
      if (call.interrupt == 0x21) ++calls[call.ax];
    // Each file is opened from its search, moved to 128 bytes before its end, read once (a
    // read of those 128 bytes) and closed; nothing else is opened or read.
    const int each = titles ? 3 : 0;
    EXPECT_EQ(calls[0x716C], each);
    EXPECT_EQ(calls[0x4202], each);
    EXPECT_EQ(calls[0x3F00], each);
    EXPECT_EQ(calls[0x3E00], each);
    EXPECT_EQ(calls[0x3D00], 0);
    EXPECT_EQ(calls[0x4200] + calls[0x4201], 0);
  }
}

TEST(Titles, WithLongNamesBothShareTheScreenWidth) {
  TempTree tree;
  tree.File(std::string(70, 'N') + ".ans",
            "\x1b[0m\x1a" + testsupport::SauceRecordBytes(
                                {.title = std::string(35, 'T'), .author = std::string(20, 'A')}));
  const Frame list = ListOf(tree, kBoth);
  EXPECT_EQ(list.CharAt(4, 0), 0xB3);
  EXPECT_EQ(list.CharAt(4, 79), 0xB3);
  // 76 columns: each column cut, the widest first, the title and author down to their least.
  const std::string row = Row(list, 5, 3, 76);
  const size_t name = row.find_first_not_of('N');
  const size_t title = row.find('T');
  const size_t author = row.find('A');
  ASSERT_NE(author, std::string::npos);
  // Each was cut, its last character the mark: the name, the title and the author.
  EXPECT_EQ(row.substr(name, 2), "\xAF ");
  EXPECT_EQ(row.substr(name + 2, 9), "      133");
  EXPECT_EQ(row[author - 2], '\xAF');
  EXPECT_EQ(row.back(), '\xAF');
  EXPECT_GE(author - title, size_t{kLeastTitle});
  EXPECT_GE(row.size() - author, size_t{kLeastAuthor});
}

TEST(LongNames, InAnArchiveItsFilesAndFoldersHaveTheirOwnNamesTitlesAndPath) {
  TempTree tree;
  const std::string chick =
      "\x1b[2JCHICK\x1a" + testsupport::SauceRecordBytes({.title = "Chick", .author = "zO"});
  tree.File("Pack Of 1996.zip",
            platform::testing::MakeArchive(platform::testing::ArchiveKind::kZip,
                                           {{"Chick Drawing Tutorial.ans", chick},
                                            {"Sub Folder/Eagle In Flight.ans", "\x1b[0mEAGLE"}}));
  platform::MachineConfig config;
  config.dos.archives = true;
  Program p(tree, config);
  Frame top, pack, picture, folder;
  p.Press(kEsc).Capture(top).Press(kEnter).Capture(pack).Press(kEnter).Capture(picture);
  p.Press({kSpace, kEnd, kEnter}).Capture(folder).Press(kEsc);
  EXPECT_EQ(p.Run(kBoth), 0);
  EXPECT_EQ(ListRows(top, 1, LeftBorder(top), 27)[0], "Pack Of 1996.zip     <arc>");
  EXPECT_NE(pack.RowText(3).find(" C:\\Pack Of 1996.zip\\*.* "), std::string::npos)
      << pack.RowText(3);
  const std::vector<std::string> rows = ListRows(pack, 3, LeftBorder(pack), 60);
  EXPECT_EQ(rows[1].substr(0, 27), "Chick Drawing Tutorial.ans ");
  EXPECT_NE(rows[1].find(" Chick zO"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[2].substr(0, 11), "Sub Folder ");
  EXPECT_EQ(Row(picture, 1, 1, 5), "CHICK");
  EXPECT_NE(folder.RowText(3).find(" C:\\Pack Of 1996.zip\\Sub Folder\\*.* "), std::string::npos)
      << folder.RowText(3);
  EXPECT_EQ(ListRows(folder, 2, LeftBorder(folder), 20)[1], "Eagle In Flight.ans");
}

}  // namespace
}  // namespace app
