// SPDX-License-Identifier: MIT
// The file chooser built and configured as the program does, on a headless machine whose C:
// is a temporary tree, run with typed keys: the list screens (frame, path header, one line
// per entry, the first file highlighted, the window fitted), moving into directories and back,
// the pattern kept, the errors that end the list and the tone, drawing, and destruction.
#include "chooser/file_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "choice/choice_layer.h"
#include "chooser/directory_list.h"
#include "chooser/entry_sort.h"
#include "input/commands.h"
#include "platform/pc/key_words.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/window_fixture.h"

namespace chooser {
namespace {

using input::CmdError;
using input::CmdQuit;
using input::CmdSelect;
using platform::key::kDown;
using platform::key::kEnd;
using platform::key::kEnter;
using platform::key::kEsc;
using platform::key::kHome;
using platform::key::kUp;
using platform::testing::LocalSeconds;
using platform::testing::TempTree;

// The rows of a bordered window whose interior is 40 wide at column 20: the top border with
// the header centred in it, a line per row between the sides, the bottom border.
std::vector<std::string> Framed(const std::vector<std::string>& lines, const std::string& header) {
  std::string top = std::string("\xD5").append(40, '\xCD') + "\xB8";
  const int dx = std::max(1, (42 - 2 - static_cast<int>(header.size())) / 2 + 1);
  top.replace(static_cast<size_t>(dx), header.size(), header);
  std::vector<std::string> rows = {top};
  for (const std::string& line : lines)
    rows.push_back("\xB3" + line + "\xB3");
  rows.push_back(std::string("\xD4").append(40, '\xCD') + "\xBE");
  return rows;
}

// Whether a key typed is still waiting: in the script or in the BIOS buffer.
bool KeyUnread(testing_support::WindowScreen& screen) {
  return !screen.h.front.ScriptDone() || screen.h.machine.KeysWaiting() > 0;
}

// An entry line with the list's padding around it.
std::string Line(const std::string& text) {
  return " " + text + std::string(38 - text.size(), ' ') + " ";
}

// The program's directory list, built and configured by the program's own builder on the
// chooser's screen, with a heap allowance; true when it was built.
bool BuildAsTheProgram(FileChooser& fc, choice::ChoiceLayer& layers, uint32_t allowance) {
  if (!InitDirectoryList(fc, layers, allowance)) return false;
  ConfigureDirectoryList(fc);
  return true;
}

class FileChooserTest : public ::testing::Test {
 protected:
  FileChooserTest()
      : w(platform::MachineConfig{.dos = {.driveRoot = tree.Root(), .startDirectory = ""}}),
        choices(w.layer),
        chooser(w.S()) {
    choices.StartChoiceLayer();
  }
  ~FileChooserTest() override { chooser.Destroy(false); }

  bool Build(uint32_t allowance) { return BuildAsTheProgram(chooser, choices, allowance); }
  bool Build() { return Build(w.h.machine.Heap().LargestFreeBlock()); }

  // Types keys and runs the list once on the machine; answers how it ended. A list that
  // reads past the keys fails the test.
  input::CommandCode Run(std::initializer_list<uint16_t> keys) {
    w.h.front.Keys(keys);
    EXPECT_EQ(w.h.machine.Run([&] { chooser.Interact(); }), 0) << "read past the keys";
    return chooser.QueryLastCommand();
  }

  // The screen rows of the window's outer rectangle (columns 19 to 60), from its top row.
  std::vector<std::string> WindowRows(int rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r)
      out.push_back(w.h.Text(4 + r, 19, 42));
    return out;
  }

  // A tree of two directories and three files with fixed times.
  void ArtTree() {
    tree.Directory("art");
    tree.Directory("docs");
    tree.File("picture.ans", std::string(12345, 'x'));
    tree.File("readme.txt", "read me");
    tree.File("art/cat.ans", "cat");
    tree.File("art/dog.ans", "dog");
    tree.File("art/notes.txt", "notes");
    tree.Directory("art/more");
    const int64_t jan5 = LocalSeconds(1994, 1, 5, 21, 7, 0);
    for (const char* f : {"picture.ans", "readme.txt", "art/cat.ans", "art/dog.ans",
                          "art/notes.txt", "art/more", "docs"})
      tree.SetTime(f, jan5);
    tree.SetTime("art", LocalSeconds(1993, 12, 3, 10, 30, 0));
  }

