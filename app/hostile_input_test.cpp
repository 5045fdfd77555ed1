// SPDX-License-Identifier: MIT
// The whole program on the headless machine against files and trees that strangers made: bytes
// a real terminal would obey, huge sequences and lines, names with control characters, entries
// that change between the list and the view, and kinds of entries that must never be opened.
// Each case checks that only video memory changed, that nothing reached the keyboard buffer,
// and that the list came back as it was. Screen rows and columns in Row() are 1-based.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/termshow.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/hostile_files.h"
#include "tests/support/program_fixture.h"

namespace app {
namespace {

using platform::Frame;
using platform::HeadlessFrontEnd;
using platform::Machine;
using platform::MachineConfig;
using platform::Pc;
using platform::testing::TempTree;
using testsupport::HostileFiles;

using namespace platform::key;
using namespace testing_support;  // Program and Row

// What a viewed file may not touch: the adapter's mode and size, the active page, the cursor's
// shape, and the keyboard buffer.
struct MachineFacts {
  uint8_t mode = 0;
  uint8_t lastRow = 0;
  uint16_t columns = 0;
  uint8_t page = 0;
  uint16_t pageOffset = 0;
  uint16_t cursorShape = 0;
  int keysWaiting = 0;

  static MachineFacts Of(const Pc& m) {
    return {m.BiosByte(platform::bda::kVideoMode),
            m.BiosByte(platform::bda::kLastRow),
            m.BiosWord(platform::bda::kColumnsOffset),
            m.BiosByte(platform::bda::kActivePage),
            m.BiosWord(platform::bda::kPageOffset),
            m.BiosWord(platform::bda::kCursorShape),
            m.KeysWaiting()};
  }
  bool operator==(const MachineFacts&) const = default;
};

TEST(HostileFiles, ChangeNothingButVideoMemoryAndTheListComesBackAsItWas) {
  for (const testsupport::HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.what);
    TempTree tree;
    tree.File("a.ans", "\x1b[0mfirst");
    tree.File("hostile.ans", file.bytes);
    tree.File("z.ans", "\x1b[0mlast");
    Program p(tree);
    Frame list, after;
    MachineFacts before, drawn;
    p.Press({kEsc, kDown}).Capture(list).Then([&](Pc& m) { before = MachineFacts::Of(m); });
    p.Press(kEnter).Then([&](Pc& m) { drawn = MachineFacts::Of(m); });
    p.Press(KeyWordForChar('a')).Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0);
    EXPECT_TRUE(p.front.ScriptDone());
    EXPECT_EQ(before.keysWaiting, 0);
    // Drawn and waiting for the key: nothing was answered into the keyboard buffer, and the
    // adapter is as it was.
    EXPECT_EQ(drawn, before);
    EXPECT_EQ(after.cells, list.cells);
    EXPECT_EQ(after.cursorShape, list.cursorShape);
    EXPECT_EQ(after.AttrAt(5, 20), 0x70);  // the highlight is still on hostile.ans
  }
}

TEST(HostileFiles, OnTallScreensAndMonochromeTheyStayOnTheScreen) {
  for (const MachineConfig& config :
       {MachineConfig{.rows = 255}, MachineConfig{.monochrome = true}}) {
    TempTree tree;
    std::string everything;
    for (const testsupport::HostileFile& file : HostileFiles())
      everything += file.bytes;
    tree.File("hostile.ans", everything);
    Program p(tree, config);
    Frame list, after;
    MachineFacts before, drawn;
    p.Press({kEsc}).Capture(list).Then([&](Pc& m) { before = MachineFacts::Of(m); });
    p.Press(kEnter).Then([&](Pc& m) { drawn = MachineFacts::Of(m); });
    p.Press(KeyWordForChar('a')).Capture(after).Press(kEsc);
    EXPECT_EQ(p.Run(), 0) << config.rows;
    EXPECT_EQ(drawn, before) << config.rows;
    EXPECT_EQ(after.cells, list.cells) << config.rows;
  }
}

// ---- names

