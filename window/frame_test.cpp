// SPDX-License-Identifier: MIT
// Frames: the standard border cell by cell, headers aligned and centred on the top and bottom
// borders and cut before the right-hand corner, header texts changed with and without a
// redraw of the border, and the header errors.
#include "window/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/window_fixture.h"
#include "window/window.h"

namespace window {
namespace {

using testing_support::TestAttributes;
using testing_support::WindowScreen;

TEST(WindowFrame, StandardBorderAroundTheChoosersWindow) {
  WindowScreen w;
  WindowFrame frame(w.S());
  ASSERT_TRUE(frame.Init(w.layer, 19, 4, 51, 21, StandardBorder, TestAttributes()));
  EXPECT_TRUE(frame.hasBorder);
  EXPECT_EQ(frame.minOuterWidth, 2);
  frame.Draw();
  EXPECT_EQ(w.CharAt(4, 19), 0xD5);
  EXPECT_EQ(w.CharAt(4, 51), 0xB8);
  EXPECT_EQ(w.CharAt(21, 19), 0xD4);
  EXPECT_EQ(w.CharAt(21, 51), 0xBE);
  for (int c = 20; c <= 50; ++c) {
    EXPECT_EQ(w.CharAt(4, c), 0xCD) << c;
    EXPECT_EQ(w.CharAt(21, c), 0xCD) << c;
  }
  for (int r = 5; r <= 20; ++r) {
    EXPECT_EQ(w.CharAt(r, 19), 0xB3) << r;
    EXPECT_EQ(w.CharAt(r, 51), 0xB3) << r;
    EXPECT_EQ(w.AttrAt(r, 51), 0x1F) << r;
  }
  EXPECT_EQ(w.CharAt(4, 18), 0x20);  // nothing outside
  EXPECT_EQ(w.CharAt(22, 19), 0x20);
  uint8_t x1, y1, x2, y2;
  frame.InnerRect(x1, y1, x2, y2);
  EXPECT_EQ(x1, 20);
  EXPECT_EQ(y1, 5);
  EXPECT_EQ(x2, 50);
  EXPECT_EQ(y2, 20);
  frame.Destroy(false);
}

TEST(WindowFrame, NoBorderDrawsNothingAndLeavesTheOuterRectangleAsTheInterior) {
  WindowScreen w;
  w.Pattern();
  auto before = w.Snapshot();
  WindowFrame frame(w.S());
  ASSERT_TRUE(frame.Init(w.layer, 19, 4, 51, 21, NoBorder, TestAttributes()));
  EXPECT_FALSE(frame.hasBorder);
  EXPECT_EQ(frame.minOuterWidth, 1);
  frame.Draw();
  EXPECT_EQ(w.Snapshot(), before);
  uint8_t x1, y1, x2, y2;
  frame.InnerRect(x1, y1, x2, y2);
  EXPECT_EQ(x1, 19);
  EXPECT_EQ(y2, 21);
  frame.Destroy(false);
}

struct HeaderCase {
  uint8_t kind;
  int length;
  int row, first, drawn;  // where it is drawn and how many characters
};

// On the outer rectangle (19, 4, 51, 21) with the standard border.
const HeaderCase kHeaderCases[] = {
    {HeaderTopCentred, 10, 4, 30, 10},     {HeaderTopCentred, 31, 4, 20, 31},
    {HeaderTopCentred, 40, 4, 20, 31},     {HeaderTopCentred, 11, 4, 30, 11},
    {HeaderTopRight, 10, 4, 41, 10},       {HeaderBottomRight, 10, 21, 41, 10},
    {HeaderTopLeft, 10, 4, 20, 10},        {HeaderBottomLeft, 40, 21, 20, 31},
    {HeaderBottomCentred, 10, 21, 30, 10}, {HeaderTopRight, 40, 4, 20, 31},
    {HeaderTopCentred, 0, 4, 35, 0},
};

TEST(FrameHeader, AlignedAndCentredOnTheBordersAndCutBeforeTheCorner) {
  for (const HeaderCase& c : kHeaderCases) {
    WindowScreen w;
    WindowFrame frame(w.S());
    ASSERT_TRUE(frame.Init(w.layer, 19, 4, 51, 21, StandardBorder, TestAttributes()));
    std::string text;
    for (int i = 0; i < c.length; ++i)
      text.push_back(static_cast<char>('a' + i % 26));
    frame.AttachHeader(text, c.kind);
    EXPECT_EQ(frame.LastHeaderNumber(), 0);
    frame.Draw();
    const std::string label =
        "kind " + std::to_string(c.kind) + " length " + std::to_string(c.length);
    for (int i = 0; i < c.drawn; ++i) {
      EXPECT_EQ(w.CharAt(c.row, c.first + i), text[i]) << label << " at " << i;
      EXPECT_EQ(w.AttrAt(c.row, c.first + i), 0x4F) << label;
    }
    // The cell after the text is border again (or the corner, which a header never covers).
    const int after = c.first + c.drawn;
    EXPECT_EQ(w.CharAt(c.row, after), after == 51 ? (c.row == 4 ? 0xB8 : 0xBE) : 0xCD) << label;
    if (c.first > 20) {
      EXPECT_EQ(w.CharAt(c.row, c.first - 1), 0xCD) << label;
    }
    frame.Destroy(false);
  }
}

TEST(FrameHeader, HeadersOfAFrameWithoutBorderMayReachTheLastColumnAndAreCutAtTheScreen) {
  WindowScreen w;
  WindowFrame frame(w.S());
  ASSERT_TRUE(frame.Init(w.layer, 71, 3, 80, 5, NoBorder, TestAttributes()));
  frame.AttachHeader("0123456789AB", HeaderTopLeft);
  frame.Draw();
  EXPECT_EQ(w.h.Text(3, 71, 10), "0123456789");  // the frame's whole width, no corner
  EXPECT_EQ(w.CharAt(4, 1), ' ');                // nothing runs on into the next row
  frame.Destroy(false);
}

TEST(FrameHeader, NumbersSuppressionAndTheNoHeaderError) {
  WindowScreen w;
  WindowFrame frame(w.S());
  ASSERT_TRUE(frame.Init(w.layer, 19, 4, 51, 21, StandardBorder, TestAttributes()));
  EXPECT_EQ(frame.LastHeaderNumber(), 255);
  frame.AttachHeader("LEFT", HeaderTopLeft);
  frame.AttachHeader("RIGHT", HeaderTopRight);
  EXPECT_EQ(frame.LastHeaderNumber(), 1);
  frame.SuppressHeader(5, true);
  EXPECT_EQ(frame.TakeStatus(), 18106);
  bool changed = true;
  frame.ChangeHeaderText(2, "x", changed);
  EXPECT_EQ(frame.PeekStatus(), 18106);
  frame.TakeStatus();
  frame.DrawHeader(9);
  EXPECT_EQ(frame.TakeStatus(), 18106);
  frame.SuppressHeader(0, true);
  frame.Draw();
  EXPECT_EQ(w.h.Text(4, 20, 4), std::string(4, '\xCD'));  // disabled: the border stays
  EXPECT_EQ(w.h.Text(4, 46, 5), "RIGHT");
  EXPECT_EQ(frame.TakeStatus(), 0);
  frame.Destroy(false);
}

TEST(FrameHeader, NoMemoryForAHeaderOrALongerTextGivesStatusEight) {
  WindowScreen w;
  WindowFrame frame(w.S());
  ASSERT_TRUE(frame.Init(w.layer, 19, 4, 51, 21, StandardBorder, TestAttributes()));
  platform::RuntimeHeap& heap = w.h.machine.Heap();
  frame.AttachHeader("ab", HeaderTopCentred);
  heap.SetBudget(heap.UsedBytes());
  frame.AttachHeader("cd", HeaderTopCentred);
  EXPECT_EQ(frame.TakeStatus(), 8);
  EXPECT_EQ(frame.LastHeaderNumber(), 0);  // nothing appended
  bool changed = false;
  frame.ChangeHeaderText(0, "a", changed);  // fits the copy it has
  EXPECT_EQ(frame.TakeStatus(), 0);
  frame.ChangeHeaderText(0, "longer text", changed);
  EXPECT_EQ(frame.TakeStatus(), 8);
  EXPECT_EQ(frame.Header(0)->Text(), "");
  heap.SetBudget(1 << 20);
  frame.ChangeHeaderText(0, "", changed);  // an empty text after a failure is a text again
  EXPECT_EQ(frame.TakeStatus(), 0);
  frame.ChangeHeaderText(0, "back", changed);
  EXPECT_EQ(frame.Header(0)->Text(), "back");
  frame.ChangeHeaderText(0, frame.Header(0)->Text().substr(1), changed);  // its own text
  EXPECT_EQ(frame.Header(0)->Text(), "ack");
  frame.Destroy(false);
  EXPECT_EQ(heap.LiveBlocks(), 1u);  // the stack's array of the fixture only
}

TEST(WindowHeader, ALongerCentredTextIsDrawnAloneAShorterOneRedrawsTheBorder) {
  WindowScreen w;
  LayeredWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered | WinClearOnShow));
  win.frame.AttachHeader("", HeaderTopCentred);
  EXPECT_TRUE(win.HeaderVisible(0));
  EXPECT_FALSE(win.HeaderVisible(255));
  win.SetHeaderText(0, "0123456789");  // not current: nothing drawn yet
  EXPECT_EQ(w.CharAt(4, 30), ' ');
  win.Show();
  EXPECT_EQ(w.h.Text(4, 30, 10), "0123456789");
  bool changed = true;
  win.frame.ChangeHeaderText(0, "ABCDEFGHIJKL", changed);
  EXPECT_FALSE(changed);  // starts one column further left and covers the old cells
  win.frame.ChangeHeaderText(0, "0123456789", changed);

