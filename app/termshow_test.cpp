// SPDX-License-Identifier: MIT
// The whole program on the headless machine, with drive C: rooted at a temporary tree:
// scripted keys in, video memory and the exit code out. The title screen cell for cell, the
// directory list as a person sees it, moving through directories, viewing files over the
// list and coming back to it exactly, and the ways the program ends.
#include "app/termshow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"
#include "platform/terminal/terminal_presenter.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/hostile_files.h"
#include "tests/support/program_fixture.h"
#include "tests/support/terminal_model.h"

namespace app {
namespace {

using platform::Frame;
using platform::Machine;
using platform::MachineConfig;
using platform::testing::LocalSeconds;
using platform::testing::TempTree;

using namespace platform::key;
using namespace testing_support;  // Program and Row

// ---- the title screen

struct TitleLine {
  int row;
  uint8_t attribute;
  std::string text;
};

const std::vector<TitleLine>& ExpectedTitleLines() {
  static const std::vector<TitleLine> lines = {
      {2, 0x0E, " TERMSHOW.EXE  \"BETA\" COPY "},
      {3, 0x0E, " ANSI art viewer "},
      {4, 0x0E, " as DOS drew it "},
      {5, 0x0E, " Free software (MIT) "},
      {6, 0x0E, " Help & keys: termshow --help "},
      {7, 0x0E, " v" TERMSHOW_VERSION " "},
      {9, 0x0C, " ANSI file viewer "},
      {10, 0x0F, " You can scan around your directory (use arrow keys), select "},
      {11, 0x0F, " an ANSI file and press enter to view...    <ESC> to Quit    "},
      {22, 0x0F, " your comments are welcome "},
      {25, 0x0A, " Press any key "},
  };
  return lines;
}

// The shade over rows 1-25, each line centred on its row (starting at column 41 - length div
// 2) in its attribute, beginning and ending with a space, and blanks below row 25.
void ExpectTitleScreen(const Frame& frame) {
  std::vector<std::string> rows(25, std::string(80, '\xB0'));
  std::vector<std::vector<uint8_t>> attrs(25, std::vector<uint8_t>(80, 0x07));
  for (const auto& line : ExpectedTitleLines()) {
    int start = 41 - static_cast<int>(line.text.size()) / 2;
    for (size_t i = 0; i < line.text.size(); ++i) {
      rows[line.row - 1][start - 1 + i] = line.text[i];
      attrs[line.row - 1][start - 1 + i] = line.attribute;
    }
  }
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(frame.CharAt(r, c), static_cast<uint8_t>(rows[r][c]))
          << "row " << r + 1 << " column " << c + 1;
      ASSERT_EQ(frame.AttrAt(r, c), attrs[r][c]) << "row " << r + 1 << " column " << c + 1;
    }
  }
  for (const auto& line : ExpectedTitleLines()) {
    int start = 41 - static_cast<int>(line.text.size()) / 2;
    EXPECT_EQ(frame.CharAt(line.row - 1, start - 1), ' ') << line.row;
    EXPECT_EQ(frame.CharAt(line.row - 1, start - 2 + static_cast<int>(line.text.size())), ' ')
        << line.row;
  }
  for (int r = 25; r < frame.rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(frame.CharAt(r, c), ' ') << r + 1;
      ASSERT_EQ(frame.AttrAt(r, c), 0x07) << r + 1;
    }
  }
  EXPECT_EQ(frame.cursorShape, 0x2000);
}

TEST(TitleScreen, IsShownCellForCellWithTheCursorHiddenAndAnyKeyEndsIt) {
  TempTree tree;
  tree.File("a.ans", "\x1b[0m");
  for (uint16_t key : {kEsc, KeyWordForChar('a'), Function(1), kEnter}) {
    Program p(tree);
    Frame title;
    p.Capture(title).Press({key, kEsc});
    EXPECT_EQ(p.Run(), 0) << key;
    ExpectTitleScreen(title);
    EXPECT_TRUE(p.front.ScriptDone());
  }
}

TEST(TitleScreen, OnTallerScreensTheShadeCoversRows1To25OnlyInColourAndMonochrome) {
  TempTree tree;
  tree.File("a.ans", "\x1b[0m");
  for (const MachineConfig& config :
       {MachineConfig{.rows = 40}, MachineConfig{.rows = 50}, MachineConfig{.monochrome = true}}) {
    Program p(tree, config);
    Frame title;
    p.Capture(title).Press({kEsc, kEsc});
    EXPECT_EQ(p.Run(), 0);
    ASSERT_EQ(title.rows, config.rows);
    ExpectTitleScreen(title);
  }
}

TEST(TitleScreen, WaitsWithoutReadingAndKeysTypedAheadDoNotReachTheList) {
  TempTree tree;
  tree.File("a.ans", "\x1b[0m");
  tree.File("b.ans", "\x1b[0m");
  Program p(tree);
  Frame list;
  // Down typed with the key that ends the title is thrown away: the highlight stays on a.ans.
  p.front.Idle(1000).Idle(1000).Keys({KeyWordForChar('a'), kDown, kDown});
  p.Capture(list).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_GE(p.front.NowMs(), 2000u);
  EXPECT_EQ(Row(list, 5, 20, 12), " a.ans      ");  // the root has no ".."
  EXPECT_EQ(list.AttrAt(4, 20), 0x70);
}

// ---- the directory list