TEST(HostileNames, ControlCharactersInNamesNeverReachTheScreenAndEachFileIsViewed) {
  TempTree tree;
  const std::vector<std::string> names = {
      "\x1b]0;OWNED\x07.ans", "new\nline.ans",    "\x1b[2J\x1b[31mred",
      "tab\there.ans",        "bell\x07\x07.ans",
      "c1\2336n.ans",  // octal: 0x9B, then "6n"
      "del\x7f.ans",          "cr\rback.ans",
      "\342\200\256txt.exe",  // octal: a right-to-left override
  };
  for (size_t i = 0; i < names.size(); ++i)
    tree.File(names[i], "\x1b[0mfile " + std::to_string(i));
  Program p(tree, {.rows = 30});
  Frame list;
  p.Press({kEsc}).Capture(list);
  std::vector<Frame> shown(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    p.Press(kEnter).Capture(shown[i]).Press(KeyWordForChar('a'));
    if (i + 1 < names.size()) p.Press(kDown);
  }
  p.Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  // One line per name, each made of printable ASCII between the frame's borders.
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string line = Row(list, 5 + static_cast<int>(i), 20, 40);
    for (char c : line)
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "row " << i << ": " << line;
    EXPECT_NE(line.find('~'), std::string::npos) << line;
  }
  EXPECT_EQ(list.CharAt(4 + static_cast<int>(names.size()), 18), 0xD4);  // the bottom border
  // Every file was opened through its alias.
  std::vector<std::string> seen;
  for (const Frame& f : shown) {
    for (int r = 0; r < f.rows; ++r) {
      const size_t at = f.RowText(r).find("file ");
      if (at != std::string::npos) seen.push_back(f.RowText(r).substr(at, 6));
    }
  }
  ASSERT_EQ(seen.size(), names.size());
  std::sort(seen.begin(), seen.end());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(seen[i], "file " + std::to_string(i)) << i;
}

// ---- entries that change between the list and the view

TEST(ChangingTree, AFileThatVanishesAfterTheListGetsTheToneAndTheListStaysAsItWas) {
  TempTree tree;
  tree.File("gone.ans", "\x1b[0mGONE");
  Program p(tree);
  Frame list, after;
  int bells = 0;
  p.Press({kEsc}).Capture(list).Then([&](Pc& m) {
    ::unlink(tree.Path("gone.ans").c_str());
    bells = m.BellCount();
  });
  p.Press(kEnter).Capture(after).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  EXPECT_EQ(p.machine->BellCount(), bells + 1);
  EXPECT_EQ(after.cells, list.cells);
}

TEST(ChangingTree, ADirectoryRenamedOnTheWayIsNeverAFileWithoutEscapeNorAPathWithDotDot) {
  // The list shows C:\X\A; X is renamed to Y meanwhile. The picture there cannot be opened:
  // the tone, not the question. ".." leads to C:\X, which is not there any more: its path is
  // shown plain, and its own ".." leads to the root, where Y is.
  TempTree tree;
  tree.Directory("x");
  tree.Directory("x/a");
  tree.File("x/a/pic.ans", "\x1b[0mPIC");
  Program p(tree);
  Frame inA, afterPicture, up, root;
  int bells = 0;
  p.Press({kEsc, kUp, kEnter, kUp, kEnter}).Capture(inA).Then([&](Pc& m) {
    std::filesystem::rename(tree.Path("x"), tree.Path("y"));
    bells = m.BellCount();
  });
  p.Press(kEnter).Capture(afterPicture);
  p.Press({kHome, kEnter}).Capture(up).Press({kHome, kEnter}).Capture(root).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_TRUE(p.front.ScriptDone());
  EXPECT_NE(inA.RowText(3).find(" C:\\X\\A\\*.* "), std::string::npos) << inA.RowText(3);
  EXPECT_EQ(Row(inA, 6, 20, 9), " pic.ans ");
  EXPECT_EQ(p.machine->BellCount(), bells + 1);
  EXPECT_EQ(afterPicture.cells, inA.cells);
  EXPECT_NE(up.RowText(3).find(" C:\\X\\*.* "), std::string::npos) << up.RowText(3);
  EXPECT_EQ(Row(up, 5, 20, 4), " .. ");
  EXPECT_NE(root.RowText(3).find(" C:\\*.* "), std::string::npos) << root.RowText(3);
  EXPECT_EQ(Row(root, 5, 20, 3), " y ");
}

