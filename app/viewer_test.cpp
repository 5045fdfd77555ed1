// SPDX-License-Identifier: MIT
// Viewing a chosen file on the headless machine with drive C: rooted at a temporary tree:
// the escape-start test, the question with its bell and answers, the copy to standard output
// in blocks, and the key that ends the viewing.
#include "app/viewer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/dos_test_tree.h"
#include "tests/support/sauce_fixture.h"

namespace app {
namespace {

using platform::HeadlessFrontEnd;
using platform::Machine;
using platform::MachineConfig;
using platform::Pc;
using platform::testing::TempTree;
using namespace platform::key;

// A machine rooted at a tree, its screen layer started and the list's interior (20,5)-(59,23)
// as the current window in attribute 0x07, as the main loop leaves it.
struct ViewerRig {
  explicit ViewerRig(const TempTree& tree, const MachineConfig& config = {})
      : machine(front, WithRoot(config, tree)), screen(machine) {}

  static MachineConfig WithRoot(MachineConfig config, const TempTree& tree) {
    config.dos.driveRoot = tree.Root();
    return config;
  }

  int View(std::string_view path, sauce::IceChoice ice = sauce::IceChoice::kOff) {
    return machine.Run([&] {
      screen.InitScreenLayer();
      screen.FillRectangle(1, 1, 80, 25, '#', 0x4E);
      screen.DefineWindow(20, 5, 59, 23);
      screen.MoveCursorTo(21, 6);
      ViewFile(screen, path, ice);
    });
  }
  std::string Text(int row, int column, int count) {
    std::string text;
    auto page = machine.VideoSegment(platform::kColourTextSegment);
    for (int i = 0; i < count; ++i)
      text.push_back(char(page[((row - 1) * 80 + column - 1 + i) * 2]));
    return text;
  }
  uint8_t Attr(int row, int column) {
    return machine.VideoSegment(
        platform::kColourTextSegment)[((row - 1) * 80 + column - 1) * 2 + 1];
  }

