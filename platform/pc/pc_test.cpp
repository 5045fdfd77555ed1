// SPDX-License-Identifier: MIT
// The emulated PC: BIOS data area, keyboard ring, video services, ports, heap and program end.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/pc/key_words.h"
#include "platform/terminal/headless_front_end.h"

namespace platform {
namespace {

using namespace key;

// The alternate rows setting shows in two BIOS places: the last row is 0-based, so 50 rows are
// kept as 49. AL goes in as 0 with AX=1A00h, so the 1Ah found afterwards can only come from the
// service answering.
TEST(Machine, StartsAsVgaColourTextModeWithTheConfiguredRows) {
  HeadlessFrontEnd front;
  Machine m(front, {.rows = 50});
  EXPECT_EQ(m.BiosByte(bda::kVideoMode), 3);
  EXPECT_EQ(m.BiosWord(bda::kColumnsOffset), 80);
  EXPECT_EQ(m.BiosByte(bda::kLastRow), 49);
  EXPECT_EQ(m.ScreenRows(), 50);
  EXPECT_EQ(m.DisplayedSegment(), kColourTextSegment);
  Registers r;
  r.ax = 0x1A00;
  m.Interrupt(0x10, r);
  EXPECT_EQ(r.Al(), 0x1A);
  EXPECT_EQ(r.Bl(), 0x08);
}

TEST(Machine, MonochromeTerminalAnswersAsMode7) {
  HeadlessFrontEnd front;
  Machine m(front, {.monochrome = true});
  EXPECT_EQ(m.BiosByte(bda::kVideoMode), 7);
  EXPECT_EQ(m.DisplayedSegment(), kMonoTextSegment);
  Registers r;
  // The service packs the columns into AH and the mode into AL, so one call checks both halves of
  // AX.
  r.ax = 0x0F00;
  m.Interrupt(0x10, r);
  EXPECT_EQ(r.Al(), 7);
  EXPECT_EQ(r.Ah(), 80);
}

// The last row is a single BIOS byte and a cursor word gives its row 8 bits, which is why 300 rows
// become 255; too few become 25.
TEST(Machine, RowsAreClampedToWhatTheBiosCanHold) {
  HeadlessFrontEnd front;
  EXPECT_EQ(Machine(front, {.rows = 10}).ScreenRows(), 25);
  EXPECT_EQ(Machine(front, {.rows = 300}).ScreenRows(), 255);
}

TEST(Machine, KeyboardRingHoldsFifteenKeysInOrder) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  for (uint16_t k = 1; k <= 15; ++k)
    EXPECT_TRUE(m.PushKey(k));
  // A full ring refuses the key and keeps what it holds. HeadlessFrontEnd::DeliverPendingKeys
  // relies on this false to hold the key back for a later try.
  EXPECT_FALSE(m.PushKey(16));
  EXPECT_EQ(m.KeysWaiting(), 15);
  for (uint16_t k = 1; k <= 15; ++k) {
    // Fresh registers for each read, because the answer overwrites AX, which also carries the
    // function number.
    Registers r;
    r.ax = 0x0000;
    m.Interrupt(0x16, r);
    EXPECT_EQ(r.ax, k);
  }
  EXPECT_EQ(m.KeysWaiting(), 0);
}

TEST(Machine, KeyCheckDoesNotRemoveTheKey) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  m.PushKey(KeyWordForChar('a'));
  Registers r;
  r.ax = 0x0100;
  m.Interrupt(0x16, r);
  // A clear zero flag means a key is waiting. It is also the flag's initial value, so the AX check
  // below is what shows that the service answered.
  EXPECT_FALSE(r.zeroFlag);
  EXPECT_EQ(r.ax, KeyWordForChar('a'));
  EXPECT_EQ(m.KeysWaiting(), 1);
}

