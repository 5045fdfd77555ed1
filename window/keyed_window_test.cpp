// SPDX-License-Identifier: MIT
// The keyed window: the command loop, the last command and key, Ctrl-Break switched off while
// the loop runs, errors with their classes, the error procedure and the tone it sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/key_words.h"
#include "tests/support/window_fixture.h"
#include "window/window.h"

namespace window {
namespace {

using input::CmdError;
using input::CmdHome;
using input::CmdQuit;
using testing_support::TestAttributes;
using testing_support::WindowScreen;

// Exact multiples of 10000 (0, 20000, 40000) give class 4, while 28105 takes its class from the
// ten-thousands digit, 2. Codes below 10000 and those just past 40000 give class 0.
TEST(ErrorClassOf, SortsCodesIntoTheirClasses) {
  struct Case {
    uint16_t code;
    uint8_t errorClass;
  };
  for (Case c : {Case{0, 4}, Case{8, 0}, Case{8100, 0}, Case{18104, 1}, Case{28105, 2},
                 Case{39999, 3}, Case{40000, 4}, Case{40001, 0}, Case{65535, 0}, Case{20000, 4}}) {
    EXPECT_EQ(ErrorClassOf(c.code), c.errorClass) << c.code;
  }
}

// The mapper is declared before the window that points to it, so it is built first and outlives
// it. The constructor uses EXPECT_TRUE because the ASSERT macros return from the function and
// cannot be used in a constructor.
struct Keyed {
  explicit Keyed(WindowScreen& w, bool withKeys = true) : keys(w.S()), win(w.S()) {
    input::InitChoiceListKeys(keys);
    EXPECT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | 0x506,
                         withKeys ? &keys : nullptr, 2));
  }
  ~Keyed() { win.Destroy(false); }
  input::KeyMapper keys;
  KeyedWindow win;
};

// 20000 is the odd row: as a multiple of 10000 it returns before the error procedure, so it makes
// no sound, yet it also skips the class check and stays pending.
TEST(KeyedWindowErrors, ClassesOneToThreeSoundAndAreDroppedClassZeroStaysPending) {
  struct Case {
    uint16_t code;
    int bells;
    uint16_t lastError;
  };
  for (Case c :
       {Case{18104, 1, 0}, Case{28105, 1, 0}, Case{39999, 1, 0}, Case{8, 1, 8}, Case{8100, 1, 8100},
        Case{8108, 1, 8108}, Case{20000, 0, 20000}, Case{40001, 1, 40001}}) {
    // A new screen for each row starts the bell count and the clock from zero.
    WindowScreen w;
    Keyed k(w);
    k.win.ReportError(c.code);
    EXPECT_EQ(w.h.front.BellCount(), c.bells) << c.code;
    EXPECT_EQ(w.h.front.NowMs(), c.bells * 100u) << c.code;  // the tone's 100 ms
    EXPECT_EQ(k.win.lastError, c.lastError) << c.code;
    EXPECT_EQ(k.win.status, c.code) << c.code;
    EXPECT_EQ(k.win.FirstPendingError(), c.lastError) << c.code;
    // Asked twice on purpose: FirstPendingError must not clear the code, whereas the second
    // TakeLastError below must find 0.
    EXPECT_EQ(k.win.FirstPendingError(), c.lastError) << c.code;
    EXPECT_EQ(k.win.TakeLastError(), c.lastError) << c.code;
    EXPECT_EQ(k.win.TakeLastError(), 0) << c.code;
    // The base class reads the status recorded beside lastError, so the code is still there even
    // for rows whose lastError was dropped.
    EXPECT_EQ(k.win.TextWindow::TakeLastError(), c.code) << c.code;
  }
}

// The 0 overwrites the pending 8 and returns before the procedure, so the one bell counted belongs
// to the first report.
TEST(KeyedWindowErrors, ReportingZeroClearsThePendingCodeSilently) {
  WindowScreen w;
  Keyed k(w);
  k.win.ReportError(8);
  k.win.ReportError(0);
  EXPECT_EQ(k.win.lastError, 0);
  EXPECT_EQ(w.h.front.BellCount(), 1);
}

// The log is static and outlives a test, so its user clears it first. The call is logged before
// the code is changed, which is why 18104 appears in it and not 8.
struct ProcedureLog {
  static inline std::vector<std::string> calls;
  static void Record(screen::Screen&, uint8_t unit, uint16_t& code, std::string_view message) {
    calls.push_back(std::to_string(unit) + ":" + std::to_string(code) + ":" + std::string(message));
    if (code == 18104) code = 8;  // a procedure may turn a code into a hard one
  }
};

TEST(KeyedWindowErrors, TheErrorProcedureGetsUnitCodeAndMessageAndMayChangeTheCode) {
  ProcedureLog::calls.clear();
  WindowScreen w;
  Keyed k(w);
  k.win.errorProcedure = ProcedureLog::Record;
  k.win.unitCode = 3;
  k.win.ReportErrorText(28200, "No items to pick");
  k.win.ReportErrorText(18104, "");
  EXPECT_EQ(ProcedureLog::calls,
            (std::vector<std::string>{"3:28200:No items to pick", "3:18104:"}));
  // 28200 was class 2 and had been dropped before the second report; 18104 would have gone the
  // same way had the procedure not made it 8.
  EXPECT_EQ(k.win.lastError, 8);  // class 0 after the procedure: kept
  EXPECT_EQ(w.h.front.BellCount(), 0);
}