TEST(DirectoryList, IsFramedWithTheMaskInTheTopBorderAndOneLinePerEntry) {
  TempTree tree;
  tree.Directory("art");
  tree.File("picture.ans", std::string(12345, 'x'));
  tree.File("NOTES.TXT", "n");
  tree.SetTime("picture.ans", LocalSeconds(1994, 1, 5, 21, 7, 0));
  tree.SetTime("art", LocalSeconds(1993, 12, 3, 10, 30, 0));
  tree.SetTime("NOTES.TXT", LocalSeconds(2007, 11, 30, 0, 5, 0));
  Program p(tree);
  Frame list;
  p.Press(kEsc).Capture(list).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);

  // Three entries: the interior is columns 20-59, rows 5-7; the frame one cell outside.
  const std::string top = Row(list, 4, 19, 42);
  EXPECT_EQ(top.substr(0, 1), "\xD5");
  EXPECT_EQ(top.substr(41, 1), "\xB8");
  EXPECT_NE(top.find(" C:\\*.* "), std::string::npos) << top;
  // The header is centred in the top border.
  size_t header = top.find(" C:\\*.* ");
  EXPECT_LE(std::abs(static_cast<int>(header) - static_cast<int>(42 - header - 8)), 1);
  EXPECT_EQ(Row(list, 5, 19, 42), "\xB3 art              <dir> 12/03/93 10:30a \xB3");
  EXPECT_EQ(Row(list, 6, 19, 42), "\xB3 notes.txt            1 11/30/07 12:05a \xB3");
  EXPECT_EQ(Row(list, 7, 19, 42), "\xB3 picture.ans      12345  1/05/94  9:07p \xB3");
  EXPECT_EQ(Row(list, 8, 19, 42), std::string("\xD4").append(40, '\xCD') + "\xBE");
  // The highlight is on the first file, across the whole line with its padding.
  for (int c = 20; c <= 59; ++c) {
    EXPECT_EQ(list.AttrAt(5, c - 1), 0x70) << c;
    EXPECT_EQ(list.AttrAt(4, c - 1), 0x0F) << c;  // a directory in the alternate colour
    EXPECT_EQ(list.AttrAt(6, c - 1), 0x07) << c;
  }
  EXPECT_EQ(list.AttrAt(3, 18), 0x0F);  // the border
  EXPECT_EQ(list.cursorShape, 0x2000);
  // Around the window the screen is the cleared one.
  EXPECT_EQ(Row(list, 5, 1, 18), std::string(18, ' '));
  EXPECT_EQ(Row(list, 25, 1, 80), std::string(80, ' '));
}

TEST(DirectoryList, NeverCoversTheBottomRowAndScrollsThroughManyEntries) {
  for (uint16_t rows : {25, 40}) {
    TempTree tree;
    for (int i = 0; i < 60; ++i)
      tree.File(std::string("f").append(std::to_string(100 + i)) + ".ans", "x");
    Program p(tree, {.rows = rows});
    Frame first, last;
    p.Press(kEsc).Capture(first).Press(kEnd).Capture(last).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    const int interiorRows = rows - 6;  // rows 5 to rows - 2; the border on rows - 1
    EXPECT_EQ(first.CharAt(rows - 2, 18), 0xD4) << rows;
    EXPECT_EQ(Row(first, rows, 1, 80), std::string(80, ' '));
    EXPECT_EQ(Row(first, 5, 20, 9), " f100.ans");
    EXPECT_EQ(Row(first, 4 + interiorRows, 20, 9),
              " f" + std::to_string(99 + interiorRows) + ".ans");
    EXPECT_EQ(Row(last, 4 + interiorRows, 20, 9), " f159.ans");
    EXPECT_EQ(last.AttrAt(4 + interiorRows - 1, 20), 0x70);
  }
}

TEST(DirectoryList, EveryBindingOfTheKeyTableMovesTheHighlight) {
  TempTree tree;
  for (int i = 0; i < 5; ++i)
    tree.File(std::string("f").append(std::to_string(i)) + ".ans", "x");
  struct Case {
    std::vector<uint16_t> keys;
    int row;  // where the highlight ends, 1-based screen row
  } cases[] = {
      {{kDown}, 6},
      {{CtrlKey('s') /* left */}, 9},  // wraps from the first item to the last
      {{CtrlKey('d') /* right */}, 6},
      {{CtrlKey('x') /* down */, CtrlKey('z') /* down */}, 7},
      {{kDown, kDown, CtrlKey('e') /* up */}, 6},
      {{kDown, kDown, CtrlKey('w') /* up */}, 6},
      {{kEnd}, 9},
      {{kEnd, kHome}, 5},
      {{CtrlKey('q'), KeyWordForChar('r')}, 5},
      {{CtrlKey('q'), CtrlKey('c')}, 9},
      {{kPageDown}, 9},
      {{CtrlKey('c') /* page down */}, 9},
      {{kEnd, kPageUp}, 5},
      {{kEnd, CtrlKey('r') /* page up */}, 5},
      {{kDown, kLeft}, 5},
      {{kDown, kRight}, 7},
      {{kDown, kSpace /* nothing */, KeyWordForChar('-') /* nothing */, Function(1)}, 6},
  };
  for (const auto& c : cases) {
    Program p(tree);
    Frame after;
    p.Press(kEsc);
    for (uint16_t k : c.keys)
      p.Press(k);
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    for (int r = 5; r <= 9; ++r) {
      EXPECT_EQ(after.AttrAt(r - 1, 21), r == c.row ? 0x70 : 0x07)
          << c.keys.front() << " row " << r;
    }
  }
}

TEST(DirectoryList, ADirectoryComesUpFromTheTopWhateverDirectoryCameBefore) {
  // P holds "..", four directories and then 30 files: the first highlight, on the first
  // file, is visible from the top. It comes up so from the root (a list of one row), from a
  // directory that holds only "..", from one of two rows and from one of a full window.
  TempTree tree;
  tree.Directory("p");
  for (const char* d : {"a", "b", "c", "empty", "full", "pair"})
    tree.Directory(std::string("p/") + d);
  for (int i = 10; i < 40; ++i)
    tree.File("p/f" + std::to_string(i) + ".ans", "\x1b[0m");
  tree.File("p/pair/x.ans", "x");
  for (int i = 10; i < 40; ++i)
    tree.File("p/full/g" + std::to_string(i) + ".ans", "x");
  Program p(tree);
  // P sorted: .. a b c empty f10 ... f39 full pair; the highlight starts on f10.
  std::vector<Frame> shown(4);
  p.Press({kEsc, kEnter}).Capture(shown[0]);
  p.Press({kHome, kDown, kDown, kDown, kDown, kEnter, kEnter}).Capture(shown[1]);
  p.Press({kEnd, kEnter, kHome, kEnter}).Capture(shown[2]);
  p.Press({kEnd, kUp, kEnter, kHome, kEnter}).Capture(shown[3]).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(shown[i].RowText(3).find(" C:\\P\\*.* "), std::string::npos) << shown[i].RowText(3);
    EXPECT_EQ(Row(shown[i], 5, 20, 4), " .. ");
    EXPECT_EQ(Row(shown[i], 9, 20, 7), " empty ");
    EXPECT_EQ(Row(shown[i], 10, 20, 9), " f10.ans ");
    EXPECT_EQ(shown[i].AttrAt(9, 20), 0x70);  // the highlight
    EXPECT_EQ(shown[i].cells, shown[0].cells);
  }
}