TEST(Machine, RepeatedEmptyKeyChecksWaitButASingleOneDoesNot) {
  HeadlessFrontEnd front;
  // Two events, because a wait uses up one Idle at most: the second check must leave the clock at
  // 100, not 200.
  front.Idle(100).Idle(100);
  Machine m(front, {});
  Registers r;
  r.ax = 0x0100;
  m.Interrupt(0x16, r);
  EXPECT_TRUE(r.zeroFlag);
  EXPECT_EQ(front.NowMs(), 0u);
  r.ax = 0x0100;
  m.Interrupt(0x16, r);
  EXPECT_TRUE(r.zeroFlag);
  EXPECT_EQ(front.NowMs(), 100u);
}

// A program that polls the keyboard: key checks with something done between them. While only
// polling, it waits without a time limit; while it watches the clock, until the tick count
// changes; while it does anything else, not at all.
TEST(Machine, AKeyCheckLoopWaitsOnlyForWhatCanChangeItsAnswer) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> between;
    int exitCode;  // kExitScriptExhausted: it waited for a key that never came
    // The nonzero timeouts passed to PumpInput, in order; -1 is a wait without limit. Polls with
    // timeout 0 are not recorded.
    std::vector<int> waits;
    // The fake clock at the end: 1000 when a wait used up the Idle, 20 after four delays of 5 ms,
    // 0 when neither happened.
    uint64_t nowMs;
  } cases[] = {
      {"nothing", [](Machine&) {}, kExitScriptExhausted, {-1, -1}, 1000},
      {"the DOS idle call",
       [](Machine& m) {
         // INT 28h says that the program is idle, so it must not count as work: the results
         // expected are those of the bare loop.
         Registers r;
         m.Interrupt(0x28, r);
       },
       kExitScriptExhausted,
       {-1, -1},
       1000},
      {"a video service",
       [](Machine& m) {
         // Reading the cursor changes nothing on the screen, yet it counts as something done
         // between the checks and prevents the wait.
         Registers r;
         r.ax = 0x0300;
         m.Interrupt(0x10, r);
       },
       0,
       {},
       0},
      {"a DOS service", [](Machine& m) { m.Dos().CurrentDrive(); }, 0, {}, 0},
      {"a write into video memory",
       [](Machine& m) { ++m.VideoSegment(kColourTextSegment)[0]; },
       0,
       {},
       0},
      {"a port read", [](Machine& m) { m.In(0x3DA); }, 0, {}, 0},
      {"a delay", [](Machine& m) { m.Delay(5); }, 0, {}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessFrontEnd front;
    // In the bare loop the first check only polls, the second waits and consumes this Idle, and
    // the third finds the script empty and halts the program. That gives two waits of -1 and a
    // clock of 1000; the fourth check is never reached.
    front.Idle(1000);
    Machine m(front, {});
    const int exitCode = m.Run([&] {
      for (int check = 0; check < 4; ++check) {
        Registers r;
        r.ax = 0x0100;
        m.Interrupt(0x16, r);
        c.between(m);
      }
    });
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(front.Waits(), c.waits);
    EXPECT_EQ(front.NowMs(), c.nowMs);
  }
}

TEST(Machine, AKeyCheckLoopThatWatchesTheTickCountWakesAtEachTickAndNoSooner) {
  HeadlessFrontEnd front;
  // Longer than the five ticks need (275 ms), so the script cannot run out before the loop
  // returns.
  front.Idle(1000);
  Machine m(front, {});
  // The 32-bit count lies in two words, low word first. The shift binds tighter than the |, so
  // only the second word moves up.
  const auto ticks = [&m] {
    return uint32_t{m.PeekWord(kBiosDataSegment, bda::kTicks)} |
           uint32_t{m.PeekWord(kBiosDataSegment, bda::kTicks + 2)} << 16;
  };
  const uint32_t until = ticks() + 5;
  EXPECT_EQ(m.Run([&] {
    for (;;) {
      Registers r;
      r.ax = 0x0100;
      m.Interrupt(0x16, r);
      if (ticks() >= until) return;
    }
  }),
            0);
  // Five ticks of 65536 / 1193182 seconds, the first check not waiting: five waits, each to
  // the next tick, ending on the first millisecond of the fifth.
  ASSERT_EQ(front.Waits().size(), 5u);
  for (int waitMs : front.Waits()) {
    EXPECT_GE(waitMs, 54);
    EXPECT_LE(waitMs, 56);
  }
  // Adding the divisor less one rounds up: 327680000 / 1193182 is 274.6, so the clock must read
  // 275.
  EXPECT_EQ(front.NowMs(), (uint64_t{5} * 65536 * 1000 + 1193181) / 1193182);
}

