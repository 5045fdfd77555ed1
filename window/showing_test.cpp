// SPDX-License-Identifier: MIT
// Showing and hiding windows over any screen: the screen afterwards equals the screen before,
// cell for cell, with the cursor, TextAttribute and the screen layer's window; saved contents;
// the stack of shown windows with numbers, covering, uncovering and bringing to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/headless_mouse.h"
#include "tests/support/window_fixture.h"
#include "window/window.h"

namespace window {
namespace {

using testing_support::DifferingCells;
using testing_support::ScreenSnapshot;
using testing_support::TestAttributes;
using testing_support::WindowScreen;

// One row of the place table: the interior rectangle of a window, with its bottom row left
// relative so that the same entry serves screens of 25 and 50 rows.
struct Place {
  const char* name;
  uint8_t x1, y1, x2;
  // A negative value is a marker instead: the test then takes row 3 whatever the screen height.
  int y2FromBottom;  // y2 = rows - this
  bool bordered;
};

// Bordered entries leave at least one free cell on each side, since the border lies outside the
// interior and TextWindow::Init refuses an outer rectangle that leaves the screen. Interior
// columns 2 to 79 therefore give a border in columns 1 and 80.
const Place kPlaces[] = {
    {"middle", 20, 5, 50, 5, true},
    {"at all four edges with a border", 2, 2, 79, 1, true},
    {"whole screen", 1, 1, 80, 0, false},
    {"top-left corner", 1, 1, 10, -1, false},
    {"bottom-right corner", 70, 10, 79, 1, true},
    {"one cell at the bottom-right", 80, 1, 80, 0, false},
};

const WindowOptions kOptionSets[] = {
    WinClearOnShow,
    DefaultWindowOptions,
    WinClearOnShow | WinSaveBeneathWhenShown,
    WinKeepContents | WinSaveBeneathWhenShown,
    WinKeepContents,
};

// Runs the full product of two screen heights, the places and the option sets, each on a fresh
// patterned screen, so a cell that is not put back shows up as a difference from the pattern.
TEST(ShowAndHide, GiveBackTheScreenCellForCellAtEveryPlaceSizeAndOptionSet) {
  for (uint16_t rows : {uint16_t{25}, uint16_t{50}}) {
    for (const Place& p : kPlaces) {
      for (WindowOptions options : kOptionSets) {
        WindowScreen w({.rows = rows});
        w.Pattern();
        // With 25 rows a value of 5 gives row 20 and 0 gives row 25, while -1 gives row 3.
        const uint8_t y2 = static_cast<uint8_t>(p.y2FromBottom < 0 ? 3 : rows - p.y2FromBottom);
        // WindowRect::Init refuses a top below the bottom, so the top is capped at the computed
        // bottom row.
        const uint8_t y1 = std::min(p.y1, y2);
        const std::string label = std::string(p.name) + " rows " + std::to_string(rows) +
                                  " options " + std::to_string(options);
        LayeredWindow win(w.S());
        ASSERT_TRUE(win.Init(w.layer, p.x1, y1, p.x2, y2, TestAttributes(),
                             options | (p.bordered ? WinBordered : 0)))
            << label;
        // Taken after Init because a snapshot also covers the heap: the buffers Init reserves must
        // already be counted, or the comparison after Hide would differ.
        const ScreenSnapshot before = w.Snapshot();
        win.Show();
        ASSERT_TRUE(win.IsShown()) << label;
        EXPECT_EQ(w.layer.CurrentWindow, &win) << label;
        EXPECT_EQ(win.windowNumber, 1) << label;
        EXPECT_EQ(w.layer.OpenWindows.TopWindow(), &win) << label;
        // The interior cleared in the text attribute (or left), the border drawn around it.
        if ((options & WinClearOnShow) != 0) {
          EXPECT_EQ(w.CharAt(y1, p.x1), ' ') << label;
          EXPECT_EQ(w.AttrAt(y2, p.x2), 0x1E) << label;
        } else {
          // Cells lie row by row, 80 to a row, as a character byte followed by an attribute byte.
          // For column 50, row 20 the index is (19 * 80 + 49) * 2 + 1 = 3139, the attribute of
          // that cell.
          EXPECT_EQ(w.AttrAt(y2, p.x2), before.cells[((y2 - 1) * 80 + p.x2 - 1) * 2 + 1]);
        }
        if (p.bordered) {
          // The border surrounds the interior, so its top-left corner is one row up and one column
          // left of the window's own coordinates.
          EXPECT_EQ(w.CharAt(y1 - 1, p.x1 - 1), 0xD5) << label;
        }
        // The window owns the screen layer's window, the attribute and the cursor.
        EXPECT_EQ(w.S().state.WindowLeft, p.x1 - 1) << label;
        EXPECT_EQ(w.S().state.WindowBottom, y2 - 1) << label;
        EXPECT_EQ(w.S().state.TextAttribute, 0x1E) << label;
        // Init places the cursor at the top-left interior cell, in screen coordinates, and Show
        // must move the real cursor there.
        EXPECT_EQ(w.S().CursorColumn(), p.x1) << label;
        EXPECT_EQ(w.S().CursorRow(), y1) << label;
        EXPECT_EQ(w.S().CurrentCursorType(), screen::ThinCursor) << label;
        win.Hide();
        EXPECT_FALSE(win.IsShown()) << label;
        EXPECT_EQ(w.layer.CurrentWindow, nullptr) << label;
        EXPECT_EQ(win.windowNumber, 0) << label;
        EXPECT_EQ(w.layer.OpenWindows.StackDepth(), 0) << label;
        const ScreenSnapshot after = w.Snapshot();
        EXPECT_EQ(after, before) << label << ": " << DifferingCells(after, before);
        win.Destroy(false);
      }
    }
  }
}

TEST(ShowAndHide, AMonochromeScreenGetsTheMonochromeMembers) {
  WindowScreen w({.monochrome = true});
  w.Pattern();
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | WinClearOnShow));
  const ScreenSnapshot before = w.Snapshot();
  win.Show();
  // Interior cell first, then the border corner: each must come from the mono half of its
  // attribute pair, which Init stores beside the colour half.
  EXPECT_EQ(w.AttrAt(5, 20), 0x70);
  EXPECT_EQ(w.AttrAt(4, 19), 0x0F);
  EXPECT_EQ(w.S().CurrentCursorType(), screen::ThinCursor);  // the mode 7 shape
  win.Hide();
  EXPECT_EQ(w.Snapshot(), before);
  win.Destroy(false);
}