TEST(DirectoryList, EnterMovesIntoADirectoryAndDotDotBackWithThePatternKept) {
  TempTree tree;
  tree.Directory("art");
  tree.File("art/inner.ans", "\x1b[0m");
  tree.File("top.ans", "\x1b[0m");
  Program p(tree);
  Frame inside, back;
  // The first highlight is on top.ans; Up reaches art.
  p.Press({kEsc, kUp, kEnter}).Capture(inside).Press({kUp, kEnter}).Capture(back).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_NE(inside.RowText(3).find(" C:\\ART\\*.* "), std::string::npos) << inside.RowText(3);
  EXPECT_EQ(Row(inside, 5, 20, 20), " ..               <d");
  EXPECT_EQ(Row(inside, 6, 20, 10), " inner.ans");
  EXPECT_EQ(inside.AttrAt(5, 20), 0x70);  // the first file again
  EXPECT_NE(back.RowText(3).find(" C:\\*.* "), std::string::npos) << back.RowText(3);
  EXPECT_EQ(Row(back, 6, 20, 8), " top.ans");
  EXPECT_EQ(back.AttrAt(5, 20), 0x70);
}

// ---- starting on a file

TEST(StartingPlace, TheListStartsInTheFileSDirectoryOnTheFileAndViewsIt) {
  TempTree tree;
  tree.Directory("Art Pack");
  for (int i = 0; i < 30; ++i)
    tree.File("Art Pack/f" + std::to_string(100 + i) + ".ans", "\x1b[0m");
  // Its DOS name is an alias, and the last entry, beyond the window's first page.
  tree.File("Art Pack/Zebra Stripes.ans", "\x1b[2J\x1b[1;31mZEBRA");
  Program p(tree, {.dos = {.driveRoot = tree.Root(), .startDirectory = tree.Path("Art Pack")}});
  const std::string name = p.machine->Dos().DosNameInCurrentDirectory("Zebra Stripes.ans");
  ASSERT_EQ(name.substr(0, 7), "ZEBRAS~") << name;
  std::string lower = name;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Frame list, picture, back;
  p.Press(kEsc).Capture(list).Press(kEnter).Capture(picture).Press(kSpace).Capture(back);
  p.Press(kEsc);
  EXPECT_EQ(p.Run({.startEntry = name}), 0);
  // The header names the file's directory; the one highlighted row is the file's.
  const std::string directory = p.machine->Dos().CurrentDirectory(0).value;
  EXPECT_NE(list.RowText(3).find(" C:\\" + directory + "\\*.* "), std::string::npos)
      << list.RowText(3);
  int highlighted = 0;
  for (int row = 5; row <= 23; ++row) {
    if (list.AttrAt(row - 1, 20) != 0x70) continue;
    ++highlighted;
    EXPECT_EQ(Row(list, row, 20, 1 + int(lower.size())), " " + lower);
  }
  EXPECT_EQ(highlighted, 1);
  EXPECT_EQ(Row(picture, 1, 1, 5), "ZEBRA");
  EXPECT_EQ(picture.AttrAt(0, 0), 0x0C);
  EXPECT_EQ(back.cells, list.cells);
}

// ---- viewing

TEST(Viewing, AnAnsiFileIsPaintedAndAnyKeyBringsTheListBackCellForCellWithoutReachingIt) {
  TempTree tree;
  tree.File("a.ans", "\x1b[2J\x1b[1;1H\x1b[1;33;44mHELLO\x1b[25;79H\x1b[31m!");
  tree.File("b.ans", "\x1b[0m");
  Program p(tree);
  Frame before, picture, after;
  p.Press(kEsc).Capture(before).Press(kEnter).Capture(picture);
  p.Press(kDown);  // the key that ends the viewing is thrown away
  p.Capture(after).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(Row(picture, 1, 1, 5), "HELLO");
  EXPECT_EQ(picture.AttrAt(0, 0), 0x1E);
  EXPECT_EQ(picture.CharAt(24, 78), '!');
  EXPECT_EQ(picture.AttrAt(24, 78), 0x1C);  // bold red on blue: SGR 31 keeps bold and blue
  EXPECT_EQ(Row(picture, 5, 20, 10), std::string(10, ' '));  // the list is gone
  EXPECT_EQ(picture.cursorShape, 0x2000);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.cursorShape, before.cursorShape);
  EXPECT_EQ(after.AttrAt(4, 20), 0x70);  // still on a.ans
}

TEST(Viewing, AFileWithoutEscapeAsksFirstAndOnlyYesShowsIt) {
  TempTree tree;
  tree.File("read.me", "plain words");
  struct Case {
    std::vector<uint16_t> answer;
    bool shown;
  } cases[] = {{{KeyWordForChar('y')}, true},
               {{KeyWordForChar('Y')}, true},
               {{KeyWordForChar('n')}, false},
               {{KeyWordForChar('N')}, false},
               {{KeyWordForChar('a'), kEnter, KeyWordForChar('n')}, false},
               {{Function(1), KeyWordForChar('y')}, true}};
  for (const auto& c : cases) {
    Program p(tree);
    Frame question, shown, after;
    p.Press({kEsc, kEnter}).Capture(question);
    for (uint16_t k : c.answer)
      p.Press(k);
    if (c.shown) p.Capture(shown).Press(KeyWordForChar('a'));
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_NE(question.RowText(19).find("   ANSI not detected!, View C:\\READ.ME anyway (Y/N)?   "),
              std::string::npos)
        << question.RowText(19);
    if (c.shown) {
      EXPECT_EQ(Row(shown, 5, 20, 11), "plain words");
    }
    EXPECT_EQ(Row(after, 5, 20, 9), " read.me ");
    EXPECT_EQ(p.machine->BellCount(), 1);
    EXPECT_TRUE(p.front.ScriptDone());
  }
}