TEST(Machine, CtrlBreakStoresKeyZeroAndCallsTheBreakVector) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  int calls = 0;
  m.SetVector(0x1B, [&](Registers&) { ++calls; });
  m.CtrlBreak();
  EXPECT_EQ(calls, 1);
  Registers r;
  r.ax = 0x0000;
  // Pushed after the break, so reading kCtrlBreak first proves that the break left its own word in
  // the ring, ahead of this key.
  m.PushKey(KeyWordForChar('a'));
  m.Interrupt(0x16, r);
  EXPECT_EQ(r.ax, kCtrlBreak);
}

TEST(Machine, CursorServicesKeepTheBiosWordsAndCrtcRegisters) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  Registers r;
  r.ax = 0x0200;
  r.dx = 0x0409;  // row 4, column 9
  m.Interrupt(0x10, r);
  EXPECT_EQ(m.BiosWord(bda::kCursorPosition), 0x0409);
  // The CRTC counts the cursor in cells, high byte in 0Eh: 4 * 80 + 9 = 329, held as 1 and 73.
  EXPECT_EQ(m.CrtcRegister(0x0E) * 256 + m.CrtcRegister(0x0F), 4 * 80 + 9);
  r.ax = 0x0100;
  r.cx = 0x2000;
  m.Interrupt(0x10, r);
  EXPECT_EQ(m.BiosWord(bda::kCursorShape), 0x2000);
  r.ax = 0x0300;
  r.bx = 0;
  m.Interrupt(0x10, r);
  EXPECT_EQ(r.dx, 0x0409);
  EXPECT_EQ(r.cx, 0x2000);
}

TEST(Machine, ScrollUpMovesRowsAndBlanksTheBottomInTheAttribute) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  auto vram = m.VideoSegment(kColourTextSegment);
  // Marks column 0 of each row, 'A' for row 0 to 'Y' for row 24; a row is 80 cells of two bytes.
  for (int row = 0; row < 25; ++row)
    vram[row * 160] = static_cast<uint8_t>('A' + row);
  Registers r;
  r.ax = 0x0602;  // two rows
  r.bx = 0x1E00;
  r.cx = 0x0000;
  // The window's last corner, row 18h = 24 and column 4Fh = 79: the whole screen. After two rows
  // up, row 0 holds old row 2 ('C'), row 22 old row 24 ('Y'), and rows 23 and 24 are blank.
  r.dx = 0x184F;
  m.Interrupt(0x10, r);
  EXPECT_EQ(vram[0], 'C');
  EXPECT_EQ(vram[22 * 160], 'Y');
  EXPECT_EQ(vram[23 * 160], ' ');
  EXPECT_EQ(vram[24 * 160 + 1], 0x1E);
  r.ax = 0x0600;  // 0 clears
  m.Interrupt(0x10, r);
  EXPECT_EQ(vram[0], ' ');
  EXPECT_EQ(vram[1], 0x1E);
}

