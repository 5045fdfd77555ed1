// SPDX-License-Identifier: MIT
// Resizing, moving and scrolling windows: limits, the frames and saved cells that follow the
// rectangle, the redraw that reaches the display in one pass, kept contents and the cursor,
// and every shortage of memory on the way.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/window_fixture.h"
#include "window/window.h"

namespace window {
namespace {

using testing_support::DifferingCells;
using testing_support::ScreenSnapshot;
using testing_support::TestAttributes;
using testing_support::WindowScreen;

constexpr WindowOptions kChooserOptions = 0x0000050F;

TEST(ResizeBy, ShrinkingTheChoosersWindowPutsBackTheRowsItLeaves) {
  WindowScreen w;
  w.Pattern();
  KeyedWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), kChooserOptions, nullptr, 3));
  win.SetPositionLimits(1, 1, 80, 24);
  win.frame.AttachHeader("0123456789", HeaderTopCentred);
  const ScreenSnapshot before = w.Snapshot();
  win.Show();
  win.ResizeBy(0, 6);  // the border would reach row 27, past row 24: ignored
  EXPECT_EQ(win.y2, 20);
  EXPECT_EQ(win.TextWindow::FirstPendingError(), 0);
  EXPECT_EQ(w.h.front.BellCount(), 0);
  win.ResizeBy(0, -6);
  EXPECT_EQ(win.x1, 20);
  EXPECT_EQ(win.y1, 5);
  EXPECT_EQ(win.x2, 50);
  EXPECT_EQ(win.y2, 14);
  EXPECT_EQ(win.frame.outerY2, 15);
  EXPECT_EQ(win.beneath.rectY2, 15);
  EXPECT_EQ(w.h.Text(4, 30, 10), "0123456789");  // the centred header keeps its column
  EXPECT_EQ(w.CharAt(15, 19), 0xD4);
  EXPECT_EQ(w.CharAt(14, 51), 0xB3);
  for (int row = 16; row <= 21; ++row) {
    for (int column = 19; column <= 51; ++column) {
      const size_t at = ((row - 1) * 80 + column - 1) * 2;
      ASSERT_EQ(w.CharAt(row, column), before.cells[at]) << row << "," << column;
      ASSERT_EQ(w.AttrAt(row, column), before.cells[at + 1]) << row << "," << column;
    }
  }
  EXPECT_EQ(w.layer.CurrentWindow, &win);
  EXPECT_EQ(win.windowNumber, 1);
  EXPECT_TRUE(w.layer.WritingToDisplay());
  EXPECT_EQ(w.S().state.WindowBottom, 13);  // the screen layer's window follows
  win.ResizeBy(0, 0);
  EXPECT_EQ(win.y2, 14);
  win.Hide();
  EXPECT_EQ(w.Snapshot().WithHeapOf(before), before) << DifferingCells(w.Snapshot(), before);
  win.Destroy(false);
}

TEST(ResizeBy, WithoutResizableOrWhileZoomedReportsAndChangesNothing) {
  WindowScreen w;
  KeyedWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered, nullptr, 2));
  win.Show();
  const ScreenSnapshot shown = w.Snapshot();
  win.ResizeBy(2, 2);
  EXPECT_EQ(win.x2, 50);
  EXPECT_EQ(win.TextWindow::TakeLastError(), 18107);
  EXPECT_EQ(win.lastError, 0);  // class 1: sounded and dropped
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(w.Snapshot().cells, shown.cells);
  win.options |= WinResizable | WinZoomed;
  win.ResizeBy(2, 2);
  EXPECT_EQ(win.TextWindow::TakeLastError(), 28105);
  win.MoveBy(1, 1);
  EXPECT_EQ(win.TextWindow::TakeLastError(), 28105);
  win.options |= WinIsChild;
  win.SetRect(20, 5, 40, 10);
  EXPECT_EQ(win.TextWindow::TakeLastError(), 18109);
  win.options &= ~(WinZoomed | WinIsChild);
  win.Destroy(false);
}

// Records, at each redraw of its contents, whether the displayed page still shows the picture
// from before the change.
class WatchedWindow : public LayeredWindow {
 public:
  using LayeredWindow::LayeredWindow;
  void DrawContents() override {
    ++draws;
    auto page = TheScreen().Machine().VideoSegment(TheScreen().Machine().DisplayedSegment());
    displayUntouched = std::equal(expected.begin(), expected.end(), page.begin());
    offscreen = !Layer().WritingToDisplay();
  }
  std::vector<uint8_t> expected;
  int draws = 0;
  bool displayUntouched = false;
  bool offscreen = false;
};

