// SPDX-License-Identifier: MIT
// Building windows: rectangles, outer rectangles and saved-cell buffers, the failures and
// what they give back, limits, attributes picked at each write, and the cursor.
#include "window/window.h"

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace window {
namespace {

using testing_support::TestAttributes;
using testing_support::WindowScreen;

// One construction attempt: the screen's height, the interior asked for, the options, and the
// outcome expected. The outer rectangle is compared only when the window is built, so the rows
// that expect 8100 leave it at zeros.
struct BuildCase {
  const char* name;
  uint16_t rows;
  uint8_t x1, y1, x2, y2;
  WindowOptions options;
  uint16_t status;  // ConstructStatus; 0 when built
  uint8_t outerX1, outerY1, outerX2, outerY2;
};

// Without a border the outer rectangle equals the interior; WinBordered pushes each side out by
// one cell, so 20,5 to 50,20 gives 19,4 to 51,21. On 80 by 25 the largest bordered interior is
// therefore 2,2 to 79,24, and a bordered 1,1 to 80,25 must fail because its border would need
// column 0 and row 0.
const BuildCase kBuildCases[] = {
    {"bordered in the middle", 25, 20, 5, 50, 20, WinBordered, 0, 19, 4, 51, 21},
    {"bordered at the screen's edges", 25, 2, 2, 79, 24, WinBordered, 0, 1, 1, 80, 25},
    {"whole screen without a border", 25, 1, 1, 80, 25, 0, 0, 1, 1, 80, 25},
    {"whole 50-row screen without a border", 50, 1, 1, 80, 50, DefaultWindowOptions, 0, 1, 1, 80,
     50},
    {"bordered bottom edge of 50 rows", 50, 30, 40, 40, 49, WinBordered, 0, 29, 39, 41, 50},
    {"one cell", 25, 80, 25, 80, 25, 0, 0, 80, 25, 80, 25},
    {"border off the screen", 25, 1, 1, 80, 25, WinBordered, 8100, 0, 0, 0, 0},
    {"border off the bottom of 50 rows", 50, 2, 2, 79, 50, WinBordered, 8100, 0, 0, 0, 0},
    {"column 0", 25, 0, 5, 50, 20, 0, 8100, 0, 0, 0, 0},
    {"inverted columns", 25, 51, 5, 50, 20, 0, 8100, 0, 0, 0, 0},
    {"inverted rows", 25, 20, 21, 50, 20, 0, 8100, 0, 0, 0, 0},
    {"right of the screen", 25, 20, 5, 81, 20, 0, 8100, 0, 0, 0, 0},
    {"below the screen", 25, 20, 5, 50, 26, 0, 8100, 0, 0, 0, 0},
    {"keep contents, save when shown", 25, 20, 5, 50, 20,
     WinBordered | WinKeepContents | WinSaveBeneathWhenShown, 0, 19, 4, 51, 21},
};

TEST(TextWindowBuild, RectanglesLimitsAndFailuresAsTheCasesSay) {
  for (const BuildCase& c : kBuildCases) {
    WindowScreen w({.rows = c.rows});
    // Measured after the fixture is built and before the window is, so the difference at the end
    // of the pass is the window's own memory.
    const uint32_t usedBefore = w.h.machine.Heap().UsedBytes();
    const size_t blocksBefore = w.h.machine.Heap().LiveBlocks();
    LayeredWindow win(w.S());
    const bool built = win.Init(w.layer, c.x1, c.y1, c.x2, c.y2, TestAttributes(), c.options);
    EXPECT_EQ(built, c.status == 0) << c.name;
    EXPECT_EQ(w.S().ConstructStatus, c.status) << c.name;
    if (built) {
      EXPECT_EQ(win.frame.outerX1, c.outerX1) << c.name;
      EXPECT_EQ(win.frame.outerY1, c.outerY1) << c.name;
      EXPECT_EQ(win.frame.outerX2, c.outerX2) << c.name;
      EXPECT_EQ(win.frame.outerY2, c.outerY2) << c.name;
      EXPECT_EQ(win.minWidth, 1);
      EXPECT_EQ(win.maxWidth, 80);
      EXPECT_EQ(win.maxHeight, c.rows);
      EXPECT_EQ(win.maxX, 80);
      EXPECT_EQ(win.maxY, c.rows);
      // Both members of the text attribute pair are kept side by side; which one is used is
      // decided when cells are written.
      EXPECT_EQ(win.textAttr, 0x1E);
      EXPECT_EQ(win.textAttrMono, 0x70);
      // The cursor is stored in screen coordinates and starts on the interior's top-left cell.
      EXPECT_EQ(win.cursorX, c.x1);
      EXPECT_EQ(win.cursorY, c.y1);
      EXPECT_FALSE(win.IsShown());
      EXPECT_FALSE(win.HasFocus());
      // The inclusive corners need the + 1: for 19,4 to 51,21 this is 33 * 18 = 594 cells, and at
      // two bytes a cell the buffer holds 1188 bytes.
      const uint32_t outerCells = uint32_t(c.outerX2 - c.outerX1 + 1) * (c.outerY2 - c.outerY1 + 1);
      // The cells beneath get their buffer at construction unless WinSaveBeneathWhenShown is set,
      // in which case a built but hidden window has none.
      if ((c.options & WinSaveBeneathWhenShown) == 0) {
        EXPECT_NE(win.beneath.buffer, nullptr) << c.name;
        EXPECT_EQ(win.beneath.RectBytes(), outerCells * 2) << c.name;
      } else {
        EXPECT_EQ(win.beneath.buffer, nullptr) << c.name;
      }
      EXPECT_EQ(win.contents.buffer != nullptr, (c.options & WinKeepContents) != 0) << c.name;
      // The rectangle of the kept contents is the interior, not the outer rectangle, and it is set
      // even when no buffer was taken for it.
      EXPECT_EQ(win.contents.rectX1, c.x1);
      EXPECT_EQ(win.contents.rectY2, c.y2);
      win.Destroy(false);
    }
    // Reached by built and failed cases alike. A failed window is not destroyed here, so Init
    // itself must have returned whatever it took.
    EXPECT_EQ(w.h.machine.Heap().UsedBytes(), usedBefore) << c.name;
    EXPECT_EQ(w.h.machine.Heap().LiveBlocks(), blocksBefore) << c.name;
  }
}

TEST(TextWindowBuild, AnInvertedRectangleFailsAlreadyAtTheRectangleLevel) {
  WindowScreen w;
  WindowRect rect(w.S());
  // 10 > 9 is refused without looking at the screen's size, and the same object can then be
  // initialised again with a valid rectangle.
  EXPECT_FALSE(rect.Init(10, 5, 9, 5));
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  ASSERT_TRUE(rect.Init(9, 5, 10, 5));
  EXPECT_EQ(rect.InteriorWidth(), 2);
  EXPECT_EQ(rect.InteriorHeight(), 1);
  // The zoom members are unsigned, so a sum of 0 proves that each of them is 0.
  EXPECT_EQ(rect.zoomX1 + rect.zoomX2 + rect.zoomY1 + rect.zoomY2, 0);
}

TEST(TextWindowBuild, TooLittleMemoryFailsWithEightAndGivesEverythingBack) {
  // Sweep the heap budget across every size the construction needs: each attempt either
  // builds the window or fails with 8, and a failure leaves no block behind.
  for (WindowOptions options : {WindowOptions{WinBordered}, WinBordered | WinKeepContents,
                                WinKeepContents | WinSaveBeneathWhenShown}) {
    int failures = 0;
    bool builtOnce = false;
    // The sweep stops at the first budget that suffices. The largest need is the bordered window
    // with kept contents: 1188 bytes beneath plus 31 * 16 * 2 = 992 for the interior, 2180 in all
    // before any overhead, well under 4000.
    for (uint32_t budget = 0; budget <= 4000 && !builtOnce; budget += 8) {
      WindowScreen w;
      platform::RuntimeHeap& heap = w.h.machine.Heap();
      // The budget is set on top of what the fixture already uses, so a budget of 0 leaves nothing
      // for the window.
      heap.SetBudget(heap.UsedBytes() + budget);
      const uint32_t used = heap.UsedBytes();
      const size_t blocks = heap.LiveBlocks();
      // The most derived class is used so that a failure in the text level has to travel up
      // through the Init of each level.
      KeyedWindow win(w.S());
      if (win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), options, nullptr, 2)) {
        builtOnce = true;
        win.Destroy(false);
      } else {
        ++failures;
        EXPECT_EQ(w.S().ConstructStatus, 8) << budget;
        // With two buffers wanted, one may be had before the other fails; neither pointer may
        // survive.
        EXPECT_EQ(win.contents.buffer, nullptr);
        EXPECT_EQ(win.beneath.buffer, nullptr);
      }
      EXPECT_EQ(heap.UsedBytes(), used) << budget;
      EXPECT_EQ(heap.LiveBlocks(), blocks) << budget;
    }
    EXPECT_TRUE(builtOnce) << options;
    // Without a failure the sweep would have proved nothing about giving memory back.
    EXPECT_GT(failures, 0) << options;
  }
}

