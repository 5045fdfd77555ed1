// SPDX-License-Identifier: MIT
// Delay and tone: the timer divisor, the bell from silence, and delays on the clock.
#include <gtest/gtest.h>

#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using testing_support::HeadlessScreen;

TEST(Tone, StartToneProgramsTheDivisorAndRingsOnceFromSilence) {
  HeadlessScreen h;
  h.Started();
  h.screen.StartTone(700);
  EXPECT_EQ(h.machine.TimerDivisor(), 0x06A8);
  EXPECT_EQ(h.machine.In(0x61) & 0x03, 0x03);
  EXPECT_EQ(h.front.BellCount(), 1);
  h.screen.StartTone(1000);  // already sounding: only the divisor changes
  EXPECT_EQ(h.machine.TimerDivisor(), 1193);
  EXPECT_EQ(h.front.BellCount(), 1);
  h.screen.StopTone();
  EXPECT_EQ(h.machine.In(0x61) & 0x03, 0);
  h.screen.StartTone(18);  // too low for the timer: nothing
  EXPECT_EQ(h.machine.In(0x61) & 0x03, 0);
  EXPECT_EQ(h.front.BellCount(), 1);
}

TEST(Delay, WaitsOnTheClockAfterShowingTheScreen) {
  HeadlessScreen h;
  h.Started();
  int presentsBefore = h.front.PresentCount();
  h.screen.WaitMilliseconds(0);
  EXPECT_EQ(h.front.NowMs(), 0u);
  EXPECT_EQ(h.front.PresentCount(), presentsBefore);
  h.screen.WaitMilliseconds(100);
  EXPECT_EQ(h.front.NowMs(), 100u);
  EXPECT_GT(h.front.PresentCount(), presentsBefore);
}

}  // namespace
}  // namespace screen