TEST(ResizeBy, TheNewPictureIsDrawnOffTheScreenAndReachesItInOnePass) {
  WindowScreen w;
  w.Pattern();
  WatchedWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), kChooserOptions));
  win.Show();
  win.expected = w.Snapshot().cells;
  const uint16_t shape = w.h.machine.BiosWord(platform::bda::kCursorShape);
  win.ResizeBy(8, -3);
  EXPECT_EQ(win.draws, 2);
  EXPECT_TRUE(win.displayUntouched);  // the old picture stays until the one copy
  EXPECT_TRUE(win.offscreen);
  EXPECT_EQ(w.CharAt(18, 59), 0xBE);  // and then the new one is there
  EXPECT_EQ(w.h.machine.BiosWord(platform::bda::kCursorShape), shape);
  EXPECT_EQ(w.h.machine.Heap().LiveBlocks(), 3u);  // the copy is gone: stack, beneath, contents
  win.Destroy(false);
}

TEST(ResizeBy, KeptContentsStayTopLeftAndNewCellsGetTheFillCharacter) {
  WindowScreen w;
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 29, 8, TestAttributes(), kChooserOptions));
  win.Show();
  w.S().WriteAt("ABCDEFGHIJ", 5, 20, 0x1E);
  w.S().WriteAt("abcdefghij", 8, 20, 0x1E);
  win.MoveCursor(10, 4);  // the interior's bottom-right corner
  win.ResizeBy(4, 2);
  EXPECT_EQ(w.h.Text(5, 20, 14), "ABCDEFGHIJ    ");
  EXPECT_EQ(w.h.Text(8, 20, 14), "abcdefghij    ");
  EXPECT_EQ(w.h.Text(10, 20, 14), std::string(14, ' '));
  EXPECT_EQ(w.AttrAt(10, 33), 0x1E);
  EXPECT_EQ(w.S().CursorColumn(), 29);  // the cursor keeps its cell
  EXPECT_EQ(w.S().CursorRow(), 8);
  win.ResizeBy(-8, -3);
  EXPECT_EQ(w.h.Text(5, 20, 6), "ABCDEF");
  EXPECT_EQ(w.CharAt(5, 26), 0xB3);     // the border moved in
  EXPECT_EQ(w.S().CursorColumn(), 25);  // cut to the new bottom-right corner
  EXPECT_EQ(w.S().CursorRow(), 7);
  win.Destroy(false);
}

TEST(SetRect, AHiddenWindowChangesWithoutDrawingAndACoveredOneIsUncovered) {
  WindowScreen w;
  w.Pattern();
  LayeredWindow a(w.S()), b(w.S());
  ASSERT_TRUE(a.Init(w.layer, 5, 5, 30, 12, TestAttributes(), kChooserOptions));
  ASSERT_TRUE(b.Init(w.layer, 20, 10, 60, 20, TestAttributes(), kChooserOptions));
  const ScreenSnapshot before = w.Snapshot();
  a.SetRect(6, 6, 31, 13);
  EXPECT_EQ(a.x1, 6);
  EXPECT_EQ(a.frame.outerX1, 5);
  EXPECT_EQ(w.Snapshot(), before);
  a.Show();
  b.Show();
  a.TextWindow::SetRect(6, 6, 20, 13);  // not current: refused at this level
  EXPECT_EQ(a.TextWindow::TakeLastError(), 18102);
  a.SetRect(6, 6, 20, 13);  // the layered level takes b away for the change
  EXPECT_EQ(a.x2, 20);
  EXPECT_EQ(a.TextWindow::FirstPendingError(), 0);
  EXPECT_EQ(w.layer.CurrentWindow, &b);
  EXPECT_EQ(w.CharAt(5, 21), 0xB8);  // a's new corner, above b
  b.Hide();
  a.Hide();
  EXPECT_EQ(w.Snapshot().WithHeapOf(before), before) << DifferingCells(w.Snapshot(), before);
  a.Destroy(false);
  b.Destroy(false);
}

TEST(ZoomAndMove, ZoomTakesTheLargestRectangleAndUnzoomGivesTheOldOneBack) {
  WindowScreen w({.rows = 50});
  w.Pattern();
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), kChooserOptions));
  const ScreenSnapshot before = w.Snapshot();
  win.Show();
  win.Zoom();
  EXPECT_TRUE(win.IsZoomed());
  EXPECT_EQ(win.x1, 2);
  EXPECT_EQ(win.y2, 49);
  EXPECT_EQ(win.frame.outerX2, 80);
  EXPECT_EQ(win.zoomX1, 20);
  win.Unzoom();
  EXPECT_FALSE(win.IsZoomed());
  EXPECT_EQ(win.x1, 20);
  EXPECT_EQ(win.y2, 20);
  win.MoveBy(5, 29);
  EXPECT_EQ(win.y2, 49);
  win.MoveBy(0, 1);  // the border would leave the screen
  EXPECT_EQ(win.y2, 49);
  win.Hide();
  EXPECT_EQ(w.Snapshot().WithHeapOf(before), before) << DifferingCells(w.Snapshot(), before);
  win.Destroy(false);
}