TEST(ShowAndHide, DestroyingAShownWindowHidesItFirst) {
  WindowScreen w;
  w.Pattern();
  // Taken before the window is built, unlike in the tests above, so equality at the end also
  // requires Destroy to return the heap that Init used.
  const ScreenSnapshot before = w.Snapshot();
  {
    LayeredWindow win(w.S());
    ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | 0x506));
    win.Show();
    win.Destroy(false);
  }
  EXPECT_EQ(w.Snapshot(), before);
  EXPECT_EQ(w.layer.CurrentWindow, nullptr);
}

TEST(ShowAndHide, KeptContentsComeBackAndNoSaveBeneathLeavesTheWindowOnTheScreen) {
  WindowScreen w;
  w.Pattern();
  LayeredWindow keeper(w.S());
  ASSERT_TRUE(keeper.Init(w.layer, 20, 5, 50, 20, TestAttributes(),
                          WinBordered | WinClearOnShow | WinKeepContents));
  const ScreenSnapshot before = w.Snapshot();
  keeper.Show();
  // Written straight to the screen and not through the window, so the text survives only if Hide
  // saves the interior before it puts back what was beneath.
  w.S().WriteAt("kept text", 7, 22, 0x1E);
  keeper.Hide();
  EXPECT_EQ(w.Snapshot(), before);
  keeper.Show();
  EXPECT_EQ(w.h.Text(7, 22, 9), "kept text");  // restored, not cleared
  keeper.Hide();
  keeper.Destroy(false);

  LayeredWindow stays(w.S());
  ASSERT_TRUE(stays.Init(w.layer, 20, 5, 50, 20, TestAttributes(),
                         WinBordered | WinClearOnShow | WinNoSaveBeneath));
  // Init skips building the beneath region for this option, so there is nothing from which Hide
  // could restore the screen.
  EXPECT_EQ(stays.beneath.buffer, nullptr);
  stays.Show();
  stays.Hide();
  EXPECT_EQ(w.CharAt(4, 19), 0xD5);  // border and cleared interior stay
  EXPECT_EQ(w.CharAt(5, 20), ' ');
  // Hiding still takes the window off the layer although its picture remains.
  EXPECT_EQ(w.layer.CurrentWindow, nullptr);
  stays.Destroy(false);
}