  // A 12-character text: only the header is written, so a mark on the border elsewhere stays.
  w.S().RepeatAt(1, '#', 4, 22, 0x07);
  win.SetHeaderText(0, "ABCDEFGHIJKL");
  EXPECT_EQ(w.h.Text(4, 29, 12), "ABCDEFGHIJKL");
  EXPECT_EQ(w.CharAt(4, 22), '#');
  // An 8-character text leaves cells of the old one: the whole frame is drawn again.
  win.SetHeaderText(0, "abcdefgh");
  EXPECT_EQ(w.h.Text(4, 31, 8), "abcdefgh");
  EXPECT_EQ(w.CharAt(4, 29), 0xCD);
  EXPECT_EQ(w.CharAt(4, 40), 0xCD);
  EXPECT_EQ(w.CharAt(4, 22), 0xCD);
  win.SetHeaderText(3, "none");
  EXPECT_EQ(win.TextWindow::TakeLastError(), 18106);
  win.Destroy(false);
}

TEST(WindowHeader, BoundingRectHoldsTheFramesAndEveryHeaderDrawnOrNot) {
  WindowScreen w;
  TextWindow win(w.S());
  ASSERT_TRUE(win.Init(w.layer, 20, 5, 50, 20, TestAttributes(), WinBordered));
  uint8_t l, t, r, b;
  win.BoundingRect(l, t, r, b, true);
  EXPECT_EQ(l, 19);
  EXPECT_EQ(t, 4);
  EXPECT_EQ(r, 51);
  EXPECT_EQ(b, 21);
  win.frame.AttachHeader(std::string(40, 'x'), HeaderBottomLeft);  // columns 20 to 59
  win.frame.SuppressHeader(0, true);
  win.BoundingRect(l, t, r, b, false);
  EXPECT_EQ(r, 59);
  EXPECT_EQ(b, 21);
  win.Destroy(false);
}

}  // namespace
}  // namespace window