TEST(ResizeBy, EveryShortageOfMemoryIsReportedAndTheScreenComesBack) {
  // Sweep the free heap from nothing to enough for the change: each change either succeeds
  // or reports 8; hiding and destroying the window afterwards always gives back the screen
  // and the heap.
  int failures = 0;
  int successes = 0;
  for (uint32_t spare = 0; spare <= 6000; spare += 16) {
    WindowScreen w;
    w.Pattern();
    const ScreenSnapshot before = w.Snapshot();
    platform::RuntimeHeap& heap = w.h.machine.Heap();
    KeyedWindow win(w.S());
    ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 12, TestAttributes(), kChooserOptions, nullptr, 3));
    win.frame.AttachHeader("title", HeaderTopCentred);
    win.Show();
    heap.SetBudget(heap.UsedBytes() + spare);
    win.ResizeBy(6, 5);
    const uint16_t error = win.TakeLastError();
    if (win.x2 == 56 && win.y2 == 17 && win.IsShown()) {
      ++successes;
      EXPECT_EQ(error, 0) << spare;
    } else {
      ++failures;
      EXPECT_EQ(error, 8) << spare;
      // Shown and unchanged, or (out of memory half way) hidden and no longer stacked.
      EXPECT_EQ(win.IsShown(), w.layer.OpenWindows.StackDepth() == 1) << spare;
      EXPECT_EQ(win.IsShown(), w.layer.CurrentWindow == &win) << spare;
    }
    heap.SetBudget(1 << 20);
    if (win.IsShown()) win.Hide();
    win.Destroy(false);
    ScreenSnapshot after = w.Snapshot();
    EXPECT_EQ(after, before) << spare << ": " << DifferingCells(after, before);
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

struct ScrollCase {
  int16_t count;
  const char* rows;  // the first character of each interior row afterwards
};

TEST(ScrollRows, MovesTheCellsAndClearsWhatIsVacated) {
  const ScrollCase cases[] = {
      {1, "BCDEFGHIJKLMNOP "},  {-1, " ABCDEFGHIJKLMNO"},  {3, "DEFGHIJKLMNOP   "},
      {16, "                "}, {-20, "                "}, {15, "P               "},
  };
  for (const ScrollCase& c : cases) {
    WindowScreen w;
    LayeredWindow win(w.S());
    ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), kChooserOptions));
    win.Show();
    for (int row = 0; row < 16; ++row)
      w.S().WriteAt(std::string(31, static_cast<char>('A' + row)), 5 + row, 20, 0x1E);
    win.ScrollRows(c.count);
    std::string firsts;
    for (int row = 5; row <= 20; ++row) {
      firsts.push_back(static_cast<char>(w.CharAt(row, 20)));
      EXPECT_EQ(w.CharAt(row, 50), w.CharAt(row, 20)) << c.count;  // whole rows move
    }
    EXPECT_EQ(firsts, c.rows) << c.count;
    EXPECT_EQ(w.CharAt(4, 20), 0xCD) << c.count;  // the border is left alone
    EXPECT_EQ(w.CharAt(21, 20), 0xCD) << c.count;
    EXPECT_EQ(w.AttrAt(20, 50), 0x1E) << c.count;
    win.Destroy(false);
  }
}

TEST(ScrollColumns, ShiftsEveryRowAndClearsTheVacatedColumns) {
  WindowScreen w;
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 29, 6, TestAttributes(), kChooserOptions));
  win.Show();
  w.S().WriteAt("0123456789", 5, 20, 0x1E);
  w.S().WriteAt("abcdefghij", 6, 20, 0x1E);
  win.ScrollColumns(3);
  EXPECT_EQ(w.h.Text(5, 20, 10), "3456789   ");
  EXPECT_EQ(w.h.Text(6, 20, 10), "defghij   ");
  win.ScrollColumns(-2);
  EXPECT_EQ(w.h.Text(5, 20, 10), "  3456789 ");
  win.ScrollColumns(10);
  EXPECT_EQ(w.h.Text(6, 20, 10), std::string(10, ' '));
  EXPECT_EQ(w.CharAt(5, 30), 0xB3);
  win.Destroy(false);
}

TEST(ScrollRows, AHiddenWindowReports18101) {
  WindowScreen w;
  w.Pattern();
  const ScreenSnapshot before = w.Snapshot();
  KeyedWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), kChooserOptions, nullptr, 2));
  const ScreenSnapshot built = w.Snapshot();
  win.ScrollRows(1);
  EXPECT_EQ(win.TextWindow::TakeLastError(), 18101);
  EXPECT_EQ(w.h.front.BellCount(), 1);
  EXPECT_EQ(w.Snapshot().cells, before.cells);
  EXPECT_EQ(w.Snapshot(), built);
  win.Destroy(false);
}

}  // namespace
}  // namespace window