TEST(Viewing, EveryScreenThatWaitsForAKeyWaitsWithoutATimeLimit) {
  TempTree tree;
  tree.File("a.ans", "\x1b[2J\x1b[1;33;44mpicture");
  tree.File("b.txt", "plain words");
  Program p(tree);
  // Five seconds of nothing at the title, the list, the question for b.txt, the picture of
  // a.ans, and the list again; then Esc.
  p.front.Idle(5000).Key(kEsc).Idle(5000).Key(kDown).Pause().Key(kEnter);
  p.front.Idle(5000).Key(KeyWordForChar('n')).Pause().Key(kUp).Pause().Key(kEnter);
  p.front.Idle(5000).Key(KeyWordForChar('x')).Idle(5000).Key(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  // Nothing on these screens changes by itself: no wait ends by its time, and the fake clock
  // moved by exactly the time nothing was typed.
  ASSERT_FALSE(p.front.Waits().empty());
  for (int waitMs : p.front.Waits())
    EXPECT_EQ(waitMs, -1);
  EXPECT_EQ(p.front.NowMs(), 25000u);
}

TEST(Viewing, RedirectedStandardOutputGetsTheFileUnchangedAndTheScreenStillWorks) {
  TempTree tree;
  std::string art = "\x1b[1;31m";
  for (int i = 0; i < 9000; ++i)
    art.push_back(static_cast<char>(i % 251 + 1));
  art += "\x1a SAUCE record after the end";
  tree.File("a.ans", art);
  std::string outPath = tree.Path("out.bin");
  int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  Program p(tree, {.standardOutputIsTerminal = false, .standardOutputFd = fd});
  Frame list;
  p.Press({kEsc, kEnter, KeyWordForChar('a')}).Capture(list).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  ::close(fd);
  std::string out(art.size() + 10, '\0');
  int in = ::open(outPath.c_str(), O_RDONLY);
  out.resize(static_cast<size_t>(::read(in, out.data(), out.size())));
  ::close(in);
  EXPECT_EQ(out, art);  // every byte, Ctrl-Z and what follows it included
  EXPECT_EQ(Row(list, 5, 20, 7), " a.ans ");
}

TEST(Viewing, EveryCorpusFileCanBeViewedAndTheListComesBack) {
  const std::filesystem::path corpus = TERMSHOW_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  TempTree tree;
  std::filesystem::path link = tree.Path("corpus");
  std::filesystem::create_directory_symlink(std::filesystem::canonical(corpus), link);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  ASSERT_FALSE(names.empty());
  Program p(tree, {.rows = 50});
  // Into the corpus, then every entry in turn: view it (answering Y where asked), come back.
  p.Press({kEsc, kEnter});
  Frame list;
  p.Capture(list);
  std::vector<Frame> backs(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    p.Press({kEnter, KeyWordForChar('y'), KeyWordForChar('a')}).Capture(backs[i]).Press(kDown);
  }
  p.Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  // Each time the list came back with its frame and header in place.
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Row(backs[i], 4, 1, 80), Row(list, 4, 1, 80)) << i;
  }
}

// A tall picture seen with --scroll: "\x1b[2J" and 80 rows "row 00" to "row 79", each ended
// by CR LF; the page shows rows 56 to 79 and a blank row, rows 00 to 55 are above it.
std::string TallPicture() {
  std::string picture = "\x1b[2J";
  for (int i = 0; i < 80; ++i)
    picture += "row " + std::string(1, char('0' + i / 10)) + char('0' + i % 10) + "\r\n";
  return picture;
}