TEST(TextWindowBuild, StateBitsGivenByTheCreatorAreNotTaken) {
  WindowScreen w;
  TextWindow win(w.S());
  // Shown and zoomed are states the window sets itself, so Init strips them; the other bits must
  // come through unchanged.
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinShown | WinZoomed | 0x506));
  EXPECT_EQ(win.options, 0x506u);
  EXPECT_FALSE(win.IsShown());
  win.Destroy(false);
}

TEST(TextWindowCursor, MoveCursorIsWindowRelativeAndReachesTheScreenOnlyWhenCurrent) {
  WindowScreen w;
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered));
  // Parks the hardware cursor away from the window, so that an unwanted move would show.
  w.S().MoveCursorTo(1, 1);
  win.MoveCursor(1, 1);
  EXPECT_EQ(win.cursorX, 20);
  EXPECT_EQ(win.cursorY, 5);
  EXPECT_EQ(w.S().CursorColumn(), 1);  // not current: the screen's cursor stays
  win.MoveCursor(3, 4);
  uint16_t column = 0, row = 0;
  win.CursorPosition(column, row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 4);
  // Show makes the window current and puts its stored cursor on the screen: column 20 + 3 - 1 =
  // 22, row 5 + 4 - 1 = 8.
  win.Show();
  EXPECT_EQ(w.S().CursorColumn(), 22);
  EXPECT_EQ(w.S().CursorRow(), 8);
  w.S().MoveCursorTo(30, 10);  // the text device moved it: the window reads the hardware
  win.CursorPosition(column, row);
  // 30 - 20 + 1 = 11 and 10 - 5 + 1 = 6, although the window's last own position was (3, 4).
  EXPECT_EQ(column, 11);
  EXPECT_EQ(row, 6);
  win.ChooseWindowCursor(screen::FullCursor);
  EXPECT_EQ(w.S().CurrentCursorType(), screen::FullCursor);
  win.ChooseWindowCursor(7);
  EXPECT_EQ(w.S().CurrentCursorType(), screen::NoCursor);
  win.Destroy(false);
}