  HeadlessFrontEnd front;
  Machine machine;
  screen::Screen screen;
};

TEST(Viewer, AFileStartingWithEscapeIsPaintedAtOnceFromTheCursorAndTheKeyIsConsumed) {
  TempTree tree;
  tree.File("pic.ans", "\x1b[1;31mRED\x1b[0m\r\nnext");
  ViewerRig rig(tree);
  std::string seen;
  rig.front.Then([&](Pc&) { seen = rig.Text(6, 21, 3) + "|" + rig.Text(7, 1, 4); })
      .Key(KeyWordForChar('a'));
  EXPECT_EQ(rig.View("C:\\PIC.ANS"), 0);
  EXPECT_EQ(seen, "RED|next");
  EXPECT_EQ(rig.Attr(6, 21), 0x0C);
  EXPECT_EQ(rig.Text(5, 20, 3), "###");  // nothing was cleared for an ANSI file
  EXPECT_EQ(rig.machine.KeysWaiting(), 0);
  EXPECT_EQ(rig.front.BellCount(), 0);
}

TEST(Viewer, IceColoursAreTurnedOnForTheViewAloneWhenChosenOrWhenTheSauceRecordAsks) {
  using sauce::IceChoice;
  const auto withSauce = [](uint8_t dataType, uint8_t flags) {
    testsupport::SauceFields fields;
    fields.dataType = dataType;
    fields.flags = flags;
    return std::string("\x1b[0;5;41mX\x1a").append(testsupport::SauceRecordBytes(fields));
  };
  struct Case {
    std::string name;
    std::string contents;
    IceChoice ice;
    bool blinkDuringView;
  } cases[] = {
      {"ice", withSauce(sauce::kCharacter, 0x01), IceChoice::kAuto, false},
      {"ice with spacing", withSauce(sauce::kCharacter, 0x03), IceChoice::kAuto, false},
      {"blink", withSauce(sauce::kCharacter, 0x00), IceChoice::kAuto, true},
      {"no ansi flags", withSauce(sauce::kBitmap, 0x01), IceChoice::kAuto, true},
      {"no record", "\x1b[5;41mX", IceChoice::kAuto, true},
      {"ice off", withSauce(sauce::kCharacter, 0x01), IceChoice::kOff, true},
      {"ice on", "\x1b[5;41mX", IceChoice::kOn, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    tree.File("pic.ans", c.contents);
    ViewerRig rig(tree);
    bool during = !c.blinkDuringView;
    uint8_t modeControl = 0;
    rig.front.Then([&](Pc& pc) {
      during = pc.BlinkEnabled();
      modeControl = pc.BiosByte(platform::bda::kModeControl);
    });
    rig.front.Key(KeyWordForChar('a'));
    EXPECT_EQ(rig.View("C:\\PIC.ANS", c.ice), 0);
    EXPECT_EQ(during, c.blinkDuringView);
    EXPECT_EQ((modeControl & 0x20) != 0, c.blinkDuringView);  // where the BIOS keeps it
    EXPECT_TRUE(rig.machine.BlinkEnabled());  // the list blinks again after the view
    EXPECT_EQ(rig.Text(6, 21, 1), "X");
  }
}

TEST(Viewer, AFileWithoutEscapeAsksOnRow16OfTheListAndNLeavesWithoutCopying) {
  TempTree tree;
  tree.File("notes.txt", "plain text");
  ViewerRig rig(tree);
  std::string prompt;
  rig.front.Then([&](Pc&) { prompt = rig.Text(20, 1, 80); })
      .Keys({KeyWordForChar('a'), kEsc, KeyWordForChar('N')});
  EXPECT_EQ(rig.View("C:\\NOTES.TXT"), 0);
  const std::string text = "   ANSI not detected!, View C:\\NOTES.TXT anyway (Y/N)?   ";
  // Centred on window row 16 (screen row 20) of columns 20..59 (0-based 19..58):
  // (19 + 58 + 1) div 2 - 57 div 2 + 1 = column 12.
  EXPECT_EQ(prompt.substr(11, text.size()), text);
  EXPECT_EQ(rig.Attr(20, 12), 0x1F);
  EXPECT_EQ(rig.Attr(20, 11), 0x4E);
  EXPECT_EQ(rig.Text(5, 20, 40), std::string(40, ' '));  // the interior was cleared
  EXPECT_EQ(rig.Text(5, 19, 1), "#");                    // the rest of the screen was not
  EXPECT_EQ(rig.front.BellCount(), 1);
  EXPECT_TRUE(rig.front.ScriptDone());  // N ended it: no further key was awaited
  EXPECT_EQ(rig.Text(6, 20, 5), "     ");
}

TEST(Viewer, LowerCaseYShowsTheFileAndTheNextKeyEndsTheViewing) {
  TempTree tree;
  tree.File("notes.txt", "plain text");
  ViewerRig rig(tree);
  std::string shown;
  rig.front.Key(KeyWordForChar('y')).Then([&](Pc&) { shown = rig.Text(5, 20, 10); }).Key(kEsc);
  EXPECT_EQ(rig.View("C:\\NOTES.TXT"), 0);
  EXPECT_EQ(shown, "plain text");  // from the interior's top-left, where clearing left the cursor
  EXPECT_TRUE(rig.front.ScriptDone());
}

TEST(Viewer, ExtendedKeysAtTheQuestionAreTestedCodeByCode) {
  TempTree tree;
  tree.File("notes.txt", "x");
  ViewerRig rig(tree);
  // F1 gives 0 then 0x3B, neither an answer; Alt-N gives 0 then 0x31, which reads as "1".
  rig.front.Keys({Function(1), AltKey('n'), KeyWordForChar('N')});
  EXPECT_EQ(rig.View("C:\\NOTES.TXT"), 0);
  EXPECT_TRUE(rig.front.ScriptDone());
}

// Regression (mended from the original): the copy opened the file for reading and writing,
// so a file the user may read but not write showed nothing.
TEST(Viewer, AReadOnlyFileIsShown) {
  TempTree tree;
  tree.File("ro.ans", "\x1b[0mread only", 0444);
  std::string answer = platform::testing::RunUnprivileged([&tree] {
    ViewerRig rig(tree);
    std::string shown;
    rig.front.Then([&](Pc&) { shown = rig.Text(6, 21, 9); }).Key(KeyWordForChar('a'));
    rig.View("C:\\RO.ANS");
    return shown;
  });
  EXPECT_EQ(answer, "read only");
}

TEST(Viewer, RedirectedOutputGetsTheBytesUnchangedInBlocksOf4096) {
  for (size_t size :
       {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{10000}}) {
    TempTree tree;
    std::string contents(size, '\0');
    for (size_t i = 0; i < size; ++i)
      contents[i] = static_cast<char>(i * 7 + 1);
    if (size > 0) contents[0] = 27;
    contents.resize(size);
    tree.File("f.bin", contents);
    std::string outPath = tree.Path("out.bin");
    int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ViewerRig rig(tree, {.standardOutputIsTerminal = false, .standardOutputFd = fd});
    rig.machine.EnableCallLog(true);
    rig.front.Keys(size == 0
                       ? std::initializer_list<uint16_t>{KeyWordForChar('y'), KeyWordForChar('a')}
                       : std::initializer_list<uint16_t>{KeyWordForChar('a')});
    EXPECT_EQ(rig.View("C:\\F.BIN"), 0) << size;
    ::close(fd);
    std::string out(size + 1, '?');
    int in = ::open(outPath.c_str(), O_RDONLY);
    ssize_t got = ::read(in, out.data(), out.size());
    ::close(in);
    out.resize(got < 0 ? 0 : static_cast<size_t>(got));
    EXPECT_EQ(out, contents) << size;
    int reads = 0;
    for (const auto& call : rig.machine.CallLog())
      reads += call.interrupt == 0x21 && call.ax == 0x3F00;
    // One read for the test, then the blocks of the copy and the read that finds the end.
    EXPECT_EQ(reads, 1 + static_cast<int>((size + 4095) / 4096) + 1) << size;
  }
}

TEST(Viewer, AShortWriteEndsTheCopy) {
  TempTree tree;
  tree.File("f.ans", "\x1b" + std::string(20000, 'x'));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ::close(pipeFds[0]);  // a closed pipe takes nothing
  ViewerRig rig(tree, {.standardOutputIsTerminal = false, .standardOutputFd = pipeFds[1]});
  rig.machine.EnableCallLog(true);
  rig.front.Key(KeyWordForChar('a'));
  EXPECT_EQ(rig.View("C:\\F.ANS"), 0);
  ::close(pipeFds[1]);
  int reads = 0;
  for (const auto& call : rig.machine.CallLog())
    reads += call.interrupt == 0x21 && call.ax == 0x3F00;
  EXPECT_EQ(reads, 2);  // the test's read and the first block; nothing more after the short write
}

TEST(Viewer, AFileThatCannotBeOpenedIsNoFileWithoutEscapeButTheToneAndNothingElse) {
  // Gone, in a directory that has gone (or been renamed), a directory: nothing is known of
  // its first byte, so it is not asked about; the tone, no key awaited, the screen untouched.
  TempTree tree;
  tree.Directory("dir");
  for (const char* path : {"C:\\GONE.ANS", "C:\\NOWHERE\\PIC.ANS", "C:\\DIR"}) {
    SCOPED_TRACE(path);
    ViewerRig rig(tree);
    rig.machine.EnableCallLog(true);
    EXPECT_EQ(rig.View(path), 0);
    EXPECT_EQ(rig.front.BellCount(), 1);
    EXPECT_EQ(rig.Text(5, 20, 40), std::string(40, '#'));
    EXPECT_EQ(rig.Text(16, 20, 40), std::string(40, '#'));
    for (const auto& call : rig.machine.CallLog()) {
      EXPECT_FALSE(call.interrupt == 0x16) << "a key was awaited";
      EXPECT_NE(call.ax, 0x4000) << "something was written";
    }
  }
}

}  // namespace
}  // namespace app