TEST(ChangingTree, ADirectoryReplacedByAFileBeforeItIsEnteredShowsOnlyTheWayBack) {
  TempTree tree;
  tree.Directory("art");
  tree.File("top.ans", "\x1b[0m");
  Program p(tree);
  Frame list, inside, back;
  p.Press({kEsc}).Capture(list).Then([&](Pc&) {
    std::filesystem::remove(tree.Path("art"));
    tree.File("art", "now a file");
  });
  p.Press({kUp, kEnter}).Capture(inside).Press(kEnter).Capture(back).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(Row(list, 5, 20, 5), " art ");
  // What cannot be read shows nothing but the made-up way up, which leads back.
  EXPECT_NE(inside.RowText(3).find(" C:\\ART\\*.* "), std::string::npos) << inside.RowText(3);
  EXPECT_EQ(Row(inside, 5, 20, 4), " .. ");
  EXPECT_EQ(inside.CharAt(5, 18), 0xD4);
  EXPECT_NE(back.RowText(3).find(" C:\\*.* "), std::string::npos) << back.RowText(3);
  EXPECT_EQ(Row(back, 5, 20, 5), " art ");
  EXPECT_EQ(Row(back, 6, 20, 9), " top.ans ");
}

TEST(ChangingTree, TheCurrentDirectoryRemovedUnderTheListLeavesThroughDotDot) {
  TempTree tree;
  tree.Directory("art");
  tree.File("art/in.ans", "\x1b[0min");
  tree.File("top.ans", "\x1b[0m");
  Program p(tree);
  Frame inside, back;
  p.Press({kEsc, kUp, kEnter}).Capture(inside).Then([&](Pc&) {
    std::filesystem::remove_all(tree.Path("art"));
  });
  p.Press({kUp, kEnter}).Capture(back).Press(kEsc);
  EXPECT_EQ(p.Run(), 0);
  EXPECT_NE(inside.RowText(3).find("C:\\ART\\*.*"), std::string::npos) << inside.RowText(3);
  EXPECT_NE(back.RowText(3).find(" C:\\*.* "), std::string::npos) << back.RowText(3);
}

// ---- entries that are not files

TEST(SpecialEntries, FifosSocketsDevicesAndLinksToThemAreNeverListedOrOpened) {
  TempTree tree;
  tree.File("real.ans", "\x1b[0mREAL");
  tree.Fifo("fifo.ans");
  tree.Socket("sock.ans");
  tree.Link("/dev/zero", "zero.ans");
  tree.Link("/dev/tty", "tty.ans");
  tree.Link("/dev/null", "null.ans");
  tree.Link("fifo.ans", "tofifo.ans");
  tree.Link("missing", "dangling.ans");
  // A device node of its own where the tests may make one.
  const bool madeDevice =
      ::mknod(tree.Path("random.ans").c_str(), S_IFCHR | 0644, makedev(1, 8)) == 0;
  Program p(tree);
  Frame list, view;
  p.Press({kEsc}).Capture(list).Press(kEnter).Capture(view).Press({KeyWordForChar('a'), kEsc});
  EXPECT_EQ(p.Run(), 0);
  EXPECT_EQ(Row(list, 5, 19, 11), "\xB3 real.ans ");
  EXPECT_EQ(list.CharAt(5, 18), 0xD4) << "one entry only" << (madeDevice ? " (with a device)" : "");
  EXPECT_EQ(Row(view, 5, 20, 4), "REAL");
}

// ---- permissions

TEST(Permissions, AFileThatMayNotBeReadGetsTheToneAndShowsNothing) {
  TempTree tree;
  tree.File("secret.ans", "\x1b[0mSECRET", 0000);
  tree.File("open.ans", "\x1b[0mOPEN", 0644);
  const std::string& root = tree.Root();
  std::string answer = platform::testing::RunUnprivileged([root] {
    HeadlessFrontEnd front;
    MachineConfig config;
    config.dos.driveRoot = root;
    Machine machine(front, config);
    Frame onSecret, after;
    int bells = 0;
    auto capture = [](Frame& f) {
      return [&f](platform::Pc& m) { f = platform::CaptureFrame(m); };
    };
    front.Pause().Key(kEsc).Pause().Key(kDown).Pause().Then(capture(onSecret));
    front.Pause().Then([&](platform::Pc& m) { bells = m.BellCount(); });
    front.Pause().Key(kEnter).Pause().Then(capture(after));
    front.Pause().Key(kEsc);
    const int code = RunTermshow(machine);
    std::string text = "code=" + std::to_string(code);
    text += machine.BellCount() == bells + 1 ? " tone" : " no tone";
    text += after.cells == onSecret.cells ? " unchanged" : " changed";
    text += after.RowText(5).substr(19, 12) == " secret.ans " ? " back" : " lost";
    return text;
  });
  EXPECT_EQ(answer, "code=0 tone unchanged back");
}

}  // namespace
}  // namespace app