TEST(TextWindowAttributes, ThePairMemberIsPickedAtEachWrite) {
  WindowScreen w;
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | WinClearOnShow));
  win.Show();
  // AttrAt takes the row first: (5, 20) is the interior's top-left cell and (4, 19) the border's
  // corner.
  EXPECT_EQ(w.AttrAt(5, 20), 0x1E);
  EXPECT_EQ(w.AttrAt(4, 19), 0x1F);
  w.S().settings.ColorOverride = 2;  // monochrome from now on, the window unchanged
  win.ClearInterior();
  EXPECT_EQ(w.AttrAt(5, 20), 0x70);
  win.frame.Draw();
  EXPECT_EQ(w.AttrAt(4, 19), 0x0F);
  win.SetTextAttributes(0x4F, 0xFF);
  EXPECT_EQ(win.textAttrMono, 0x70);  // the monochrome equivalent of 0x4F
  win.Destroy(false);
}

TEST(TextWindowLimits, PositionLimitsReachBothFramesAndSizeBoundsTheWindow) {
  WindowScreen w;
  TextWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered));
  win.SetPositionLimits(1, 1, 80, 24);
  EXPECT_EQ(win.maxY, 24);
  EXPECT_EQ(win.frame.frameMaxY, 24);
  EXPECT_EQ(win.altFrame.frameMaxY, 24);
  // The interior is 16 rows high, more than the new greatest height of 10; the bounds are recorded
  // all the same.
  win.SetSizeBounds(2, 3, 40, 10);
  EXPECT_EQ(win.minWidth, 2);
  EXPECT_EQ(win.minHeight, 3);
  EXPECT_EQ(win.maxWidth, 40);
  EXPECT_EQ(win.maxHeight, 10);
  EXPECT_EQ(win.ActiveFrame(), &win.frame);  // not current, no alternate frame option
  win.Destroy(false);
}

TEST(TextWindowMouse, HitTestClassifiesInteriorBorderCornersAndOutside) {
  WindowScreen w;
  TextWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered));
  struct Hit {
    uint8_t column, row, region;
  };
  // The outer rectangle is 19,4 to 51,21. Corners run top-left 0, bottom-left 1, top-right 2,
  // bottom-right 3, then top 4, bottom 5, left 6 and right 7. Region 9 has no case, since a border
  // one cell wide leaves no cell between itself and the interior.
  for (Hit hit :
       {Hit{30, 10, 8}, Hit{19, 4, 0}, Hit{19, 21, 1}, Hit{51, 4, 2}, Hit{51, 21, 3}, Hit{30, 4, 4},
        Hit{30, 21, 5}, Hit{19, 10, 6}, Hit{51, 10, 7}, Hit{60, 10, 10}, Hit{1, 1, 10}}) {
    EXPECT_EQ(win.MouseHitTest(hit.column, hit.row), hit.region)
        << int(hit.column) << "," << int(hit.row);
    // mouseRegion starts at 10, so the outside cells come last, after other codes have replaced
    // that value.
    EXPECT_EQ(win.mouseRegion, hit.region);
  }
  win.Destroy(false);
}

}  // namespace
}  // namespace window