TEST(Machine, PaletteServiceTurnsBlinkingOffAndOnAndLeavesOtherCallsAlone) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  EXPECT_TRUE(m.BlinkEnabled());
  EXPECT_EQ(m.BiosByte(bda::kModeControl), 0x29);
  // The cases share one machine and run in order, each starting from the state the one before
  // left. The two that change nothing therefore run with blinking off. 29h and 09h differ only in
  // bit 5.
  struct Case {
    uint16_t ax;
    uint8_t bl;
    bool blink;  // after the call
    uint8_t modeControl;
  } cases[] = {
      {0x1003, 0, false, 0x09},  // bright backgrounds
      {0x1003, 2, false, 0x09},  // not a value of the service: nothing changes
      {0x1000, 1, false, 0x09},  // another palette service: nothing changes
      {0x1003, 1, true, 0x29},   // blinking again
      {0x1003, 1, true, 0x29},
  };
  for (const Case& c : cases) {
    Registers r;
    r.ax = c.ax;
    r.SetBl(c.bl);
    m.Interrupt(0x10, r);
    EXPECT_EQ(m.BlinkEnabled(), c.blink) << std::hex << c.ax << " " << int(c.bl);
    EXPECT_EQ(m.BiosByte(bda::kModeControl), c.modeControl) << std::hex << c.ax;
    EXPECT_EQ(CaptureFrame(m).blink, c.blink);
  }
}

TEST(Machine, SpeakerRingsTheBellWhenItTurnsOnFromSilence) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  // Bits 0 and 1 of port 61h together turn the speaker on; the value is read first so that the
  // other bits stay as they are.
  m.Out(0x61, m.In(0x61) | 0x03);
  m.Out(0x61, m.In(0x61) | 0x03);  // already sounding
  EXPECT_EQ(front.BellCount(), 1);
  m.Out(0x61, m.In(0x61) & 0xFC);
  m.Out(0x61, m.In(0x61) | 0x03);
  EXPECT_EQ(front.BellCount(), 2);
}

TEST(Machine, ExitHandlersRunInReverseOrderAndTheCodeComesBack) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  // Declared outside the program's body so that it is still there when the handlers run and after
  // Run returns.
  std::string order;
  int code = m.Run([&] {
    m.AddExitHandler([&] { order += 'a'; });
    m.AddExitHandler([&] { order += 'b'; });
    m.Halt(255);
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(order, "ba");
}

TEST(Machine, HeapFailureWithoutAnAnswerIsRuntimeError203) {
  HeadlessFrontEnd front;
  Machine m(front, {.heapBudgetBytes = 64});
  // No failure function is set, so a request above the 64-byte budget ends the program, and Run
  // returns the error number as its exit code.
  int code = m.Run([&] { m.Heap().Allocate(100); });
  EXPECT_EQ(code, 203);
  EXPECT_EQ(m.RuntimeErrorText(), "Runtime error 203 at 0000:0000");
}

TEST(Machine, HeapAnswersNullWhenTheFailureAnswerSaysSo) {
  HeadlessFrontEnd front;
  Machine m(front, {.heapBudgetBytes = 4096});
  m.Heap().SetFailureFunction([](uint32_t) { return RuntimeHeap::FailureAnswer::kReturnNull; });
  EXPECT_EQ(m.Heap().LargestFreeBlock(), 4096u);
  void* a = m.Heap().Allocate(4000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(m.Heap().LargestFreeBlock(), 96u);
  // One byte more than the 96 left of 4096 after 4000 were taken. The request fails with null and
  // the program goes on.
  EXPECT_EQ(m.Heap().Allocate(97), nullptr);
  m.Heap().Free(a, 4000);
  EXPECT_EQ(m.Heap().LargestFreeBlock(), 4096u);
}

TEST(Machine, ScriptThatRunsOutEndsAWaitingProgram) {
  HeadlessFrontEnd front;
  Machine m(front, {});
  int code = m.Run([&] {
    Registers r;
    // AH=00h waits for a key. With an empty script PumpInput halts the machine, so the test ends
    // with an exit code instead of hanging.
    r.ax = 0x0000;
    m.Interrupt(0x16, r);
  });
  EXPECT_EQ(code, kExitScriptExhausted);
}

}  // namespace
}  // namespace platform
