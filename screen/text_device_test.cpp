// SPDX-License-Identifier: MIT
// The screen text device: output at the cursor inside the current window with wrapping,
// scrolling and the bell, the same screen through the BIOS path, line input with its limit
// and Ctrl-Z rule, and the Ctrl-Break check after output.
#include <gtest/gtest.h>

#include "platform/pc/key_words.h"
#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using platform::WriteText;
using testing_support::HeadlessScreen;

// Each test runs once per parameter value and must give the same screen. With direct access the
// device gathers characters into runs and stores them as cells; without it each character goes
// through WriteScreenChar and the BIOS.
class TextDevice : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    h.Started();
    // The parameter: whether the device may write video memory and the cursor directly.
    h.screen.state.DirectScreenAccess = GetParam();
    // The dots in attribute 0x07 differ from both the blanks and the 0x1E that the device writes,
    // so a cell changed outside the window shows up.
    h.screen.FillRectangle(1, 1, 80, 25, '.', 0x07);
    h.screen.DefineWindow(10, 5, 20, 8);  // 11 columns, 4 rows
    h.screen.state.TextAttribute = 0x1E;
  }
  HeadlessScreen h;
};

TEST_P(TextDevice, TextWrapsAtTheWindowsRightEdgeAndScrollsAtItsBottom) {
  // MoveCursorTo takes column then row, while CharAt, AttrAt and Text take row first. All count
  // from 1 on the whole screen, not within the window.
  h.screen.MoveCursorTo(20, 5);
  WriteText(h.screen.Output, "abc");
  EXPECT_EQ(h.CharAt(5, 20), 'a');
  EXPECT_EQ(h.Text(6, 10, 2), "bc");
  EXPECT_EQ(h.AttrAt(6, 11), 0x1E);
  EXPECT_EQ(h.screen.CursorColumn(), 12);
  EXPECT_EQ(h.screen.CursorRow(), 6);

  h.screen.MoveCursorTo(20, 8);
  // 'x' fills the bottom right cell, and the wrap scrolls at once without waiting for the next
  // character. 'x' therefore moves up to row 7, and "yz" lands on the fresh row 8.
  WriteText(h.screen.Output, "xyz");
  // The window scrolled up one row: a new blank row at its bottom in TextAttribute.
  EXPECT_EQ(h.Text(5, 10, 3), "bc.");
  EXPECT_EQ(h.CharAt(7, 20), 'x');
  EXPECT_EQ(h.Text(8, 10, 11), "yz         ");
  EXPECT_EQ(h.AttrAt(8, 20), 0x1E);
  EXPECT_EQ(h.CharAt(8, 9), '.');  // outside the window nothing moved
  EXPECT_EQ(h.CharAt(9, 10), '.');
}

// '\r' sets the column back to 10; '\n' keeps the column and, on the bottom row, scrolls instead
// of moving down, which lifts 'q' from row 8 to row 7.
TEST_P(TextDevice, LineEndOnTheBottomRowScrollsAndLeavesTheCursorAtTheLeftEdge) {
  h.screen.MoveCursorTo(15, 8);
  WriteText(h.screen.Output, "q\r\n");
  EXPECT_EQ(h.CharAt(7, 15), 'q');
  EXPECT_EQ(h.screen.CursorColumn(), 10);
  EXPECT_EQ(h.screen.CursorRow(), 8);
}

TEST_P(TextDevice, BackspaceStopsAtTheLeftEdgeAndTheBellMovesNothing) {
  h.screen.MoveCursorTo(10, 6);
  WriteText(h.screen.Output, "\b\b");
  EXPECT_EQ(h.screen.CursorColumn(), 10);
  // Backspace moves the cursor without erasing: after "ab" it stands in column 12, then in column
  // 11 on the 'b', which stays visible.
  WriteText(h.screen.Output, "ab\b\a");
  EXPECT_EQ(h.screen.CursorColumn(), 11);
  EXPECT_EQ(h.Text(6, 10, 2), "ab");
  EXPECT_EQ(h.front.BellCount(), 1);
}

TEST_P(TextDevice, AMessageWrapsAtTheWindowEdgeAndEndsAtTheStartOfTheNextRow) {
  h.screen.DefineWindow(1, 1, 80, 25);
  h.screen.state.TextAttribute = 0x07;
  h.screen.MoveCursorTo(1, 1);
  const std::string message = "Failed to Initialize Directory List,  Status = ";
  // The message has 47 characters, so with the "8" and 40 marks the text is 88 long: 80 fill row 1
  // and 8 marks go to row 2. The line end then moves the cursor to row 3.
  platform::WriteTextLine(h.screen.Output, message + "8" + std::string(40, '!'));
  EXPECT_EQ(h.Text(1, 1, 48), message + "8");
  EXPECT_EQ(h.Text(2, 1, 8), "!!!!!!!!");
  EXPECT_EQ(h.screen.CursorColumn(), 1);
  EXPECT_EQ(h.screen.CursorRow(), 3);
}

