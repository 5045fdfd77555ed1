// SPDX-License-Identifier: MIT
// Keyboard reads: whole key words, characters with extended keys in two halves, the enhanced
// keyboard's grey keys, and Ctrl-Break ending the program with 255.
#include <gtest/gtest.h>

#include "platform/pc/key_words.h"
#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using testing_support::HeadlessScreen;
using namespace platform::key;

// Puts key words into a simulated keyboard and checks what ReadKeyCode, ReadKeyChar and KeyReady
// answer, which words are still waiting and whether a scan code is held back. Plain key tests call
// Started and push their keys directly. The Ctrl-Break tests queue input through h.front and do
// their work inside machine.Run, since a break can end the program in the middle of a call and the
// exit code is part of what they check.
TEST(Keyboard, AnExtendedKeyArrivesAsZeroThenItsScanCode) {
  HeadlessScreen h;
  h.Started();
  h.machine.PushKey(Function(1));
  EXPECT_EQ(h.screen.ReadKeyChar(), 0);
  EXPECT_EQ(h.machine.KeysWaiting(), 0);
  // The buffer is empty, but the scan code held in PendingScanCode still counts as a key.
  EXPECT_TRUE(h.screen.KeyReady());
  EXPECT_EQ(h.screen.ReadKeyChar(), 0x3B);
  EXPECT_EQ(h.screen.state.PendingScanCode, 0);
}

TEST(Keyboard, ACharacterKeyArrivesWhole) {
  HeadlessScreen h;
  h.Started();
  h.machine.PushKey(KeyWordForChar('A'));
  h.machine.PushKey(KeyWordForChar('A'));
  EXPECT_EQ(h.screen.ReadKeyChar(), 0x41);
  EXPECT_EQ(h.screen.state.PendingScanCode, 0);
  // The whole word also has the scan code in its high byte, which ReadKeyChar drops for a
  // character key.
  EXPECT_EQ(h.screen.ReadKeyCode(), KeyWordForChar('A'));
}

TEST(Keyboard, KeyReadyWithNothingTypedAnswersFalseAndLeavesTheBuffer) {
  HeadlessScreen h;
  h.Started();
  EXPECT_FALSE(h.screen.KeyReady());
  EXPECT_EQ(h.machine.KeysWaiting(), 0);
  h.machine.PushKey(kEnter);
  EXPECT_TRUE(h.screen.KeyReady());
  EXPECT_EQ(h.machine.KeysWaiting(), 1);
}

TEST(Keyboard, TheEnhancedKeyboardsGreyKeysReadLikeThePadKeys) {
  HeadlessScreen h;
  h.Started();
  h.screen.settings.EnhancedKeyboard = true;
  h.machine.PushKey(GreyKey(kUp));
  EXPECT_EQ(h.screen.ReadKeyCode(), kUp);
  // Only a low byte of 0xE0 is changed to 0, so a letter must pass as it is.
  h.machine.PushKey(KeyWordForChar('a'));
  EXPECT_EQ(h.screen.ReadKeyCode(), KeyWordForChar('a'));
}

TEST(Keyboard, CtrlBreakWhileReadingACharacterWritesCaretCAndEndsWith255) {
  HeadlessScreen h;
  h.front.CtrlBreak().Key(KeyWordForChar('a'));
  uint8_t result = 0xAA;
  int code = h.machine.Run([&] {
    h.screen.InitScreenLayer();
    h.screen.MoveCursorTo(1, 3);
    result = h.screen.ReadKeyChar();
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(result, 0xAA);  // the read never returned
  EXPECT_EQ(h.Text(3, 1, 2), "^C");
  // The carriage return and line feed after ^C move the cursor from row 3 to column 1 of row 4,
  // stored 0-based.
  EXPECT_EQ(h.machine.BiosWord(platform::bda::kCursorPosition), 0x0300);
  EXPECT_EQ(h.machine.KeysWaiting(), 0);  // the buffer was emptied
}

TEST(Keyboard, CtrlBreakNotHonouredIsOnlyTheKeyCtrlC) {
  HeadlessScreen h;
  h.front.CtrlBreak();
  uint8_t result = 0;
  int code = h.machine.Run([&] {
    h.screen.InitScreenLayer();
    h.screen.state.HonourCtrlBreak = false;
    result = h.screen.ReadKeyChar();
  });
  EXPECT_EQ(code, 0);
  // The break leaves key word 0, which ReadKeyChar delivers as 3.
  EXPECT_EQ(result, 3);
  EXPECT_EQ(h.screen.state.PendingScanCode, 0);
}

TEST(Keyboard, ABreakLeftPendingEndsTheProgramWith255WhenOutputIsClosed) {
  HeadlessScreen h;
  h.front.CtrlBreak();
  int code = h.machine.Run([&] {
    h.screen.InitScreenLayer();
    // Nothing here calls ReadKeyChar, which would service the break, so it is still pending when
    // the body returns.
    h.screen.KeyReady();
    h.screen.KeyReady();
  });
  EXPECT_EQ(code, 255);
}

}  // namespace
}  // namespace screen