// A window that counts its redraws and draws a mark.
class CountingWindow : public LayeredWindow {
 public:
  using LayeredWindow::LayeredWindow;
  // The mark goes to the top-left interior cell, row 5 and column 20 in the test below, which is
  // why that test writes its own text at row 6.
  void DrawContents() override {
    ++draws;
    TheScreen().WriteAt("#", y1, x1, 0x07);
  }
  int draws = 0;
};

TEST(ShowAndHide, ShowingTheCurrentWindowAgainOnlyRedrawsItsContents) {
  WindowScreen w;
  CountingWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | WinClearOnShow));
  win.Show();
  EXPECT_EQ(win.draws, 1);
  w.S().WriteAt("text", 6, 21, 0x1E);
  // The window is already current, so this call must not clear, renumber or push it again; only
  // the draw count may change.
  win.Show();
  EXPECT_EQ(win.draws, 2);
  EXPECT_EQ(w.h.Text(6, 21, 4), "text");  // not cleared
  EXPECT_EQ(win.windowNumber, 1);
  EXPECT_EQ(w.layer.OpenWindows.StackDepth(), 1);
  win.Destroy(false);
}

TEST(Stacking, WindowsStackWithNumbersAndHandTheScreenBackInTurn) {
  WindowScreen w({.rows = 50});
  w.Pattern();
  LayeredWindow a(w.S()), b(w.S()), c(w.S());
  ASSERT_TRUE(a.Init(w.layer, 5, 5, 40, 20, TestAttributes(), WinBordered | WinClearOnShow));
  ASSERT_TRUE(b.Init(w.layer, 20, 10, 60, 30, TestAttributes(), WinBordered | WinClearOnShow));
  // With its border c fills all 80 columns and 50 rows, so a and b are covered completely and
  // their return depends entirely on what c saved.
  ASSERT_TRUE(c.Init(w.layer, 2, 2, 79, 49, TestAttributes(), WinBordered | WinClearOnShow));
  const ScreenSnapshot before = w.Snapshot();
  a.Show();
  // Window coordinates count from 1 at the interior corner: column 3, row 2 becomes screen column
  // 5 + 3 - 1 = 7 and row 5 + 2 - 1 = 6. The snapshot that follows holds this cursor, so hiding b
  // has to bring it back.
  a.MoveCursor(3, 2);
  const ScreenSnapshot aOnly = w.Snapshot();
  b.Show();
  b.ChooseWindowCursor(screen::FullCursor);
  const ScreenSnapshot aAndB = w.Snapshot();
  c.Show();
  EXPECT_EQ(a.windowNumber, 1);
  EXPECT_EQ(b.windowNumber, 2);
  EXPECT_EQ(c.windowNumber, 3);
  // Each window remembers the one that was current before it. Hiding follows this link to choose
  // the next current window, so a wrong link would hand the screen to the wrong owner.
  EXPECT_EQ(c.previousCurrent, &b);
  EXPECT_EQ(b.previousCurrent, &a);
  // Only the current window answers true, not every window linked through previousCurrent.
  EXPECT_FALSE(a.InFocusChain());

  // Covered windows can be neither shown nor hidden; a hidden one cannot be hidden.
  a.Hide();
  // Taking the error also clears it, so the second 18104 below can only come from the Show between
  // the two checks.
  EXPECT_EQ(a.TextWindow::TakeLastError(), 18104);
  a.Show();
  EXPECT_EQ(a.TextWindow::TakeLastError(), 18104);
  EXPECT_TRUE(a.IsShown());

  c.Hide();
  EXPECT_EQ(w.layer.CurrentWindow, &b);
  EXPECT_EQ(w.S().CurrentCursorType(), screen::FullCursor);  // b's own cursor
  EXPECT_EQ(w.Snapshot(), aAndB) << DifferingCells(w.Snapshot(), aAndB);
  b.Hide();
  EXPECT_EQ(w.Snapshot(), aOnly) << DifferingCells(w.Snapshot(), aOnly);
  a.Hide();
  EXPECT_EQ(w.Snapshot(), before) << DifferingCells(w.Snapshot(), before);
  c.Hide();
  EXPECT_EQ(c.TextWindow::TakeLastError(), 18101);
  for (LayeredWindow* win : {&a, &b, &c})
    win->Destroy(false);
}

// The hook is a static function without data of its own, so the count is kept in a static member
// that a test must zero before use.
struct NumberLog {
  static inline int calls = 0;
  static void Count(LayeredWindow&) { ++calls; }
};