TEST(KeyedWindowErrors, DiscardErrorsEmptiesTheWindowTheFramesAndTheRegions) {
  WindowScreen w;
  Keyed k(w);
  // This fills both lastError and the window's own status, so both loops of DiscardErrors have
  // something to clear.
  k.win.ReportError(8);
  k.win.frame.SetStatus(18106);
  k.win.altFrame.SetStatus(8);
  k.win.beneath.status = 8;
  k.win.contents.status = 8;
  k.win.DiscardErrors();
  EXPECT_EQ(k.win.TakeLastError(), 0);
  EXPECT_EQ(k.win.TextWindow::FirstPendingError(), 0);
}

// A loop that reads commands until Esc, recording them and what Ctrl-Break does meanwhile.
class LoopWindow : public KeyedWindow {
 public:
  using KeyedWindow::KeyedWindow;
  // Esc gives CmdQuit and ends the loop. CmdError ends it too, which matters without a key mapper:
  // GetNextCommand then leaves the CmdError that Interact stored, and the loop would otherwise
  // spin for ever.
  void CommandLoop() override {
    honourDuringLoop = TheScreen().state.HonourCtrlBreak;
    do {
      GetNextCommand();
      commands.push_back(lastCommand);
    } while (lastCommand != CmdQuit && lastCommand != CmdError);
  }
  std::vector<input::CommandCode> commands;
  // Starts as true so that a loop that never ran cannot pass for one that saw Ctrl-Break switched
  // off.
  bool honourDuringLoop = true;
};

TEST(KeyedWindowInteract, RunsTheLoopWithCtrlBreakOffAndKeepsTheLastCommandAndKey) {
  WindowScreen w;
  input::KeyMapper keys(w.S());
  input::InitChoiceListKeys(keys);
  LoopWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | 0x506, &keys, 2));
  // Four inputs make three commands: Ctrl-Q and R together give CmdHome, the break gives CmdNone,
  // and Esc gives CmdQuit.
  w.h.front.Keys({platform::key::CtrlKey('q'), platform::key::KeyWordForChar('R')})
      .CtrlBreak()
      .Key(platform::key::kEsc);
  // Both flags start opposite to the expected values, so the checks fail if the body passed to Run
  // does not get that far.
  bool honourAfter = false;
  bool breakPending = true;
  w.h.machine.Run([&] {
    win.Show();
    win.Interact();
    honourAfter = w.S().state.HonourCtrlBreak;
    breakPending = w.S().state.BreakPending;
  });
  EXPECT_FALSE(win.honourDuringLoop);
  EXPECT_FALSE(breakPending);  // the break arrived only as the key word 0
  EXPECT_TRUE(honourAfter);
  EXPECT_EQ(win.commands, (std::vector<input::CommandCode>{CmdHome, input::CmdNone, CmdQuit}));
  EXPECT_EQ(win.QueryLastCommand(), CmdQuit);
  EXPECT_EQ(win.lastKey, platform::key::kEsc);
  win.Destroy(false);
}

TEST(KeyedWindowInteract, APendingErrorStopsEveryRunUntilItIsRead) {
  WindowScreen w;
  input::KeyMapper keys(w.S());
  input::InitChoiceListKeys(keys);
  LoopWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered, &keys, 2));
  // Written straight into the field, so neither the error procedure nor the status is involved.
  // Interact must return before DiscardErrors, or the 18 would be lost and the loop would run.
  win.lastError = 18;
  win.SetLastCommand(CmdHome);
  win.Interact();
  EXPECT_EQ(win.QueryLastCommand(), CmdError);
  EXPECT_TRUE(win.commands.empty());
  EXPECT_EQ(win.TakeLastError(), 18);
  EXPECT_EQ(win.TakeLastError(), 0);
  win.Destroy(false);
}

TEST(KeyedWindowInteract, WithoutAKeyMapperTheFirstCommandReports8108) {
  WindowScreen w;
  LoopWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered, nullptr, 2));
  win.Interact();
  // One pass only: the read fails, the CmdError set by Interact is recorded, and the loop stops.
  // 8108 is class 0, so it is still pending after the run.
  EXPECT_EQ(win.commands, (std::vector<input::CommandCode>{CmdError}));
  EXPECT_EQ(win.QueryLastCommand(), CmdError);
  EXPECT_EQ(win.FirstPendingError(), 8108);
  EXPECT_EQ(w.h.front.BellCount(), 1);
  // Help needs the mapper as well and reports the same code again; the bell was counted before
  // this call because the second report sounds too.
  win.RequestHelp(4);
  EXPECT_EQ(win.FirstPendingError(), 8108);
  EXPECT_TRUE(w.S().state.HonourCtrlBreak);
  EXPECT_FALSE(w.mouse.PointerShown);
  win.Destroy(false);
}

// Each call replaces the list, so it holds the latest request only: the unit, 1 for a window that
// is not null, and the topic.
struct HelpLog {
  static inline std::vector<int> calls;
  static void Record(uint8_t unit, screen::BaseObject* window, uint16_t index) {
    calls = {unit, window != nullptr ? 1 : 0, index};
  }
};

TEST(KeyedWindowInteract, HelpRequestsReachTheKeyMappersHelpProcedure) {
  HelpLog::calls.clear();
  WindowScreen w;
  Keyed k(w);
  k.win.RequestHelp(7);  // no help procedure installed: nothing
  EXPECT_TRUE(HelpLog::calls.empty());
  k.keys.helpProcedure = HelpLog::Record;
  k.win.RequestHelp(7);
  // Unit 2 comes from the fixture's Init, 1 shows that the window was passed along, and 7 is the
  // topic.
  EXPECT_EQ(HelpLog::calls, (std::vector<int>{2, 1, 7}));
  EXPECT_EQ(k.win.FirstPendingError(), 0);
}

}  // namespace
}  // namespace window
