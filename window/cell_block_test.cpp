// SPDX-License-Identifier: MIT
// Cell blocks and off-screen buffers: their checks and sizes, copies through the write cell
// array, rectangle changes that keep or drop the cells, and redirection of direct writes.
#include "window/cell_block.h"

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace window {
namespace {

using testing_support::WindowScreen;

TEST(CellBlock, ChecksItsRectangleAndAllocatesItsBuffer) {
  WindowScreen w;
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  // The fixture already has a block on the heap, so the test compares with this starting level and
  // not with zero.
  const uint32_t used = heap.UsedBytes();
  CellBlock block(w.S());
  // Three refusals: a column below 1, columns in the wrong order, and rows in the wrong order
  // through the overload that takes a caller's buffer.
  EXPECT_FALSE(block.Init(w.layer, 0, 1, 5, 5));
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  EXPECT_FALSE(block.Init(w.layer, 6, 1, 5, 5));
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  EXPECT_FALSE(block.Init(w.layer, 1, 6, 5, 5, nullptr));
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  ASSERT_TRUE(block.Init(w.layer, 19, 4, 51, 21));
  // 51 - 19 + 1 = 33 columns and 21 - 4 + 1 = 18 rows, two bytes a cell.
  EXPECT_EQ(block.RectBytes(), 33u * 18 * 2);
  EXPECT_TRUE(block.ownsBuffer);
  EXPECT_FALSE(block.hasCells);
  block.Destroy(false);
  EXPECT_EQ(heap.UsedBytes(), used);
  // Leaves 100 bytes where 1188 are needed, so the rectangle passes its check and the allocation
  // fails.
  heap.SetBudget(heap.UsedBytes() + 100);
  EXPECT_FALSE(block.Init(w.layer, 19, 4, 51, 21));
  EXPECT_EQ(w.S().ConstructStatus, 8);
  EXPECT_EQ(heap.UsedBytes(), used);
  // A given buffer is never freed by the block.
  uint8_t cells[8] = {};
  // The tight budget is still in force, but this overload takes nothing from the heap for its
  // cells.
  ASSERT_TRUE(block.Init(w.layer, 1, 1, 2, 2, cells));
  EXPECT_FALSE(block.ownsBuffer);
  block.Destroy(false);
  EXPECT_EQ(heap.UsedBytes(), used);
}

TEST(CellBlock, SavesAndRestoresItsCellsThroughTheWriteCellArray) {
  WindowScreen w;
  w.Pattern();
  const auto before = w.Snapshot();
  CellBlock block(w.S());
  // The rectangle ends at the last cell of the screen, where an offset one too large would show.
  ASSERT_TRUE(block.Init(w.layer, 70, 20, 80, 25));
  block.SaveCells();
  // Overwrites the whole screen, so a cell that is not 'x' afterwards must have come from the
  // block.
  w.S().FillRectangle(1, 1, 80, 25, 'x', 0x07);
  block.RestoreCells();
  EXPECT_EQ(w.CharAt(25, 80), before.cells[(24 * 80 + 79) * 2]);
  EXPECT_EQ(w.CharAt(20, 70), before.cells[(19 * 80 + 69) * 2]);
  // The row just above the rectangle stays as filled: the restore does not spill over its edge.
  EXPECT_EQ(w.CharAt(19, 70), 'x');
  block.Destroy(false);
}

TEST(CellBlock, SetRectKeepingKeepsTheTopLeftCellsAndFillsTheRest) {
  WindowScreen w;
  CellBlock block(w.S());
  ASSERT_TRUE(block.Init(w.layer, 1, 1, 3, 2));
  // Two rows, "abc" and "def", with the character in the even byte and the attribute in the odd
  // one.
  for (int i = 0; i < 6; ++i) {
    block.buffer[i * 2] = static_cast<uint8_t>('a' + i);
    block.buffer[i * 2 + 1] = 0x07;
  }
  block.SetRectKeeping(5, 5, 8, 7, '.', 0x1E);  // 4 x 3
  ASSERT_NE(block.buffer, nullptr);
  std::string text;
  for (uint32_t i = 0; i < block.RectBytes(); i += 2)
    text.push_back(static_cast<char>(block.buffer[i]));
  // Read as rows of four: "abc.", "def." and "....".
  EXPECT_EQ(text, "abc.def.....");
  // Byte 7 is the attribute of the fourth cell, the first one that the wider row added.
  EXPECT_EQ(block.buffer[7], 0x1E);
  block.SetRectKeeping(5, 5, 6, 5, '.', 0x1E);  // 2 x 1
  EXPECT_EQ(block.RectBytes(), 4u);
  EXPECT_EQ(block.buffer[0], 'a');
  EXPECT_EQ(block.buffer[2], 'b');
  block.SetRectKeeping(1, 1, 2, 1, '.', 0x1E);  // same size: only moved
  EXPECT_EQ(block.buffer[2], 'b');
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  // No room at all beyond what is in use. The old buffer is held during the attempt, so growing to
  // 9 x 9 must fail.
  heap.SetBudget(heap.UsedBytes());
  block.SetRectKeeping(1, 1, 9, 9, '.', 0x1E);
  EXPECT_EQ(block.TakeStatus(), 8);
  EXPECT_EQ(block.buffer, nullptr);
  EXPECT_FALSE(block.hasCells);
  block.SaveCells();  // without a buffer: nothing, and nothing outside it
  heap.SetBudget(1 << 20);
  block.SetRectFresh(1, 1, 4, 4);
  EXPECT_NE(block.buffer, nullptr);
  // The earlier TakeStatus cleared the 8, and this success adds no new code.
  EXPECT_EQ(block.TakeStatus(), 0);
  block.Destroy(false);
  EXPECT_EQ(heap.LiveBlocks(), 1u);  // the fixture's stack only
}

TEST(OffscreenBuffer, TakesItsCellsAndFifteenBytesAndRefusesBadSizes) {
  WindowScreen w;
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  const uint32_t used = heap.UsedBytes();
  OffscreenBuffer copy(w.S());
  ASSERT_TRUE(copy.Init(w.layer, 80, 25));
  EXPECT_EQ(copy.vsBytes, 4000);
  // 80 x 25 x 2 is 4000 bytes, 4015 with the extra 15, and the heap counts whole granules, hence
  // the rounding up.
  EXPECT_EQ(heap.UsedBytes() - used, platform::RuntimeHeap::kGranuleBytes *
                                         ((4015 + platform::RuntimeHeap::kGranuleBytes - 1) /
                                          platform::RuntimeHeap::kGranuleBytes));
  // 0xB8 is the high byte of the colour text segment B800, so the copy is not taken for video
  // memory.
  EXPECT_NE(copy.vsSegment >> 8, 0xB8);
  EXPECT_EQ(copy.vsBlock[0], ' ');
  EXPECT_EQ(copy.vsBlock[1], w.S().state.TextAttribute);
  copy.Destroy(false);
  EXPECT_EQ(heap.UsedBytes(), used);
  EXPECT_FALSE(copy.Init(w.layer, 0, 25));
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  EXPECT_FALSE(copy.Init(w.layer, 2, 16377));  // 65508 bytes
  EXPECT_EQ(w.S().ConstructStatus, 8100);
  ASSERT_TRUE(copy.Init(w.layer, 2, 16376));  // 65504 bytes
  copy.Destroy(false);
  // Room for the 4000 bytes of cells but not for the 15 on top, so the refusal shows that these
  // are asked for too.
  heap.SetBudget(heap.UsedBytes() + 4000);
  EXPECT_FALSE(copy.Init(w.layer, 80, 25));
  EXPECT_EQ(w.S().ConstructStatus, 8);
  EXPECT_EQ(heap.UsedBytes(), used);
}

TEST(OffscreenBuffer, RedirectedWritesLandInTheCopyUntilItIsCopiedOut) {
  WindowScreen w({.rows = 50});
  w.Pattern();
  const auto before = w.Snapshot();
  OffscreenBuffer copy(w.S());
  ASSERT_TRUE(copy.Init(w.layer, 80, 50));
  copy.CopyScreenIn();
  copy.Redirect();
  EXPECT_FALSE(w.layer.WritingToDisplay());
  // Six letters from column 75 fill row 50 up to its last cell.
  w.S().WriteAt("HIDDEN", 50, 75, 0x4F);
  // The display still has its pattern although the write went through the ordinary call.
  EXPECT_EQ(w.Snapshot().cells, before.cells);
  EXPECT_EQ(copy.vsBlock[(49 * 80 + 74) * 2], 'H');
  copy.EndRedirect();
  EXPECT_TRUE(w.layer.WritingToDisplay());
  // Only after EndRedirect is the display the target again. Before it, the copy would go onto
  // itself.
  copy.CopyScreenOut();
  EXPECT_EQ(w.h.Text(50, 75, 6), "HIDDEN");
  EXPECT_EQ(w.AttrAt(50, 80), 0x4F);
  EXPECT_EQ(w.CharAt(1, 1), before.cells[0]);
  // Destroying a copy that still takes the writes ends the redirection first.
  copy.Redirect();
  copy.Destroy(false);
  EXPECT_TRUE(w.layer.WritingToDisplay());
}

TEST(StackOfWindows, RemovesAnEntryFromTheMiddleKeepingTheOrder) {
  WindowScreen w;
  StackOfWindows& stack = w.layer.OpenWindows;
  // Only the addresses of these ints serve as entries. They are not windows, so the calls below
  // must do no more than compare pointers.
  int a, b, c;
  stack.PushEntry(&a);
  stack.PushEntry(&b);
  stack.PushEntry(&c);
  // Levels count from 1 at the bottom, so b, pushed second, is at 2. Level 0 below means that the
  // entry is not on the stack.
  EXPECT_EQ(stack.LevelOf(reinterpret_cast<TextWindow*>(&b)), 2);
  EXPECT_TRUE(stack.Remove(reinterpret_cast<TextWindow*>(&b)));
  EXPECT_EQ(stack.StackDepth(), 2);
  EXPECT_EQ(stack.EntryAt(1), &a);
  EXPECT_EQ(stack.EntryAt(2), &c);
  // Removing an entry that is already gone reports false.
  EXPECT_FALSE(stack.Remove(reinterpret_cast<TextWindow*>(&b)));
  EXPECT_EQ(stack.LevelOf(reinterpret_cast<TextWindow*>(&b)), 0);
}

}  // namespace
}  // namespace window
