// SPDX-License-Identifier: MIT
// The mouse layer with and without a driver: resets at start and at exit, ranges in pixels,
// positions relative to the range, and no driver call when there is nothing to do.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include "platform/pc/headless_mouse.h"
#include "tests/support/screen_fixture.h"

namespace input {
namespace {

using platform::HeadlessMouse;
using testing_support::HeadlessScreen;

TEST(Mouse, WithoutADriverNothingIsCalledAtStartDuringTheRunOrAtExit) {
  HeadlessScreen h;
  Mouse mouse(h.screen);
  h.machine.EnableCallLog(true);
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    mouse.StartMouseLayer();
    mouse.SetMouseRange(1, 1, 80, 25);
    mouse.MoveMouseTo(3, 3);
    uint8_t c = 0, r = 0, b = 0;
    mouse.ReadMousePosition(c, r, b);
    bool shown = true;
    mouse.HidePointerRemembering(shown);
    EXPECT_FALSE(shown);
    mouse.RestorePointer(true);
  });
  EXPECT_FALSE(mouse.MouseDriverPresent);
  for (const auto& call : h.machine.CallLog())
    EXPECT_NE(call.interrupt, 0x33);
}

TEST(Mouse, ADriverIsResetAtStartGivenTheWholeScreenAndResetAgainAtExit) {
  HeadlessScreen h({.rows = 50});
  HeadlessMouse driver;
  driver.Install(h.machine, 3);
  Mouse mouse(h.screen);
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    mouse.StartMouseLayer();
    EXPECT_TRUE(mouse.MouseDriverPresent);
    EXPECT_EQ(mouse.ButtonCount, 3);
    EXPECT_EQ(driver.Resets(), 1);
  });
  EXPECT_EQ(driver.Resets(), 2);
  EXPECT_EQ(driver.minX, 0);
  EXPECT_EQ(driver.maxX, 632);
  EXPECT_EQ(driver.maxY, 49 * 8);
  for (const auto& call : driver.Calls())
    EXPECT_NE(call.function, 1);  // never shown
}

TEST(Mouse, RangesOnANarrowScreenUseSixteenPixelColumnsAndBadOnesAreRefused) {
  HeadlessScreen h;
  HeadlessMouse driver;
  driver.Install(h.machine);
  h.Started();
  h.screen.state.ScreenColumns = 40;
  Mouse mouse(h.screen);
  mouse.InitMouse();
  mouse.SetMouseRange(1, 1, 40, 25);
  EXPECT_EQ(driver.maxX, 624);
  size_t calls = driver.Calls().size();
  struct Case {
    uint8_t l, t, r, b;
  } refused[] = {{1, 1, 41, 25}, {5, 1, 4, 25}, {0, 1, 40, 25}, {1, 0, 40, 25}, {1, 1, 40, 26}};
  for (const auto& c : refused)
    mouse.SetMouseRange(c.l, c.t, c.r, c.b);
  EXPECT_EQ(driver.Calls().size(), calls);
  EXPECT_EQ(mouse.MouseRange.right, 40);
}

// Regression: a position read back after a move lands on the same cell, so that a window
// giving the pointer back where it was does not move it one cell up and left each time.
TEST(Mouse, APositionReadBackIsTheCellItWasMovedTo) {
  HeadlessScreen h;
  HeadlessMouse driver;
  driver.Install(h.machine);
  h.Started();
  Mouse mouse(h.screen);
  mouse.InitMouse();
  mouse.SetMouseRange(20, 5, 60, 20);
  for (uint8_t column : {1, 2, 17, 41}) {
    for (uint8_t row : {1, 2, 16}) {
      mouse.MoveMouseTo(column, row);
      uint8_t c = 0, r = 0, b = 0;
      mouse.ReadMousePosition(c, r, b);
      EXPECT_EQ(c, column);
      EXPECT_EQ(r, row);
    }
  }
  size_t calls = driver.Calls().size();
  mouse.MoveMouseTo(42, 1);  // beyond the range
  EXPECT_EQ(driver.Calls().size(), calls);
}

TEST(Mouse, HidingAHiddenPointerCallsNothing) {
  HeadlessScreen h;
  HeadlessMouse driver;
  driver.Install(h.machine);
  h.Started();
  Mouse mouse(h.screen);
  mouse.InitMouse();
  size_t calls = driver.Calls().size();
  bool shown = true;
  mouse.HidePointerRemembering(shown);
  mouse.RestorePointer(shown);
  EXPECT_FALSE(shown);
  EXPECT_EQ(driver.Calls().size(), calls);
  mouse.RestorePointer(true);
  mouse.HidePointerRemembering(shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(driver.Calls().size(), calls + 2);  // show, hide
}

}  // namespace
}  // namespace input