TEST(Stacking, AssignNumberTakesTheLowestFreeNumber) {
  WindowScreen w;
  LayeredWindow a(w.S()), b(w.S()), c(w.S()), d(w.S());
  for (LayeredWindow* win : {&a, &b, &c, &d})
    ASSERT_TRUE(win->Init(w.layer, 10, 5, 30, 10, TestAttributes(), WinKeepContents));
  a.Show();
  b.Show();
  c.Show();
  // Renumbering by hand leaves a gap at 3. A rule of stack depth plus one would give d the number
  // 4, already held by c, whereas the lowest free number is 3.
  c.windowNumber = 4;  // numbers 1, 2 and 4 in the stack
  NumberLog::calls = 0;
  d.numberHook = NumberLog::Count;
  d.Show();
  EXPECT_EQ(d.windowNumber, 3);
  EXPECT_EQ(NumberLog::calls, 1);
  for (LayeredWindow* win : {&d, &c, &b, &a})
    win->Destroy(false);
  EXPECT_EQ(w.layer.OpenWindows.StackDepth(), 0);
}

// Draws what a window shows in these tests: its own text on its first row.
void Mark(WindowScreen& w, TextWindow& win, const char* text) {
  w.S().WriteAt(text, win.y1, win.x1, 0x1E);
}

// Two overlapping bordered windows on a patterned screen, a to be shown below b.
struct Pair {
  Pair(WindowOptions aOptions, WindowOptions bOptions) : a(w.S()), b(w.S()) {
    w.Pattern();
    // EXPECT is used because the ASSERT macros return from the function, which GoogleTest does not
    // allow in a constructor.
    EXPECT_TRUE(a.Init(w.layer, 5, 5, 40, 15, TestAttributes(), WinBordered | aOptions));
    EXPECT_TRUE(b.Init(w.layer, 20, 10, 60, 20, TestAttributes(), WinBordered | bOptions));
  }
  ~Pair() {
    // The window shown last goes first, so in the usual order neither is destroyed while covered.
    b.Destroy(false);
    a.Destroy(false);
  }
  // Leaves out cursor and heap, which may differ between two screens that reached the same picture
  // by different routes.
  std::vector<uint8_t> Cells() { return w.Snapshot().cells; }
  // Must stay declared before the windows: members are built in this order and both windows take
  // their screen from w, which is also destroyed after them.
  WindowScreen w;
  LayeredWindow a;
  LayeredWindow b;
};

// Keeping contents matters for the window on top: the picture above a covered window can be
// rebuilt only from saved contents, and the refusal test below shows what happens without them.
constexpr WindowOptions kKept = WinClearOnShow | WinKeepContents;

TEST(Uncovering, DrawingOnACoveredWindowReachesItBeneathTheWindowsAboveIt) {
  // What the screen must look like: a, its text scrolled up a row, then b over it.
  Pair expected(kKept, kKept);
  expected.a.Show();
  expected.w.S().WriteAt("second row", 6, 5, 0x1E);
  expected.a.ScrollRows(1);
  expected.b.Show();
  Mark(expected.w, expected.b, "bbbbbbbb");

  Pair p(kKept, kKept);
  const ScreenSnapshot before = p.w.Snapshot();
  p.a.Show();
  p.w.S().WriteAt("second row", 6, 5, 0x1E);
  p.b.Show();
  Mark(p.w, p.b, "bbbbbbbb");
  // Here a is covered, while in the expected pair the same scroll ran with a on top. Matching
  // cells show that the detour changed nothing else.
  p.a.ScrollRows(1);
  EXPECT_EQ(p.a.TextWindow::FirstPendingError(), 0);
  EXPECT_EQ(p.w.layer.CurrentWindow, &p.b);
  EXPECT_EQ(p.w.layer.OpenWindows.TopWindow(), &p.b);
  EXPECT_EQ(p.w.layer.OpenWindows.StackDepth(), 2);
  EXPECT_EQ(p.b.windowNumber, 2);
  // Together the next three checks require the temporary state to be gone: no uncovering in
  // progress, no offscreen block held, and writes reaching the display again.
  EXPECT_FALSE(p.w.layer.OpenWindows.IsUncovering());
  EXPECT_EQ(p.w.layer.OpenWindows.stackScreen.vsBlock, nullptr);
  EXPECT_TRUE(p.w.layer.WritingToDisplay());
  EXPECT_EQ(p.Cells(), expected.Cells()) << DifferingCells(p.w.Snapshot(), expected.w.Snapshot());
  p.b.Hide();
  p.a.Hide();
  EXPECT_EQ(p.w.Snapshot(), before) << DifferingCells(p.w.Snapshot(), before);
}