  TempTree tree;
  testing_support::WindowScreen w;
  choice::ChoiceLayer choices;
  FileChooser chooser;
};

TEST_F(FileChooserTest, BuiltAsTheProgramBuildsIt) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(w.S().ConstructStatus, 0);
  const EntryList& e = chooser.Entries();
  EXPECT_EQ(e.BufferBytes, 65521);
  EXPECT_EQ(e.TextWidth, 38);
  EXPECT_EQ(e.MaxEntries, 1055);
  EXPECT_EQ(e.ChooserOptions, 0x0018 | kWholeMaskHeader | kEverythingPending);
  EXPECT_EQ(e.HeaderIndex, 0);
  EXPECT_EQ(e.SortProc, &SortByName);
  EXPECT_EQ(std::string_view(e.Mask), "*.*");
  EXPECT_EQ(e.SearchAttr, 0x3F);
  EXPECT_EQ(chooser.unitCode, 3);
  EXPECT_EQ(chooser.options, 0x0000050Fu);
  EXPECT_EQ(chooser.PadBefore, 1);
  EXPECT_EQ(chooser.PadAfter, 1);
  // Limited to the 80x25 screen but its bottom row.
  EXPECT_EQ(chooser.minX, 1);
  EXPECT_EQ(chooser.minY, 1);
  EXPECT_EQ(chooser.maxX, 80);
  EXPECT_EQ(chooser.maxY, 24);
  // Built hidden over the given interior; nothing read yet.
  EXPECT_FALSE(chooser.IsShown());
  EXPECT_EQ(chooser.x1, 20);
  EXPECT_EQ(chooser.y1, 5);
  EXPECT_EQ(chooser.x2, 50);
  EXPECT_EQ(chooser.y2, 20);
  EXPECT_EQ(e.EntryCount, 0);
  ASSERT_NE(e.EntryBuffer, nullptr);
  EXPECT_EQ(e.ItemTexts, e.EntryBuffer + 1055 * 22);
}

// The cells of the screen outside a rectangle (1-based, inclusive) that differ between two
// snapshots, as "row,column" for messages; empty when none.
std::string ChangedOutside(const testing_support::ScreenSnapshot& a,
                           const testing_support::ScreenSnapshot& b, int left, int top, int right,
                           int bottom) {
  std::string out;
  for (size_t i = 0; i + 1 < a.cells.size(); i += 2) {
    const int row = static_cast<int>(i / 160) + 1;
    const int column = static_cast<int>(i / 2 % 80) + 1;
    if (row >= top && row <= bottom && column >= left && column <= right) continue;
    if (a.cells[i] != b.cells[i] || a.cells[i + 1] != b.cells[i + 1]) {
      out += std::to_string(row) + "," + std::to_string(column) + " ";
    }
  }
  return out;
}

const std::vector<std::string> kRootLines = {
    Line("art              <dir> 12/03/93 10:30a"),
    Line("docs             <dir>  1/05/94  9:07p"),
    Line("picture.ans      12345  1/05/94  9:07p"),
    Line("readme.txt           7  1/05/94  9:07p"),
};
const std::vector<std::string> kArtLines = {
    Line("..               <dir>  7/04/95 12:00p"), Line("cat.ans              3  1/05/94  9:07p"),
    Line("dog.ans              3  1/05/94  9:07p"), Line("more             <dir>  1/05/94  9:07p"),
    Line("notes.txt            5  1/05/94  9:07p"),
};