// Every binding of the list that moves it up, down, by a page or to its ends moves the view
// of a picture the same way; any other key, and a sequence of the list that is not a move,
// ends the view and the list comes back as it was.
TEST(Viewing, WithScrollTheListsMovesMoveTheViewAndAnyOtherKeyEndsIt) {
  TempTree tree;
  tree.File("tall.ans", TallPicture());
  const uint16_t kQ = CtrlKey('q');
  struct Case {
    std::vector<uint16_t> keys;
    int top;  // the picture's row shown first; -1: the view has ended
  } cases[] = {
      {{}, 56},
      {{kUp}, 55},
      {{CtrlKey('e')}, 55},
      {{CtrlKey('w')}, 55},
      {{kUp, kUp, kDown}, 55},
      {{kUp, kUp, CtrlKey('x')}, 55},
      {{kUp, kUp, CtrlKey('z')}, 55},
      {{kPageUp}, 31},
      {{CtrlKey('r')}, 31},
      {{kHome}, 0},
      {{0x47E0 /* grey Home */}, 0},
      {{kQ, KeyWordForChar('r')}, 0},
      {{kQ, CtrlKey('r')}, 0},
      {{kHome, kPageDown}, 25},
      {{kHome, CtrlKey('c')}, 25},
      {{kHome, kEnd}, 56},
      {{kHome, kQ, KeyWordForChar('c')}, 56},
      {{kHome, kQ, CtrlKey('c')}, 56},
      {{kHome, kLeft}, -1},
      {{kHome, kRight}, -1},
      {{kHome, WithCtrl(kRight)}, -1},
      {{kHome, CtrlKey('f')}, -1},
      {{kHome, kEsc}, -1},
      {{kHome, kEnter}, -1},
      {{kHome, KeyWordForChar('a')}, -1},
      {{kHome, CtrlKey('k')}, -1},
      {{kHome, kQ, KeyWordForChar('x')}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Program p(tree, {.viewer = {.scroll = true}});
    Frame list, view, after;
    p.Press(kEsc).Capture(list).Press(kEnter);
    for (uint16_t k : c.keys)
      p.Press(k);
    p.Capture(view);
    if (c.top >= 0) p.Press(KeyWordForChar('a'));  // ends the view
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    if (c.top >= 0) {
      const std::string top =
          "row " + std::string(1, char('0' + c.top / 10)) + char('0' + c.top % 10);
      EXPECT_EQ(Row(view, 1, 1, 6), top);
    } else {
      EXPECT_EQ(view.cells, list.cells);
    }
    EXPECT_EQ(after.cells, list.cells);
  }
}

// With --scroll, a key typed before the picture is drawn (here with the Enter that views it)
// ends it once it is drawn, as without the option, and the keys after it are the list's.
TEST(Viewing, WithScrollAKeyTypedBeforeThePictureIsDrawnEndsItAndTheListHasTheNextKeys) {
  TempTree tree;
  tree.File("a.ans", TallPicture());
  tree.File("b.ans", "\x1b[0m");
  Program p(tree, {.viewer = {.scroll = true}});
  Frame list, back, moved;
  p.Press(kEsc).Capture(list).Press(kEnter);
  p.front.Key(kHome);  // typed with Enter: it comes before the picture is drawn
  p.Capture(back).Press(kDown).Capture(moved).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(back.cells, list.cells);
  EXPECT_EQ(moved.AttrAt(4, 20), 0x07);  // the highlight went down from a.ans
  EXPECT_EQ(moved.AttrAt(5, 20), 0x70);
}

// ---- on a terminal shorter than the screen

// The program's frames shown through the presenter on a model terminal of 80 columns and
// fewer rows than the screen: what it shows must be the frame's rows in sight, glyph for glyph.
struct ShorterTerminal {
  explicit ShorterTerminal(int terminalRows)
      : rows(terminalRows), terminal(80, terminalRows, true, true) {
    presenter.SetTerminalSize(80, terminalRows);
  }
  // Shows a frame; answers the first of its rows in sight.
  int Show(const Frame& frame) {
    presenter.Present(frame, 0);
    terminal.Feed(presenter.Output());
    presenter.Output().clear();
    const int top = presenter.FirstRowInSight();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        const uint8_t character = frame.CharAt(top + r, c);
        const bool blank = character == 0 || character == 0x20 || character == 0xFF;
        EXPECT_EQ(terminal.At(r, c).glyph, blank ? " " : platform::Cp437Utf8(character))
            << "row " << r << " column " << c << " of rows from " << top;
      }
    }
    return top;
  }
  // The terminal's row as text: count glyphs from a column.
  std::string Text(int row, int count, int column = 0) const {
    std::string text;
    for (int c = column; c < column + count; ++c)
      text += terminal.At(row, c).glyph;
    return text;
  }

  int rows;
  platform::TerminalPresenter presenter{platform::XtermCaps(platform::ColourDepth::kDirect)};
  testsupport::TerminalModel terminal;
};

// The list's highlighted row stays in sight as it moves to the list's last entry and back to
// its first, and so does the Y/N question asked over it, at 24 rows and at the fewest, 20.
TEST(ShorterTerminal, TheHighlightedRowAndTheQuestionStayInSight) {
  TempTree tree;
  for (int i = 0; i < 60; ++i)
    tree.File(std::string("f").append(std::to_string(100 + i)) + ".ans", "x");
  tree.File("read.me", "plain words");
  const std::vector<uint16_t> moves = {kDown, kEnd,  kUp,     kUp,  kHome, kPageDown,
                                       kDown, kDown, kPageUp, kEnd, kUp};
  for (int rows : {24, 20}) {
    SCOPED_TRACE(rows);
    Program p(tree);
    std::vector<Frame> frames(moves.size() + 2);
    p.Press(kEsc).Capture(frames[0]);
    for (size_t i = 0; i < moves.size(); ++i)
      p.Press(moves[i]).Capture(frames[i + 1]);
    p.Press({kEnd, kEnter}).Capture(frames.back()).Press({KeyWordForChar('n'), kEsc});
    EXPECT_EQ(p.Run(), 0);
    ShorterTerminal shown(rows);
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
      SCOPED_TRACE(i);
      const int top = shown.Show(frames[i]);
      int highlighted = -1;
      for (int r = 0; r < 25; ++r) {
        if (frames[i].AttrAt(r, 20) == 0x70) highlighted = r;
      }
      ASSERT_GE(highlighted, 4);
      EXPECT_GE(highlighted, top);
      EXPECT_LT(highlighted, top + rows);
    }
    // The list's last entry was the highlighted one: in sight at the bottom of the terminal.
    const int bottom = std::max(0, 23 - rows);  // as far down as the last entry needs
    EXPECT_EQ(shown.Show(frames[2]), bottom);
    EXPECT_EQ(shown.Text(22 - bottom, 9, 18), "│ read.me");
    const Frame& question = frames.back();
    const int top = shown.Show(question);
    ASSERT_NE(question.RowText(19).find("(Y/N)?"), std::string::npos);
    EXPECT_LE(top, 19);
    EXPECT_GT(top + rows, 19);
  }
}