INSTANTIATE_TEST_SUITE_P(DirectAndThroughTheBios, TextDevice, ::testing::Bool());

// The device checks for a break only after its text is written, so 'x' stands before the "^C".
// Control does not come back from the write.
TEST(TextDeviceOutput, ABreakNoticedAfterOutputEndsTheProgramWith255) {
  HeadlessScreen h;
  int code = h.machine.Run([&] {
    h.screen.InitScreenLayer();
    h.screen.state.BreakPending = true;
    WriteText(h.screen.Output, "x");
    ADD_FAILURE() << "the write should have ended the program";
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(h.Text(1, 1, 3), "x^C");
}

// The limit counts characters of text only; the line end is stored on top of them.
struct LineCase {
  const char* name;
  std::string typed;  // characters; \x01.. are control keys
  bool ctrlZEnds;
  uint16_t limit;
  std::string line;
};

// The usual limit of 126 is the buffer size less two bytes for the line end. With a limit of 3,
// "def" is neither stored nor echoed, yet Enter still ends the line. Ctrl-Z ends a line without
// Enter only when CtrlZEndsInput is set.
TEST(TextDeviceInput, LinesAreEditedOnTheScreen) {
  const LineCase cases[] = {
      {"plain", "abc\r", false, 126, "abc"},
      {"backspace", "abd\bc\r", false, 126, "abc"},
      {"ctrl-s erases too",
       "abd\x13"
       "c\r",
       false, 126, "abc"},
      {"escape erases the line",
       "xyz\x1b"
       "abc\r",
       false, 126, "abc"},
      {"ctrl-a erases the line",
       "xyz\x01"
       "ok\r",
       false, 126, "ok"},
      {"other controls ignored",
       "a\tb\x02"
       "c\r",
       false, 126, "abc"},
      {"limit", "abcdef\r", false, 3, "abc"},
      {"ctrl-z ignored",
       "ab\x1a"
       "c\r",
       false, 126, "abc"},
      {"ctrl-z ends", "ab\x1a", true, 126, "ab"},
  };
  for (const auto& c : cases) {
    HeadlessScreen h;
    for (char ch : c.typed) {
      uint16_t key = platform::key::KeyWordForChar(ch);
      // Characters without a key word of their own, for which the lookup gives 0, are queued as a
      // bare character.
      h.front.Key(key != 0 ? key : platform::key::CharacterOnly(static_cast<uint8_t>(ch)));
    }
    std::string line;
    h.machine.Run([&] {
      h.screen.InitScreenLayer();
      h.screen.state.CtrlZEndsInput = c.ctrlZEnds;
      h.screen.state.LineInputLimit = c.limit;
      platform::ReadTextLine(h.screen.Input, line);
    });
    EXPECT_EQ(line, c.line) << c.name;
    // The extra cell must be blank, which shows that erased characters also left the screen: "xyz"
    // replaced by "ok" must not leave the 'z' behind.
    EXPECT_EQ(h.Text(1, 1, static_cast<int>(c.line.size()) + 1), c.line + " ") << c.name;
    // A changed limit holds for one line; ReadScreenLine then sets it back.
    EXPECT_EQ(h.screen.state.LineInputLimit, 126) << c.name;
  }
}

// Ctrl-D copies the character at the current length, so two of them take "he" from "hello" and 'y'
// makes "hey". That line is then the template for Ctrl-F. The editor copies the template before
// typing overwrites the same buffer.
TEST(TextDeviceInput, CtrlDAndCtrlFTakeThePreviousLineAsATemplate) {
  HeadlessScreen h;
  h.front.Type("hello\r")
      .Key(platform::key::CtrlKey('d'))
      .Key(platform::key::CtrlKey('d'))
      .Type("y\r")
      .Key(platform::key::CtrlKey('f'))
      .Key(platform::key::kEnter);
  std::string first, second, third;
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    platform::ReadTextLine(h.screen.Input, first);
    platform::ReadTextLine(h.screen.Input, second);
    platform::ReadTextLine(h.screen.Input, third);
  });
  EXPECT_EQ(first, "hello");
  EXPECT_EQ(second, "hey");
  EXPECT_EQ(third, "hey");
  EXPECT_EQ(h.Text(2, 1, 3), "hey");
}

// An extended key arrives as character 0 followed by its scan code, and the editor must read both.
// Otherwise the codes of Left and F1, 0x4B and 0x3B, would enter the line as 'K' and ';'.
TEST(TextDeviceInput, AnExtendedKeyIsNotText) {
  HeadlessScreen h;
  h.front.Type("a").Key(platform::key::kLeft).Key(platform::key::Function(1)).Type("b\r");
  std::string line;
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    platform::ReadTextLine(h.screen.Input, line);
  });
  EXPECT_EQ(line, "ab");
}

}  // namespace
}  // namespace screen