TEST(Uncovering, IsRefusedWhenAWindowAboveCouldNotBeDrawnAgain) {
  // The window above lacks WinKeepContents, so drawing on a beneath it would lose whatever b
  // shows; the call must report 18104 and leave the screen alone.
  Pair p(WinKeepContents, WinClearOnShow);
  p.a.Show();
  p.b.Show();
  const ScreenSnapshot shown = p.w.Snapshot();
  p.a.ClearInterior();
  EXPECT_EQ(p.a.TextWindow::TakeLastError(), 18104);
  EXPECT_EQ(p.w.Snapshot(), shown);
}

TEST(Uncovering, WithoutMemoryForTheOffscreenCopyReportsEightAndChangesNothing) {
  Pair p(WinKeepContents, WinKeepContents);
  p.a.Show();
  p.b.Show();
  const ScreenSnapshot shown = p.w.Snapshot();
  platform::RuntimeHeap& heap = p.w.h.machine.Heap();
  // A screen of 25 rows and 80 columns needs 4000 bytes at two bytes a cell, more than the 3000
  // left here.
  heap.SetBudget(heap.UsedBytes() + 3000);
  p.a.ScrollRows(1);
  EXPECT_EQ(p.a.TextWindow::TakeLastError(), 8);
  EXPECT_EQ(p.w.Snapshot(), shown);
  EXPECT_FALSE(p.w.layer.OpenWindows.IsUncovering());
  // Raised again so that the destructor of the pair does not run under the tight limit.
  heap.SetBudget(1 << 20);
}

TEST(Uncovering, BringToFrontPutsACoveredWindowOnTopKeepingItsNumber) {
  Pair expected(kKept, kKept);
  // The reference shows b first and a last, the order that BringToFront has to produce from the
  // opposite one.
  expected.b.Show();
  Mark(expected.w, expected.b, "bbbbbbbb");
  expected.a.Show();
  Mark(expected.w, expected.a, "aaaaaaaa");

  Pair p(kKept, kKept);
  const ScreenSnapshot before = p.w.Snapshot();
  p.a.Show();
  Mark(p.w, p.a, "aaaaaaaa");
  p.b.Show();
  Mark(p.w, p.b, "bbbbbbbb");
  p.a.BringToFront();
  EXPECT_EQ(p.w.layer.CurrentWindow, &p.a);
  EXPECT_EQ(p.w.layer.OpenWindows.WindowAt(1), &p.b);
  // The position in the stack changes but the numbers do not: a keeps 1 although it now stands
  // second.
  EXPECT_EQ(p.w.layer.OpenWindows.WindowAt(2), &p.a);
  EXPECT_EQ(p.a.windowNumber, 1);
  EXPECT_EQ(p.b.windowNumber, 2);
  EXPECT_EQ(p.Cells(), expected.Cells()) << DifferingCells(p.w.Snapshot(), expected.w.Snapshot());
  p.a.Hide();
  p.b.Hide();
  // Cells, cursor, attribute and screen window as before any window, though the first window
  // shown is no longer the first of the stack.
  EXPECT_EQ(p.w.Snapshot(), before) << DifferingCells(p.w.Snapshot(), before);
}

TEST(Uncovering, DestroyingACoveredWindowPutsBackWhatItCoveredAndLeavesTheStack) {
  // In the reference a is built but never shown, which is how the screen must look once the
  // covered a has been destroyed.
  Pair expected(WinClearOnShow, kKept);
  expected.b.Show();
  Mark(expected.w, expected.b, "bbbbbbbb");

  Pair p(WinClearOnShow, kKept);
  const ScreenSnapshot before = p.w.Snapshot();
  p.a.Show();
  p.b.Show();
  Mark(p.w, p.b, "bbbbbbbb");
  p.a.Destroy(false);
  EXPECT_EQ(p.w.layer.OpenWindows.StackDepth(), 1);
  EXPECT_EQ(p.w.layer.OpenWindows.TopWindow(), &p.b);
  EXPECT_EQ(p.w.layer.CurrentWindow, &p.b);
  // b was shown over a, so its link pointed at a; Withdraw has to bypass the destroyed window or
  // the link would dangle.
  EXPECT_EQ(p.b.previousCurrent, nullptr);
  EXPECT_EQ(p.Cells(), expected.Cells()) << DifferingCells(p.w.Snapshot(), expected.w.Snapshot());
  p.b.Hide();
  const ScreenSnapshot after = p.w.Snapshot().WithHeapOf(before);  // a's buffers are gone
  EXPECT_EQ(after, before) << DifferingCells(after, before);
}