TEST_F(FileChooserTest, FirstScreenShowsTheSortedEntriesWithTheFirstFileHighlighted) {
  ArtTree();
  ASSERT_TRUE(Build());
  w.Pattern();
  const testing_support::ScreenSnapshot before = w.Snapshot();
  w.h.front.Then([&](platform::Pc&) {
    EXPECT_EQ(WindowRows(6), Framed(kRootLines, " C:\\*.* "));
    // Directories in the alternate colours, the first file highlighted, the border and the
    // header in theirs.
    EXPECT_EQ(w.AttrAt(5, 20), 0x0F);
    EXPECT_EQ(w.AttrAt(5, 59), 0x0F);
    EXPECT_EQ(w.AttrAt(6, 40), 0x0F);
    EXPECT_EQ(w.AttrAt(7, 20), 0x70);
    EXPECT_EQ(w.AttrAt(7, 59), 0x70);
    EXPECT_EQ(w.AttrAt(8, 30), 0x07);
    EXPECT_EQ(w.AttrAt(4, 19), 0x0F);
    EXPECT_EQ(w.AttrAt(4, 37), 0x0F);
    EXPECT_EQ(w.AttrAt(9, 60), 0x0F);
    EXPECT_EQ(ChangedOutside(before, w.Snapshot(), 19, 4, 60, 9), "");
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  EXPECT_EQ(chooser.GetChoice(), 3);
  // Fitted: one column of 40 at columns 20 to 59, as many rows as entries.
  EXPECT_EQ(chooser.x1, 20);
  EXPECT_EQ(chooser.x2, 59);
  EXPECT_EQ(chooser.y1, 5);
  EXPECT_EQ(chooser.y2, 8);
  EXPECT_EQ(w.h.front.BellCount(), 0);
  EXPECT_EQ(chooser.TakeLastError(), 0);
}

// The 1-based screen row of the window's interior that shows the entry name highlighted; 0
// when no row does.
int HighlightedRowOf(testing_support::WindowScreen& w, const FileChooser& list,
                     const std::string& name) {
  for (int row = list.y1; row <= list.y2; ++row)
    if (w.h.Text(row, list.x1 + 1, int(name.size())) == name && w.AttrAt(row, list.x1) == 0x70)
      return row;
  return 0;
}

TEST_F(FileChooserTest, TheListStartsOnTheStartEntryOnlyAtItsFirstRead) {
  tree.Directory("aaa");
  for (int i = 0; i < 40; ++i)
    tree.File(std::string("f").append(std::to_string(100 + i)), "x");
  ASSERT_TRUE(Build());
  chooser.SetStartEntry("F135");
  // Entry 37 (after AAA): below the first page of the window, which shows it all the same.
  w.h.front.Then([&](platform::Pc&) {
    EXPECT_EQ(chooser.GetChoice(), 37);
    EXPECT_NE(HighlightedRowOf(w, chooser, "f135"), 0);
  });
  // Into AAA and back: those reads highlight the first file as always.
  w.h.front.Keys({kHome, kEnter}).Then([&](platform::Pc&) {
    EXPECT_EQ(chooser.GetChoice(), 1);  // ".." alone
  });
  w.h.front.Keys({kEnter}).Then([&](platform::Pc&) {
    EXPECT_EQ(chooser.GetChoice(), 2);
    EXPECT_NE(HighlightedRowOf(w, chooser, "f100"), 0);
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
}

TEST_F(FileChooserTest, TheStartEntryIsFoundByItsNameInAnyCase) {
  const std::vector<std::pair<std::string, uint16_t>> cases = {
      {"README.TXT", 4}, {"readme.txt", 4}, {"ART", 1},
      {"art", 1},        {"ARTS", 3},  // not there: the first file
      {"", 3},           {"..", 3},
  };
  for (const auto& [name, choice] : cases) {
    SCOPED_TRACE(name);
    TempTree t;
    t.Directory("art");
    t.Directory("docs");
    t.File("picture.ans", "p");
    t.File("readme.txt", "r");
    testing_support::WindowScreen screen(
        platform::MachineConfig{.dos = {.driveRoot = t.Root(), .startDirectory = ""}});
    choice::ChoiceLayer layers(screen.layer);
    layers.StartChoiceLayer();
    FileChooser list(screen.S());
    ASSERT_TRUE(BuildAsTheProgram(list, layers, screen.h.machine.Heap().LargestFreeBlock()));
    list.SetStartEntry(name);
    screen.h.front.Keys({kEsc});
    EXPECT_EQ(screen.h.machine.Run([&] { list.Interact(); }), 0);
    EXPECT_EQ(list.GetChoice(), choice);
    list.Destroy(false);
  }
}

TEST_F(FileChooserTest, EnteringADirectoryAndItsParent) {
  ArtTree();
  tree.SetTime("", LocalSeconds(1995, 7, 4, 12, 0, 0));
  ASSERT_TRUE(Build());
  w.h.front.Keys({kHome, kEnter})
      .Then([&](platform::Pc&) {
        // C:\ART\ with DOS's "..", the first file highlighted, the window one row taller.
        EXPECT_EQ(WindowRows(7), Framed(kArtLines, " C:\\ART\\*.* "));
        EXPECT_EQ(w.AttrAt(6, 20), 0x70);
        EXPECT_EQ(w.AttrAt(5, 20), 0x0F);
        EXPECT_EQ(chooser.y2, 9);
      })
      .Keys({kHome, kEnter})
      .Then([&](platform::Pc&) {
        // Back in C:\ with its files and subdirectories; the highlight on the first file, the
        // row the window gave up restored.
        EXPECT_EQ(WindowRows(6), Framed(kRootLines, " C:\\*.* "));
        EXPECT_EQ(w.AttrAt(7, 20), 0x70);
        EXPECT_EQ(w.h.Text(10, 19, 42), std::string(42, ' '));
      })
      .Keys({kDown});
  EXPECT_EQ(Run({kEnter}), CmdSelect);
  EXPECT_EQ(chooser.Entries().ChosenIndex, 4);
  EXPECT_EQ(std::string_view(chooser.SelectedPath()), "C:\\README.TXT");
  EXPECT_EQ(std::string_view(chooser.Entries().DirPath), "C:\\");
  EXPECT_EQ(w.h.front.BellCount(), 0);
  // The DOS current directory never moved.
  EXPECT_EQ(w.h.machine.Dos().CurrentDirectory(0).value, "");
}

TEST_F(FileChooserTest, EnteringADirectoryKeepsThePattern) {
  ArtTree();
  ASSERT_TRUE(Build());
  chooser.SetSearchMask("C:\\*.ANS", kEveryEntryAttributes);
  w.h.front.Then([&](platform::Pc&) {
    EXPECT_EQ(w.h.Text(4, 34, 12), "\xCD C:\\*.ANS \xCD");
    EXPECT_EQ(w.h.Text(7, 21, 11), "picture.ans");
    EXPECT_EQ(chooser.y2, 7);
  });
  w.h.front.Keys({kHome, kEnter}).Then([&](platform::Pc&) {
    EXPECT_EQ(w.h.Text(4, 32, 16), "\xCD C:\\ART\\*.ANS \xCD");
    EXPECT_EQ(w.h.Text(5, 21, 2), "..");
    EXPECT_EQ(w.h.Text(6, 21, 7), "cat.ans");
    EXPECT_EQ(w.h.Text(7, 21, 7), "dog.ans");
    EXPECT_EQ(w.h.Text(8, 21, 4), "more");
    EXPECT_EQ(chooser.y2, 8);
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  EXPECT_EQ(std::string_view(chooser.Entries().Mask), "C:\\ART\\*.ANS");
}

TEST_F(FileChooserTest, ChosenFileEndsTheListAndTheListComesBackAsItWas) {
  ArtTree();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Run({kDown, kEnter}), CmdSelect);
  EXPECT_EQ(std::string_view(chooser.SelectedPath()), "C:\\README.TXT");
  const testing_support::ScreenSnapshot shown = w.Snapshot();
  // The next run reads nothing again and shows the same screen, the same line highlighted.
  w.h.machine.EnableCallLog(true);
  w.h.front.Then([&](platform::Pc&) {
    EXPECT_EQ(DifferingCells(shown, w.Snapshot()), "");
    EXPECT_EQ(w.AttrAt(8, 20), 0x70);
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  for (const auto& call : w.h.machine.CallLog())
    EXPECT_FALSE(call.interrupt == 0x21 && (call.ax >> 8) == 0x4E) << "read again";
  EXPECT_EQ(chooser.GetChoice(), 4);
}

TEST_F(FileChooserTest, WindowFitsTheEntriesAndNeverCoversTheBottomRow) {
  struct Case {
    uint16_t screenRows;
    int files;    // in C:\SUB, after its ".."
    uint16_t y2;  // the interior's bottom row
  } cases[] = {
      {25, 0, 5},    // ".." alone: one row
      {25, 18, 23},  // 19 entries: 19 rows
      {25, 40, 23},  // the border may not reach row 25
      {50, 40, 45}, {50, 60, 48},
  };
  for (const Case& c : cases) {
    TempTree t;
    t.Directory("sub");
    for (int i = 0; i < c.files; ++i)
      t.File("sub/f" + std::to_string(100 + i), "x");
    testing_support::WindowScreen screen(platform::MachineConfig{
        .rows = c.screenRows, .dos = {.driveRoot = t.Root(), .startDirectory = t.Path("sub")}});
    choice::ChoiceLayer layers(screen.layer);
    layers.StartChoiceLayer();
    FileChooser fc(screen.S());
    ASSERT_TRUE(BuildAsTheProgram(fc, layers, screen.h.machine.Heap().LargestFreeBlock()));
    screen.h.front.Keys({kEnd});
    screen.h.front.Then([&](platform::Pc&) {
      EXPECT_EQ(screen.h.Text(c.y2 + 1, 19, 1), "\xD4") << c.files;
      EXPECT_EQ(screen.h.Text(c.screenRows, 1, 80), std::string(80, ' ')) << c.files;
      // The last entry is current in the last row after End.
      const std::string last =
          c.files == 0 ? ".." : std::string("f").append(std::to_string(99 + c.files));
      EXPECT_EQ(screen.h.Text(c.y2, 21, static_cast<int>(last.size())), last);
      EXPECT_EQ(screen.AttrAt(c.y2, 21), 0x70);
    });
    screen.h.front.Key(kEsc);
    EXPECT_EQ(screen.h.machine.Run([&] { fc.Interact(); }), 0);
    EXPECT_EQ(fc.y1, 5) << c.files;
    EXPECT_EQ(fc.y2, c.y2) << c.files;
    EXPECT_EQ(fc.x1, 20);
    EXPECT_EQ(fc.x2, 59);
    EXPECT_EQ(fc.GetChoice(), c.files + 1);
    fc.Destroy(false);
  }
}

TEST_F(FileChooserTest, EmptyRootEndsTheListWithOneToneAndNoError) {
  ASSERT_TRUE(Build());
  w.h.front.Key(kEsc);
  chooser.Interact();
  EXPECT_EQ(chooser.QueryLastCommand(), CmdError);
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(chooser.TakeLastError(), 0);
  EXPECT_TRUE(KeyUnread(w)) << "a key was read";
  EXPECT_FALSE(chooser.IsShown());
}

TEST_F(FileChooserTest, TooManyEntriesGiveOneTonePerPassAndEndTheList) {
  struct Case {
    int dirs, files;
    int tones;
  } cases[] = {{0, 12, 1}, {12, 12, 2}, {12, 0, 1}, {4, 6, 0}};
  for (const Case& c : cases) {
    TempTree t;
    for (int i = 0; i < c.dirs; ++i)
      t.Directory(std::string("d").append(std::to_string(i)));
    for (int i = 0; i < c.files; ++i)
      t.File(std::string("f").append(std::to_string(i)), "x");
    testing_support::WindowScreen screen(
        platform::MachineConfig{.dos = {.driveRoot = t.Root(), .startDirectory = ""}});
    choice::ChoiceLayer layers(screen.layer);
    layers.StartChoiceLayer();
    FileChooser fc(screen.S());
    // 682 bytes hold 10 entries of the full format: 682 div 62 = 11, less one.
    ASSERT_TRUE(BuildAsTheProgram(fc, layers, 682));
    ASSERT_EQ(fc.Entries().MaxEntries, 10);
    screen.h.front.Key(kEsc);
    EXPECT_EQ(screen.h.machine.Run([&] { fc.Interact(); }), 0);
    EXPECT_EQ(screen.h.front.BellCount(), c.tones) << c.dirs << " " << c.files;
    EXPECT_EQ(fc.QueryLastCommand(), c.tones > 0 ? CmdError : CmdQuit);
    EXPECT_EQ(fc.TakeLastError(), 0);
    EXPECT_EQ(fc.Entries().EntryCount, std::min(10, c.dirs + c.files));
    if (c.tones > 0) {
      // The first MaxEntries were read; the list was never run nor shown, and the header kept
      // its empty text.
      EXPECT_TRUE(KeyUnread(screen));
      EXPECT_FALSE(fc.IsShown());
      EXPECT_EQ(fc.frame.Header(0)->Length(), 0);
    }
    fc.Destroy(false);
  }
}

// Fitting the window to the entries read resizes it, and a resize discards the window's
// pending errors: the full buffer must end the list all the same, on the first read (the
// window hidden, shrunk to 10 rows above) and on a later one (the window shown and grown).
TEST_F(FileChooserTest, FullBufferEndsTheListEvenWhenTheWindowIsResizedForIt) {
  tree.Directory("big");
  for (int i = 0; i < 12; ++i)
    tree.File("big/f" + std::to_string(i), "x");
  tree.File("one", "1");
  ASSERT_TRUE(Build(682));
  w.h.front.Keys({kHome, kEnter, kEsc});
  EXPECT_EQ(w.h.machine.Run([&] { chooser.Interact(); }), 0);
  EXPECT_EQ(chooser.QueryLastCommand(), CmdError);
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(chooser.TakeLastError(), 0);
  EXPECT_TRUE(KeyUnread(w)) << "the list went on after the full buffer";
  EXPECT_EQ(chooser.Entries().EntryCount, 10);
  EXPECT_EQ(chooser.y2, 14);
}

TEST_F(FileChooserTest, FormatTooWideForTheBufferEndsEveryRunWith8501) {
  ArtTree();
  // 600 bytes: 15 entries of the name-only format, 8 of the full one.
  ASSERT_TRUE(Build(600));
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(chooser.Entries().MaxEntries, 8);
  w.h.front.Key(kEsc);
  chooser.Interact();
  EXPECT_EQ(chooser.QueryLastCommand(), CmdError);
  EXPECT_EQ(chooser.TakeLastError(), 8501);
  EXPECT_EQ(chooser.TakeLastError(), 0);
  EXPECT_TRUE(KeyUnread(w));
}

TEST_F(FileChooserTest, NoRoomForTheBufferFailsTheConstructionWith8) {
  // The heap the window and list take, measured beside a full-size buffer (65528 bytes with
  // the heap's granule).
  const uint32_t used = w.h.machine.Heap().UsedBytes();
  const size_t blocks = w.h.machine.Heap().LiveBlocks();
  ASSERT_TRUE(InitDirectoryList(chooser, choices, kLargestBuffer));
  const uint32_t windowBytes = w.h.machine.Heap().UsedBytes() - used - 65528;
  chooser.Destroy(false);
  EXPECT_EQ(w.h.machine.Heap().UsedBytes(), used);

  struct Case {
    uint32_t budgetBeyondWindow;
    uint32_t allowance;
    bool built;
    uint16_t bufferBytes;
  } cases[] = {
      {0, kLargestBuffer, false, 0},    // no free block at all
      {100000, 0, false, 0},            // nothing allowed
      {100, kLargestBuffer, true, 96},  // the largest free block is taken
      {100000, 5000, true, 5000},       // the allowance is taken
      {100000, 70000, true, 65521},     // capped at the largest buffer
  };
  for (const Case& c : cases) {
    w.h.machine.Heap().SetBudget(used + windowBytes + c.budgetBeyondWindow);
    const bool built = InitDirectoryList(chooser, choices, c.allowance);
    EXPECT_EQ(built, c.built) << c.budgetBeyondWindow << " " << c.allowance;
    if (built) {
      EXPECT_EQ(chooser.Entries().BufferBytes, c.bufferBytes);
      EXPECT_NE(chooser.Entries().EntryBuffer, nullptr);
    } else {
      EXPECT_EQ(w.S().ConstructStatus, 8);
      EXPECT_EQ(chooser.Entries().EntryBuffer, nullptr);
      EXPECT_EQ(w.h.machine.Heap().UsedBytes(), used);
      EXPECT_EQ(w.h.machine.Heap().LiveBlocks(), blocks);
    }
    chooser.Destroy(false);
  }
}

TEST_F(FileChooserTest, DrawingDoesThePendingWorkFirstAndFitsAShownWindow) {
  ArtTree();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  ASSERT_TRUE(chooser.IsShown());
  tree.SetTime("", LocalSeconds(1995, 7, 4, 12, 0, 0));
  // A new mask, then a redraw: the directory is read, the shown window grows by a row
  // (redrawing itself on the way, which must not run the update again), the header follows.
  chooser.SetSearchMask("C:\\ART\\*.*", kEveryEntryAttributes);
  chooser.DrawContents();
  EXPECT_EQ(WindowRows(7), Framed(kArtLines, " C:\\ART\\*.* "));
  EXPECT_EQ(w.AttrAt(6, 20), 0x70);
  EXPECT_FALSE(chooser.Entries().Has(kEverythingPending | kRedrawInProgress));
  // Drawing with nothing pending reads nothing.
  w.h.machine.EnableCallLog(true);
  chooser.DrawContents();
  EXPECT_TRUE(w.h.machine.CallLog().empty() ||
              std::none_of(w.h.machine.CallLog().begin(), w.h.machine.CallLog().end(),
                           [](const auto& call) { return call.interrupt == 0x21; }));
}

TEST_F(FileChooserTest, ListThatBecameEmptyDrawsAClearInterior) {
  tree.File("only.ans", "x");
  ASSERT_TRUE(Build());
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  EXPECT_EQ(w.h.Text(5, 21, 8), "only.ans");
  ASSERT_EQ(::unlink(tree.Path("only.ans").c_str()), 0);
  chooser.SetSearchMask("C:\\*.*", kEveryEntryAttributes);
  chooser.DrawContents();
  EXPECT_EQ(chooser.Entries().EntryCount, 0);
  EXPECT_EQ(w.h.Text(5, 20, 40), std::string(40, ' '));
  EXPECT_EQ(w.AttrAt(5, 21), 0x07);
  // Running it now ends with the tone.
  w.h.front.Key(kEsc);
  chooser.Interact();
  EXPECT_EQ(chooser.QueryLastCommand(), CmdError);
  EXPECT_EQ(w.h.front.BellCount(), 1);
}

TEST_F(FileChooserTest, DirectoryRemovedWhileListedShowsOnlyTheWayBack) {
  ArtTree();
  tree.Directory("gone");
  ASSERT_TRUE(Build());
  // Sorted: art, docs, gone, picture.ans, readme.txt; "gone" is item 3.
  w.h.front.Keys({kUp})
      .Then([&](platform::Pc&) { ASSERT_EQ(::rmdir(tree.Path("gone").c_str()), 0); })
      .Key(kEnter)
      .Then([&](platform::Pc&) {
        EXPECT_EQ(w.h.Text(4, 32, 15), "\xCD C:\\GONE\\*.* \xCD");
        EXPECT_EQ(w.h.Text(5, 20, 40), Line("..               <dir>"));
        EXPECT_EQ(chooser.y2, 5);
      })
      .Key(kEnter);
  EXPECT_EQ(Run({kEsc}), CmdQuit);
  EXPECT_EQ(std::string_view(chooser.Entries().DirPath), "C:\\");
  EXPECT_EQ(w.h.front.BellCount(), 0);
}

TEST_F(FileChooserTest, UnreadableRootEndsTheListWithOneTone) {
  tree.Directory("locked", 0000);
  const std::string root = tree.Path("locked");
  const std::string answer = platform::testing::RunUnprivileged([root] {
    testing_support::WindowScreen screen(
        platform::MachineConfig{.dos = {.driveRoot = root, .startDirectory = ""}});
    choice::ChoiceLayer layers(screen.layer);
    layers.StartChoiceLayer();
    FileChooser fc(screen.S());
    if (!BuildAsTheProgram(fc, layers, kLargestBuffer)) return std::string("not built");
    screen.h.front.Key(kEsc);
    fc.Interact();
    std::string text = "command " + std::to_string(fc.QueryLastCommand()) + " tones " +
                       std::to_string(screen.h.front.BellCount()) + " error " +
                       std::to_string(fc.TakeLastError());
    fc.Destroy(false);
    return text;
  });
  EXPECT_EQ(answer, "command 5 tones 1 error 0");
}

TEST_F(FileChooserTest, PathHeaderSetTwiceShowsOneHeader) {
  tree.Chain("", "ABCDEFGH", 2);
  tree.Directory("ABCDEFGH/ABCDEFGH/ABCD");
  ASSERT_TRUE(Build());
  chooser.SetPathHeader(kPathHeaderWholeMask, kPathHeaderPadding, kPathHeaderWidth,
                        kPathHeaderKind);
  EXPECT_EQ(chooser.Entries().HeaderIndex, 1);
  // A 29-character mask: shortened to 28 between the two spaces.
  chooser.SetSearchMask("C:\\ABCDEFGH\\ABCDEFGH\\ABCD\\*.*", kEveryEntryAttributes);
  w.h.front.Then([&](platform::Pc&) {
    const std::string top = w.h.Text(4, 19, 42);
    EXPECT_EQ(top, std::string("\xD5")
                       .append(5, '\xCD')
                       .append(" C:...DEFGH\\ABCDEFGH\\ABCD\\*.* ")
                       .append(5, '\xCD')
                       .append("\xB8"));
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
}

// A chooser that offers drive C: as a drive item at the top of every list outside the root,
// standing in for a machine with more drives than C:.
class DriveOfferingChooser : public FileChooser {
 public:
  using FileChooser::FileChooser;
  ~DriveOfferingChooser() override { Destroy(false); }
  void SortEntries() override {
    FileChooser::SortEntries();
    EntryList& e = Entries();
    if (e.DirPath.size() <= 3 || e.EntryCount >= e.MaxEntries) return;
    for (uint16_t n = e.EntryCount; n >= 1; --n)
      e.Entry(static_cast<uint16_t>(n + 1)) = e.Entry(n);
    e.Entry(1) = MadeUpEntry(kDriveItemAttr, "C");
    ++e.EntryCount;
    SetItemCount(e.EntryCount);
  }
};

TEST_F(FileChooserTest, ChoosingADriveItemMovesToThatDrivesCurrentDirectory) {
  ArtTree();
  DriveOfferingChooser drives(w.S());
  ASSERT_TRUE(BuildAsTheProgram(drives, choices, kLargestBuffer));
  drives.SetChooserOptions(kListDrives);
  w.h.front.Keys({kHome, kEnter})
      .Then([&](platform::Pc&) {
        // The drive item first, in the alternate colours; the highlight passes over it.
        EXPECT_EQ(w.h.Text(5, 20, 40), Line("[C:]"));
        EXPECT_EQ(w.AttrAt(5, 21), 0x0F);
        EXPECT_EQ(w.h.Text(6, 21, 2), "..");
        EXPECT_EQ(w.h.Text(7, 21, 7), "cat.ans");
        EXPECT_EQ(w.AttrAt(7, 21), 0x70);
        EXPECT_EQ(std::string_view(drives.EntryPath(1)), "C");
      })
      .Keys({kHome, kEnter})
      .Then([&](platform::Pc&) { EXPECT_EQ(WindowRows(6), Framed(kRootLines, " C:\\*.* ")); });
  w.h.front.Key(kEsc);
  EXPECT_EQ(w.h.machine.Run([&] { drives.Interact(); }), 0);
  EXPECT_EQ(drives.QueryLastCommand(), CmdQuit);
  EXPECT_EQ(std::string_view(drives.Entries().DirPath), "C:\\");
  drives.Destroy(false);
}

TEST_F(FileChooserTest, DestroyGivesTheScreenAndTheHeapBack) {
  ArtTree();
  w.Pattern();
  const testing_support::ScreenSnapshot before = w.Snapshot();
  ASSERT_TRUE(Build());
  EXPECT_EQ(Run({kDown, kEnter}), CmdSelect);
  EXPECT_NE(DifferingCells(before, w.Snapshot()), "");
  chooser.Destroy(false);
  EXPECT_EQ(DifferingCells(before, w.Snapshot()), "");
  EXPECT_EQ(w.h.machine.Heap().UsedBytes(), before.heapUsed);
  EXPECT_EQ(w.h.machine.Heap().LiveBlocks(), before.heapBlocks);
  // Left as constructed, it can be built again and starts afresh.
  const EntryList& e = chooser.Entries();
  EXPECT_EQ(e.EntryBuffer, nullptr);
  EXPECT_EQ(e.BufferBytes, 0);
  EXPECT_EQ(e.ChooserOptions, kDefaultChooserOptions);
  EXPECT_EQ(e.FormatProc, nullptr);
  EXPECT_TRUE(e.Mask.empty());
  EXPECT_TRUE(e.DatePicture.empty());
  ASSERT_TRUE(Build());
  w.h.front.Then([&](platform::Pc&) {
    EXPECT_EQ(WindowRows(6), Framed(kRootLines, " C:\\*.* "));
    EXPECT_EQ(w.AttrAt(7, 20), 0x70);
  });
  EXPECT_EQ(Run({kEsc}), CmdQuit);
}

}  // namespace
}  // namespace chooser