// With --scroll, the view of a tall picture on 24 rows shows 24 of its rows and its moves
// reach its first row and its last; the list comes back in the rows it was in.
TEST(ShorterTerminal, WithScrollTheViewReachesEveryRowOfATallPicture) {
  TempTree tree;
  tree.File("tall.ans", TallPicture());
  struct Case {
    std::vector<uint16_t> keys;
    int first;  // the picture's row on the terminal's first row
  } cases[] = {
      {{}, 57},
      {{kHome}, 0},
      {{kHome, kDown}, 1},
      {{kHome, kEnd}, 57},
      {{kPageUp}, 33},
      {{kHome, kPageDown}, 24},
      {{kUp}, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    Program p(tree, {.viewer = {.scroll = true}});
    p.machine->SetRowsInSight(24);
    Frame list, view, after;
    p.Press(kEsc).Capture(list).Press(kEnter);
    for (uint16_t k : c.keys)
      p.Press(k);
    p.Capture(view).Press(KeyWordForChar('a')).Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    ShorterTerminal shown(24);
    const int listTop = shown.Show(list);
    shown.Show(view);
    const std::string first =
        "row " + std::string(1, char('0' + c.first / 10)) + char('0' + c.first % 10);
    EXPECT_EQ(shown.Text(0, 6), first);
    if (c.first == 57) {
      EXPECT_EQ(shown.Text(22, 6), "row 79");
    }
    EXPECT_EQ(shown.Show(after), listTop);
    EXPECT_EQ(after.cells, list.cells);
  }
}

// ---- the next picture: Space and Backspace with --scroll

// A pack: "..", A.ANS, B.ANS, the directories C1 and C2, D.ANS, E.TXT (no ESC: the question)
// and F.ANS; each picture says its letter on its first row.
void MakePack(TempTree& tree) {
  tree.Directory("pack");
  for (const char letter : std::string_view("ABDF")) {
    std::string path = "pack/";
    path.append(1, static_cast<char>(letter - 'A' + 'a')).append(".ans");
    std::string picture = "\x1b[2J\x1b[1;33mpicture ";
    picture.append(1, letter);
    tree.File(path, picture);
  }
  tree.Directory("pack/c1");
  tree.Directory("pack/c2");
  tree.File("pack/e.txt", "plain words");
}

// The item of each file of the pack: "..", A.ANS, B.ANS, C1, C2, D.ANS, E.TXT, F.ANS; the list
// shows item n on row 4 + n.
int PackItem(char letter) {
  return std::string_view("..AB..DEF").find(letter);
}

// Space and Backspace while a picture is viewed show the next and the previous file in its
// place, passing the directories; at the list's ends the tone, and the picture stays with its
// view; a file without ESC is asked about as Enter asks. Whatever ends it, the list comes
// back cell for cell as a person who moved there with Down or Up and pressed Enter sees it.
TEST(NextPicture, SpaceAndBackspaceShowTheNextAndPreviousFileAndTheListFollows) {
  TempTree tree;
  MakePack(tree);
  const uint16_t kYes = KeyWordForChar('y');
  const uint16_t kNo = KeyWordForChar('n');
  struct Case {
    const char* name;
    char from;                   // the file Enter viewed first
    std::vector<uint16_t> keys;  // typed on the pictures
    std::string shown;           // the first row's text then; empty: the question; "list": the list
    int tones;
    char last;  // the file the list comes back on
  } cases[] = {
      {"next", 'A', {kSpace}, "picture B", 0, 'B'},
      {"past the directories", 'A', {kSpace, kSpace}, "picture D", 0, 'D'},
      {"and back", 'A', {kSpace, kSpace, kBackspace}, "picture B", 0, 'B'},
      {"Ctrl-H is Backspace", 'B', {CtrlKey('h')}, "picture A", 0, 'A'},
      {"the first: the tone, the picture stays", 'A', {kBackspace}, "picture A", 1, 'A'},
      {"the last: the tone, the picture stays",
       'D',
       {kSpace, kYes, kSpace, kSpace},
       "picture F",
       2,
       'F'},
      {"no ESC: the question", 'D', {kSpace}, "", 1, 'E'},
      {"no ESC: answered no", 'D', {kSpace, kNo}, "list", 1, 'E'},
      {"no ESC: answered yes", 'D', {kSpace, kYes}, "plain words", 1, 'E'},
      {"no ESC: yes, then on", 'D', {kSpace, kYes, kSpace}, "picture F", 1, 'F'},
      {"no ESC: yes, then back", 'F', {kBackspace, kYes, kBackspace}, "picture D", 1, 'D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto downs = [](char from) {
      return std::vector<uint16_t>(static_cast<size_t>(PackItem(from) - PackItem('A')), kDown);
    };
    Program p(tree, {.viewer = {.scroll = true}});
    Frame shown, back;
    p.Press({kEsc, kEnter});  // the title, then into the pack, A.ANS highlighted
    for (uint16_t k : downs(c.from))
      p.Press(k);
    p.Press(kEnter);
    for (uint16_t k : c.keys)
      p.Press(k);
    p.Capture(shown);
    // Whatever is shown, a key that ends it (the question: N).
    p.Press(c.shown.empty() ? kNo : KeyWordForChar('a')).Capture(back).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_TRUE(p.front.ScriptDone());
    if (c.shown.empty()) {
      std::string screen;
      for (int r = 0; r < 25; ++r)
        screen += shown.RowText(r);
      EXPECT_NE(screen.find("   ANSI not detected!, View C:\\PACK\\E.TXT anyway (Y/N)?   "),
                std::string::npos);
    } else if (c.shown == "list") {
      EXPECT_EQ(Row(shown, 4 + PackItem('E'), 20, 7), " e.txt ");
    } else {
      EXPECT_EQ(Row(shown, 1, 1, static_cast<int>(c.shown.size())), c.shown);
    }
    EXPECT_EQ(p.machine->BellCount(), c.tones);

    // By hand: from A.ANS down to the last file, Enter, Y where it asks, a key that ends it.
    Program hand(tree, {.viewer = {.scroll = true}});
    Frame byHand;
    hand.Press({kEsc, kEnter});
    for (uint16_t k : downs(c.last))
      hand.Press(k);
    hand.Press(kEnter);
    if (c.last == 'E') hand.Press(kYes);
    hand.Press(KeyWordForChar('a')).Capture(byHand).Press(kEsc);
    EXPECT_EQ(hand.Run(), 0);
    EXPECT_EQ(byHand.AttrAt(4 + PackItem(c.last) - 1, 20), 0x70);
    EXPECT_EQ(back.cells, byHand.cells);
    EXPECT_EQ(back.cursorPosition, byHand.cursorPosition);
  }
}

// A file gone from the folder since the list was read: the step to it gives the tone and the
// list back on it, as Enter on it by hand does.
TEST(NextPicture, AFileGoneSinceTheListWasReadGivesTheToneAndTheListOnIt) {
  TempTree tree;
  MakePack(tree);
  const auto gone = [&tree](platform::Pc&) { std::filesystem::remove(tree.Path("pack/b.ans")); };
  Program p(tree, {.viewer = {.scroll = true}});
  Frame back;
  p.Press({kEsc, kEnter}).Press(kEnter).Then(gone).Press(kSpace).Capture(back).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(p.machine->BellCount(), 1);

  tree.File("pack/b.ans", "\x1b[2J\x1b[1;33mpicture B");
  Program hand(tree, {.viewer = {.scroll = true}});
  Frame byHand;
  hand.Press({kEsc, kEnter}).Then(gone).Press({kDown, kEnter}).Capture(byHand).Press(kEsc);
  EXPECT_EQ(hand.Run(), 0);
  EXPECT_EQ(byHand.AttrAt(4 + PackItem('B') - 1, 20), 0x70);
  EXPECT_EQ(back.cells, byHand.cells);
}

// In a list longer than its window, stepping past its last visible row scrolls it and past
// its first row scrolls it back, as Down and Up do by hand; the view of each picture moves
// with the list's keys and starts at its page.
TEST(NextPicture, AListThatScrollsFollowsAsDownAndUpWouldMoveIt) {
  TempTree tree;
  for (int i = 0; i < 40; ++i)
    tree.File(std::string("f").append(std::to_string(100 + i)) + ".ans", TallPicture());
  tree.Directory("f1205");  // between F120.ANS and F121.ANS
  struct Case {
    const char* name;
    std::vector<uint16_t> moves;  // in the list, before Enter
    std::vector<uint16_t> keys;   // on the pictures
    std::vector<uint16_t> hand;   // in the list from where Enter was pressed, by hand
  } cases[] = {
      {"forward past the bottom",
       std::vector<uint16_t>(18, kDown),
       {kSpace, kHome, kSpace, kSpace, kSpace},
       std::vector<uint16_t>(5, kDown)},
      {"back past the top",
       {kEnd},
       std::vector<uint16_t>(25, kBackspace),
       std::vector<uint16_t>(26, kUp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p(tree, {.viewer = {.scroll = true}});
    Frame view, back;
    p.Press(kEsc);
    for (uint16_t k : c.moves)
      p.Press(k);
    p.Press(kEnter);
    for (uint16_t k : c.keys)
      p.Press(k);
    p.Capture(view).Press(KeyWordForChar('a')).Capture(back).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(Row(view, 1, 1, 6), "row 56");  // each picture's view starts at its page

    Program hand(tree, {.viewer = {.scroll = true}});
    Frame byHand;
    hand.Press(kEsc);
    for (uint16_t k : c.moves)
      hand.Press(k);
    for (uint16_t k : c.hand)
      hand.Press(k);
    hand.Press({kEnter, KeyWordForChar('a')}).Capture(byHand).Press(kEsc);
    EXPECT_EQ(hand.Run(), 0);
    EXPECT_EQ(back.cells, byHand.cells);
  }
}

// A key typed while a paced picture comes draws the rest at once; Space typed after it, while
// the picture still draws, steps once it is drawn (held down, its repeats are the one step); a
// key typed before it ends the picture as without the step keys.
TEST(NextPicture, AStepTypedWhileThePictureDrawsStepsOnceItIsDrawn) {
  TempTree tree;
  MakePack(tree);
  tree.File("pack/a.ans", TallPicture());
  struct Case {
    std::vector<uint16_t> typed;  // after the key that draws the rest, in a row with it
    std::string shown;            // the first row then; empty: the list is back
  } cases[] = {
      {{kSpace}, "picture B"},
      {{kSpace, kSpace, kSpace}, "picture B"},
      {{KeyWordForChar('a'), kSpace}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    Program p(tree, {.viewer = {.scroll = true, .baud = 300}});
    Frame shown;
    p.Press({kEsc, kEnter}).Press({kEnter, KeyWordForChar('x')});
    for (uint16_t k : c.typed)
      p.front.Key(k);
    // B comes paced too: a key draws the rest (in the list it does nothing).
    p.Press(KeyWordForChar('x')).Capture(shown).Press(kEsc).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    if (c.shown.empty()) {
      EXPECT_EQ(Row(shown, 6, 20, 7), " a.ans ");
      EXPECT_EQ(shown.AttrAt(5, 20), 0x70);
    } else {
      EXPECT_EQ(Row(shown, 1, 1, 9), c.shown);
    }
  }
}

// Without --scroll Space and Backspace end the picture as any key does, and the list is back
// as it was.
TEST(NextPicture, WithoutScrollSpaceAndBackspaceEndThePictureAsAnyKey) {
  TempTree tree;
  MakePack(tree);
  for (uint16_t key : {kSpace, kBackspace}) {
    Program p(tree);
    Frame list, back;
    p.Press({kEsc, kEnter}).Press(kDown).Capture(list).Press({kEnter, key}).Capture(back);
    p.Press(kEsc).Press(kEsc);
    p.Run();
    EXPECT_EQ(back.cells, list.cells);
    EXPECT_EQ(p.machine->BellCount(), 0);
  }
}

// ---- the ways the program ends

TEST(Ending, EscLeavesWithCode0TheScreenClearedAndTheNormalCursor) {
  TempTree tree;
  tree.File("a.ans", "x");
  Program p(tree);
  p.Press({kEsc, kEsc});
  EXPECT_EQ(p.Run(), 0);
  const Frame& last = p.front.LastFrame();
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(last.RowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(last.cursorShape, 0x0607);
  EXPECT_EQ(last.cursorPosition, 0x0000);
}

// An error of the list that ends the program: the tone, the screen cleared as after Esc,
// exit code 1 (a failure, not a normal end) and the line that says why.
struct FailedEnd {
  int code = 0;
  std::string failure;
};
FailedEnd RunToFailure(Program& p) {
  FailedEnd end;
  end.code = RunTermshow(*p.machine, {}, &end.failure);
  const Frame& last = p.front.LastFrame();
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(last.RowText(r), std::string(80, ' ')) << r;
  EXPECT_GE(p.machine->BellCount(), 1);
  EXPECT_TRUE(p.front.ScriptDone());
  return end;
}

TEST(Ending, AnEmptyRootDirectoryEndsTheProgramWithCode1AndSaysSo) {
  TempTree tree;
  Program p(tree);
  p.front.Key(kEsc);
  const FailedEnd end = RunToFailure(p);
  EXPECT_EQ(end.code, 1);
  EXPECT_EQ(end.failure, tree.Root() + " (C:\\): it holds nothing to list");
  EXPECT_EQ(p.machine->BellCount(), 1);
}

TEST(Ending, MoreEntriesThanTheListCanHoldEndTheProgramWithCode1AndSaySo) {
  TempTree tree;
  tree.Directory("full");
  for (int i = 0; i < 1100; ++i)
    tree.File(std::string("full/f").append(std::to_string(10000 + i)), "");
  tree.File("a.ans", "\x1b[0m");
  Program p(tree);
  p.Press({kEsc, kUp, kEnter});
  const FailedEnd end = RunToFailure(p);
  EXPECT_EQ(end.code, 1);
  EXPECT_EQ(
      end.failure,
      tree.Path("full") + " (C:\\FULL\\): it holds more entries than the 1055 the list can hold");
}

// The exit code and the failure line of a run whose drive C: is rooted at root, left at the
// title with Esc: "1 /tmp/x (C:\): it holds nothing to list".
std::string EndAtRoot(const std::string& root) {
  platform::HeadlessFrontEnd front;
  MachineConfig config;
  config.dos.driveRoot = root;
  Machine machine(front, config);
  front.Pause().Key(kEsc);
  std::string failure;
  const int code = RunTermshow(machine, {}, &failure);
  return std::to_string(code) + " " + failure;
}

TEST(Ending, TheFailureLineShowsAStrangersDirectoryNameEscaped) {
  // Each name is the root (empty: nothing to list), and the first is a root too full to list.
  TempTree tree;
  const auto names = testsupport::HostileNames();
  for (const auto& [what, name, shown] : names) {
    SCOPED_TRACE(what);
    tree.Directory(name);
    EXPECT_EQ(EndAtRoot(tree.Path(name)),
              "1 " + tree.Root() + "/" + shown + " (C:\\): it holds nothing to list");
  }
  const std::string& full = names.front().name;
  for (int i = 0; i < 1100; ++i)
    tree.File(full + "/f" + std::to_string(10000 + i), "");
  EXPECT_EQ(EndAtRoot(tree.Path(full)),
            "1 " + tree.Root() + "/" + names.front().shown +
                " (C:\\): it holds more entries than the 1055 the list can hold");
}

TEST(Ending, AnUnreadableRootEndsTheProgramWithCode1AndSaysSo) {
  TempTree tree;
  tree.File("a.ans", "\x1b[0m");
  ::chmod(tree.Root().c_str(), 0);
  const std::string& root = tree.Root();
  const std::string answer = platform::testing::RunUnprivileged([root] { return EndAtRoot(root); });
  ::chmod(tree.Root().c_str(), 0755);
  EXPECT_EQ(answer, "1 " + root + " (C:\\): it may not be read");
}

TEST(Ending, CtrlBreakInTheListDoesNothingAndAtTheQuestionEndsTheProgramAtOnceWith255) {
  TempTree tree;
  tree.File("a.txt", "plain");
  {
    // The list reads its keys with Ctrl-Break switched off.
    Program p(tree);
    Frame before, after;
    p.Press(kEsc).Capture(before);
    p.front.CtrlBreak();
    p.Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_EQ(after.cells, before.cells);
  }
  {
    Program p(tree);
    Frame question;
    p.Press({kEsc, kEnter}).Capture(question);
    p.front.CtrlBreak();
    EXPECT_EQ(p.Run(), 255);
    // Row 16 of the list's interior.
    EXPECT_NE(question.RowText(19).find("anyway (Y/N)?"), std::string::npos)
        << question.RowText(19);
    EXPECT_TRUE(p.front.ScriptDone());
  }
}

TEST(Ending, CtrlBreakAtTheTitleEndsTheProgramWith255WhenItEnds) {
  TempTree tree;
  tree.File("a.ans", "x");
  Program p(tree);
  p.front.CtrlBreak();
  p.Press(kEsc);
  EXPECT_EQ(p.Run(), 255);
}

TEST(Ending, WithoutMemoryForTheListTheProgramSaysSoAndEndsWithCode1WhateverTheBudget) {
  TempTree tree;
  tree.File("a.ans", "x");
  const std::string failed = "Failed to Initialize Directory List,  Status = ";
  int refusals = 0;
  for (uint32_t budget = 0; budget <= 12288; budget += 128) {
    Program p(tree, {.heapBudgetBytes = budget});
    p.Press({kEsc, kEsc});
    std::string failure;
    const int code = RunTermshow(*p.machine, {}, &failure);
    const Frame& last = p.front.LastFrame();
    if (last.RowText(0).rfind(failed, 0) == 0) {
      ++refusals;
      EXPECT_EQ(last.RowText(0).substr(failed.size(), 2), "8 ") << budget;
      EXPECT_EQ(last.cursorPosition, 0x0100) << budget;  // the line end took the cursor down
      EXPECT_EQ(last.cursorShape, 0x0607) << budget;
      EXPECT_EQ(code, 1) << budget;
      EXPECT_EQ(failure, tree.Root() + " (C:\\): there is not enough memory for the directory list")
          << budget;
    } else if (code != 0) {
      // Built, but short of memory later: still a failure that says why.
      EXPECT_EQ(code, 1) << budget;
      EXPECT_EQ(failure, tree.Root() + " (C:\\): there is not enough memory for the directory list")
          << budget;
    } else {
      EXPECT_EQ(failure, "") << budget;
    }
  }
  EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace app