TEST(ShowWithoutMemory, AWindowThatCannotSaveWhatItCoversIsNotShownAndNotCurrent) {
  WindowScreen w;
  w.Pattern();
  LayeredWindow under(w.S()), win(w.S());
  ASSERT_TRUE(under.Init(w.layer, 2, 2, 30, 8, TestAttributes(), WinBordered | WinClearOnShow));
  // With WinSaveBeneathWhenShown Init reserves no buffer for the covered cells, which moves that
  // allocation, and its failure, to Show.
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(),
                       WinBordered | WinClearOnShow | WinSaveBeneathWhenShown));
  under.Show();
  const ScreenSnapshot shown = w.Snapshot();
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  // The outer rectangle is 33 columns by 18 rows, 1188 bytes at two bytes a cell, so 100 spare
  // bytes cannot hold it.
  heap.SetBudget(heap.UsedBytes() + 100);
  win.Show();
  EXPECT_FALSE(win.IsShown());
  EXPECT_EQ(win.TextWindow::TakeLastError(), 8);  // the primary frame's status
  EXPECT_EQ(w.layer.CurrentWindow, &under);
  EXPECT_EQ(w.layer.OpenWindows.StackDepth(), 1);
  EXPECT_EQ(win.windowNumber, 0);
  EXPECT_EQ(w.Snapshot(), shown) << DifferingCells(w.Snapshot(), shown);
  // Destroying a window that is not on the stack must leave the current window as it is.
  win.Destroy(false);
  EXPECT_EQ(w.layer.CurrentWindow, &under);
  under.Destroy(false);
}

TEST(ShowWithoutMemory, AStackThatCannotGrowShowsNothingAndReportsEight) {
  WindowScreen w;
  w.Pattern();
  LayeredWindow wins[9] = {LayeredWindow(w.S()), LayeredWindow(w.S()), LayeredWindow(w.S()),
                           LayeredWindow(w.S()), LayeredWindow(w.S()), LayeredWindow(w.S()),
                           LayeredWindow(w.S()), LayeredWindow(w.S()), LayeredWindow(w.S())};
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(wins[i].Init(w.layer, static_cast<uint8_t>(2 + i), static_cast<uint8_t>(2 + i),
                             static_cast<uint8_t>(40 + i), static_cast<uint8_t>(12 + i),
                             TestAttributes(), WinBordered | WinClearOnShow | WinKeepContents));
  }
  for (int i = 0; i < 8; ++i)
    wins[i].Show();
  const ScreenSnapshot eight = w.Snapshot();
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  // No byte is left beyond those in use. The windows' own buffers were reserved in Init, so the
  // ninth Show fails when the stack itself needs room.
  heap.SetBudget(heap.UsedBytes());
  wins[8].Show();
  EXPECT_FALSE(wins[8].IsShown());
  EXPECT_EQ(wins[8].TextWindow::TakeLastError(), 8);
  EXPECT_EQ(w.layer.CurrentWindow, &wins[7]);
  EXPECT_EQ(w.Snapshot(), eight);
  for (int i = 8; i >= 0; --i)
    wins[i].Destroy(false);
}

TEST(ShowAndHide, AConfinedMouseGetsTheWindowsRangeAndItsOwnBack) {
  WindowScreen w;
  platform::HeadlessMouse driver;
  driver.Install(w.h.machine);
  // Comes before the window is built, because Init sets the window's mouse position only when a
  // mouse driver is present.
  w.mouse.StartMouseLayer();
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(),
                       WinBordered | WinClearOnShow | WinMouseConfined));
  EXPECT_EQ(win.mouseX, 1);
  win.Show();
  // The range is the outer rectangle: column 20 - 1 = 19 on the left and row 20 + 1 = 21 at the
  // bottom.
  EXPECT_EQ(w.mouse.MouseRange.left, 19);
  EXPECT_EQ(w.mouse.MouseRange.bottom, 21);
  // The driver counts in units of 8 per column from 0, so column 19 starts at 18 * 8 = 144.
  EXPECT_EQ(driver.minX, 18 * 8);
  win.Hide();
  EXPECT_EQ(w.mouse.MouseRange.left, 1);
  EXPECT_EQ(w.mouse.MouseRange.right, 80);
  EXPECT_EQ(w.mouse.MouseRange.bottom, 25);
  EXPECT_FALSE(w.mouse.PointerShown);
  win.Destroy(false);
}

}  // namespace
}  // namespace window
