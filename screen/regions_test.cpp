// SPDX-License-Identifier: MIT
// Saved regions: whole screens at every row count, single cells, the screen's edges, a short
// heap, and caller-owned buffers.
#include "screen/regions.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using testing_support::HeadlessScreen;

// Saves a rectangle of the displayed page, overwrites the page, restores the rectangle and
// compares all visible cells; one test instead expects the save to be refused. Scribble fills the
// page with a pattern in which neighbouring bytes differ, and the next seed changes every byte, so
// a cell that was not restored shows up when Page is compared. Started is called on each screen
// before its page is used.
void Scribble(HeadlessScreen& h, uint8_t seed) {
  auto page = h.machine.VideoSegment(h.machine.DisplayedSegment());
  for (size_t i = 0; i < page.size(); ++i)
    page[i] = static_cast<uint8_t>(i * 31 + seed);
}

// The displayed page's cells.
std::vector<uint8_t> Page(HeadlessScreen& h) {
  auto page = h.machine.VideoSegment(h.machine.DisplayedSegment());
  return {page.begin(), page.begin() + h.machine.ScreenRows() * 80 * 2};
}

TEST(SavedRegion, TheWholeScreenComesBackCellForCellAtEveryRowCount) {
  // At 255 rows the block is 80 * 255 * 2 = 40800 bytes, which still fits both the 16-bit size and
  // the budget of 65536.
  for (uint16_t rows : {25, 50, 255}) {
    for (bool mono : {false, true}) {
      HeadlessScreen h({.rows = rows, .monochrome = mono, .heapBudgetBytes = 65536});
      h.Started();
      Scribble(h, 1);
      std::vector<uint8_t> before = Page(h);
      SavedRegion copy = nullptr;
      ASSERT_TRUE(SaveRegion(h.screen, 1, 1, 80, static_cast<uint8_t>(rows), true, copy));
      EXPECT_EQ(h.machine.Heap().UsedBytes(), 80u * rows * 2);
      Scribble(h, 2);
      RestoreRegion(h.screen, 1, 1, 80, static_cast<uint8_t>(rows), true, copy);
      EXPECT_EQ(copy, nullptr);
      EXPECT_EQ(Page(h), before) << rows;
      EXPECT_EQ(h.machine.Heap().LiveBlocks(), 0u);
    }
  }
}

TEST(SavedRegion, RectanglesAtTheEdgesKeepTheirCellsAndNothingElse) {
  struct Case {
    uint8_t left, top, right, bottom;
  } cases[] = {{1, 1, 1, 1}, {80, 25, 80, 25}, {1, 25, 80, 25}, {80, 1, 80, 25}, {19, 4, 51, 21}};
  for (const auto& c : cases) {
    HeadlessScreen h;
    h.Started();
    Scribble(h, 3);
    std::vector<uint8_t> saved = Page(h);
    SavedRegion copy = nullptr;
    ASSERT_TRUE(SaveRegion(h.screen, c.left, c.top, c.right, c.bottom, true, copy));
    if (c.left == 1 && c.right == 1) {
      EXPECT_EQ(copy[0], saved[0]);  // one cell: character, then attribute
      EXPECT_EQ(copy[1], saved[1]);
    }
    Scribble(h, 4);
    // The wanted result is the second pattern everywhere, with the first put back only inside the
    // rectangle; comparing whole pages then catches a stray write outside it.
    std::vector<uint8_t> expected = Page(h);
    for (int r = c.top; r <= c.bottom; ++r) {
      for (int col = c.left; col <= c.right; ++col) {
        size_t o = ((r - 1) * 80 + (col - 1)) * 2;
        expected[o] = saved[o];
        expected[o + 1] = saved[o + 1];
      }
    }
    RestoreRegion(h.screen, c.left, c.top, c.right, c.bottom, true, copy);
    EXPECT_EQ(Page(h), expected) << int(c.left) << "," << int(c.top);
  }
}

TEST(SavedRegion, AShortHeapRefusesTheSaveAndLeavesTheBufferAlone) {
  // One byte less than the 4000 that 80 by 25 cells need.
  HeadlessScreen h({.heapBudgetBytes = 3999});
  h.Started();
  // A marker that is never dereferenced; if the refused save stored anything in the pointer, the
  // marker would be gone.
  SavedRegion copy = reinterpret_cast<SavedRegion>(0x1);
  EXPECT_FALSE(SaveRegion(h.screen, 1, 1, 80, 25, true, copy));
  EXPECT_EQ(copy, reinterpret_cast<SavedRegion>(0x1));
  EXPECT_EQ(h.machine.Heap().UsedBytes(), 0u);
}

TEST(SavedRegion, ACallersBufferStaysAllocatedAndCanBeRestoredMoreThanOnce) {
  HeadlessScreen h;
  h.Started();
  Scribble(h, 5);
  std::vector<uint8_t> before = Page(h);
  // This memory does not come from the run-time heap, so release stays false below; the pointer is
  // kept and the second restore copies from it again.
  std::vector<uint8_t> block(4000);
  SavedRegion copy = block.data();
  ASSERT_TRUE(SaveRegion(h.screen, 1, 1, 80, 25, false, copy));
  for (int i = 0; i < 2; ++i) {
    Scribble(h, 6);
    RestoreRegion(h.screen, 1, 1, 80, 25, false, copy);
    EXPECT_EQ(copy, block.data());
    EXPECT_EQ(Page(h), before);
  }
}

}  // namespace
}  // namespace screen
