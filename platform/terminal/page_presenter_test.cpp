// SPDX-License-Identifier: MIT
// The page presenter on a model terminal: a window of a page in 24-bit colours shown exactly in
// direct colour and as the nearest at 256 and 16, a move by a row sent as a scroll and one row,
// a move sideways, frames of any width up to the terminal's. Rows and columns are 0-based.
#include "platform/terminal/page_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/pc/cp437.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_presenter.h"
#include "tests/support/terminal_model.h"

namespace platform {
namespace {

// A page of rows x width cells: cell (r, c) has glyph 0xB0 + (r + c) % 4 and colours of its own
// made from its place, so that every window of it differs from its neighbours.
struct TestPage {
  int width = 0;
  int rows = 0;
  uint32_t Fg(int r, int c) const {
    return uint32_t(r * 7 % 256) << 16 | uint32_t(c % 256) << 8 | 0x40;
  }
  uint32_t Bg(int r, int c) const {
    return uint32_t(c * 3 % 256) << 16 | 0x10u << 8 | uint32_t(r % 256);
  }
  uint8_t Glyph(int r, int c) const { return static_cast<uint8_t>(0xB0 + (r + c) % 4); }

  // The frame of the window of columns x rows at (top, left), as PageWindow composes one.
  Frame Window(int columns, int windowRows, int top, int left) const {
    Frame f;
    f.columns = static_cast<uint16_t>(columns);
    f.rows = static_cast<uint16_t>(windowRows);
    f.cells.assign(size_t(columns) * size_t(windowRows) * 2, 0);
    f.rgb.assign(f.cells.size(), 0);
    f.blink = false;
    f.pagePlace = {.page = this, .top = top, .left = left};
    for (int r = 0; r < windowRows; ++r)
      for (int c = 0; c < columns; ++c) {
        const size_t i = size_t(r) * size_t(columns) + size_t(c);
        const int pr = top + r;
        const int pc = left + c;
        const bool on = pr < rows && pc < width;
        f.cells[i * 2] = on ? Glyph(pr, pc) : ' ';
        f.cells[i * 2 + 1] = on ? 0x07 : 0x00;
        f.rgb[i * 2] = on ? Fg(pr, pc) : 0;
        f.rgb[i * 2 + 1] = on ? Bg(pr, pc) : 0;
      }
    return f;
  }
};

Rgb RgbOf(uint32_t v) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Every cell of the frame as the model shows it: its glyph and, at the depth, its colours.
void ExpectShown(const testsupport::TerminalModel& model, const Frame& f, ColourDepth depth) {
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) {
      const size_t i = size_t(r) * f.columns + size_t(c);
      const uint8_t glyph = f.cells[i * 2];
      const testsupport::ModelCell& cell = model.At(r, c);
      ASSERT_EQ(cell.glyph, std::string(Cp437Utf8(glyph))) << r << "," << c;
      bool bold = false;
      ASSERT_EQ(cell.background, SgrRgb(depth, RgbOf(f.rgb[i * 2 + 1]), true, true, &bold))
          << r << "," << c;
      if (glyph != ' ') {
        ASSERT_EQ(cell.foreground, SgrRgb(depth, RgbOf(f.rgb[i * 2]), false, true, &bold))
            << r << "," << c;
      }
    }
}

TEST(PagePresenter, AWindowOfAPageIsShownCellForCellAtEachDepth) {
  const TestPage page{.width = 200, .rows = 90};
  for (const ColourDepth depth : {ColourDepth::kDirect, ColourDepth::k256, ColourDepth::k16}) {
    SCOPED_TRACE(static_cast<int>(depth));
    const TerminalCaps caps = XtermCaps(depth);
    PagePresenter p(caps);
    p.SetTerminalSize(200, 60);
    testsupport::TerminalModel model(200, 60, caps.backColourErase, true);
    const Frame f = page.Window(200, 60, 0, 0);
    p.Present(f);
    model.Feed(p.Output());
    p.Output().clear();
    ExpectShown(model, f, depth);
    EXPECT_FALSE(model.ScrolledByAGlyph());
    EXPECT_EQ(model.Unknown(), "");
  }
  // Direct colour is exact: the cell's own components.
  bool bold = false;
  EXPECT_EQ(SgrRgb(ColourDepth::kDirect, {1, 2, 3}, false, true, &bold), "38;2;1;2;3");
  // At 16 colours the nearest PC colour: a dark red near the VGA's red is SGR 31.
  EXPECT_EQ(SgrRgb(ColourDepth::k16, {160, 10, 0}, false, true, &bold), "31");
}

// A move down or up by a row of the same page scrolls the terminal's rows and sends the one row
// that comes into view: about one row of cells, not the screen.
TEST(PagePresenter, AMoveByARowIsAScrollAndOneRowOfBytes) {
  const TestPage page{.width = 160, .rows = 200};
  const TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
  PagePresenter p(caps);
  p.SetTerminalSize(80, 25);
  testsupport::TerminalModel model(80, 25, caps.backColourErase, true);
  p.Present(page.Window(80, 25, 0, 0));
  const size_t whole = p.Output().size();
  model.Feed(p.Output());
  p.Output().clear();
  int before = 0;
  for (const int top : {1, 2, 1, 0, 3}) {
    SCOPED_TRACE(top);
    const Frame f = page.Window(80, 25, top, 0);
    p.Present(f);
    const size_t bytes = p.Output().size();
    model.Feed(p.Output());
    p.Output().clear();
    ExpectShown(model, f, ColourDepth::kDirect);
    // The rows that come in, each about a 25th of the whole (its first pen whole again after
    // the scroll), and a few bytes of scrolling.
    const size_t moved = size_t(std::abs(top - before));
    before = top;
    EXPECT_LT(bytes, (whole / 25 + whole / 250 + 32) * moved)
        << "a move sent " << bytes << " of " << whole;
  }
  EXPECT_TRUE(model.Scrolled());
  EXPECT_FALSE(model.RegionSet());
}

// Sideways moves and moves of many rows show the new window exactly; so does another page.
TEST(PagePresenter, SidewaysAndFarMovesAndAnotherPageAreShownExactly) {
  const TestPage page{.width = 300, .rows = 120};
  const TestPage other{.width = 90, .rows = 30};
  const TerminalCaps caps = XtermCaps(ColourDepth::k256);
  PagePresenter p(caps);
  p.SetTerminalSize(100, 40);
  testsupport::TerminalModel model(100, 40, caps.backColourErase, true);
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    const bool second = i % 13 == 12;
    const TestPage& shown = second ? other : page;
    const int top = second ? 0 : int(random() % 81);
    const int left = second ? 0 : int(random() % 201);
    SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(top) + "," + std::to_string(left));
    const Frame f = shown.Window(100, 40, top, left);
    p.Present(f);
    model.Feed(p.Output());
    p.Output().clear();
    ExpectShown(model, f, ColourDepth::k256);
  }
  EXPECT_FALSE(model.ScrolledByAGlyph());
}

// On a terminal that wraps at once after its last column (and scrolls at its last cell), the
// bottom right cell is never written; every other cell of each window is shown exactly, after
// moves by a row either way, sideways and far, and the terminal never scrolls by a glyph.
TEST(PagePresenter, OnATerminalThatWrapsAtOnceAllButTheLastCellAreShownExactly) {
  const TestPage page{.width = 160, .rows = 200};
  TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
  caps.lastCellSafe = false;
  PagePresenter p(caps);
  p.SetTerminalSize(80, 24);
  testsupport::TerminalModel model(80, 24, caps.backColourErase, false);
  const struct {
    int top;
    int left;
  } windows[] = {{0, 0},  {0, 3},   {1, 3},  {2, 3},  {1, 3},  {0, 3},  {24, 3},
                 {23, 3}, {22, 80}, {23, 0}, {60, 5}, {59, 5}, {61, 5}, {0, 0}};
  for (const auto& w : windows) {
    SCOPED_TRACE(std::to_string(w.top) + "," + std::to_string(w.left));
    const Frame f = page.Window(80, 24, w.top, w.left);
    p.Present(f);
    model.Feed(p.Output());
    p.Output().clear();
    EXPECT_FALSE(model.ScrolledByAGlyph());
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < (r == 23 ? 79 : 80); ++c) {
        const size_t i = size_t(r) * 80 + size_t(c);
        ASSERT_EQ(model.At(r, c).glyph, std::string(Cp437Utf8(f.cells[i * 2]))) << r << "," << c;
        bool bold = false;
        ASSERT_EQ(model.At(r, c).background,
                  SgrRgb(ColourDepth::kDirect, RgbOf(f.rgb[i * 2 + 1]), true, true, &bold))
            << r << "," << c;
      }
  }
}

// Blinking cells (bit 7 of a page that blinks) blink as the screen's do, by the presenter's own
// phases: shown, then without their glyph, a phase each kBlinkPhaseMs; no SGR 5 is sent, which
// a terminal may show as a bright background (the Linux console does) or not at all. A page
// without blinking cells, or whose bit 7 is a bright background, needs no refresh.
TEST(PagePresenter, BlinkingCellsBlinkByThePresentersOwnPhasesWithoutSgr5) {
  const TestPage page{.width = 80, .rows = 25};
  Frame f = page.Window(80, 25, 0, 0);
  f.blink = true;
  for (const int c : {3, 4, 40}) {
    f.cells[(size_t(2) * 80 + size_t(c)) * 2] = 'A';
    f.cells[(size_t(2) * 80 + size_t(c)) * 2 + 1] = 0x8F;
  }
  const TerminalCaps caps = XtermCaps(ColourDepth::k16);
  PagePresenter p(caps);
  p.SetTerminalSize(80, 25);
  testsupport::TerminalModel model(80, 25, caps.backColourErase, true);
  std::string sent;
  for (const uint64_t now : {uint64_t{0}, uint64_t{kBlinkPhaseMs} + 10, uint64_t{2} * kBlinkPhaseMs,
                             uint64_t{5} * kBlinkPhaseMs + 1}) {
    SCOPED_TRACE(now);
    p.Present(f, now);
    model.Feed(p.Output());
    sent += p.Output();
    p.Output().clear();
    const bool off = now / kBlinkPhaseMs % 2 == 1;
    EXPECT_EQ(model.At(2, 3).glyph, off ? " " : "A");
    EXPECT_EQ(model.At(2, 40).glyph, off ? " " : "A");
    EXPECT_EQ(model.At(2, 5).glyph, std::string(Cp437Utf8(page.Glyph(2, 5))));
    bool bold = false;
    EXPECT_EQ(model.At(2, 3).background,
              SgrRgb(ColourDepth::k16, RgbOf(f.rgb[(2 * 80 + 3) * 2 + 1]), true, true, &bold));
    EXPECT_EQ(p.MsUntilRefresh(now), int(kBlinkPhaseMs - now % kBlinkPhaseMs));
  }
  // No SGR parameter 5 (blink) in what was sent: at 16 colours every parameter stands alone.
  for (size_t at = sent.find("\x1b["); at != std::string::npos; at = sent.find("\x1b[", at + 1)) {
    const size_t end = sent.find_first_of("ABCDHJKLMSTfhlmr", at + 2);
    ASSERT_NE(end, std::string::npos);
    if (sent[end] != 'm') continue;
    std::string params(1, ';');
    params.append(sent, at + 2, end - at - 2);
    params += ';';
    EXPECT_EQ(params.find(";5;"), std::string::npos) << params;
  }
  // Bit 7 as a bright background, or no blinking cell: nothing to refresh.
  f.blink = false;
  p.Present(f, 3 * kBlinkPhaseMs);
  EXPECT_EQ(p.MsUntilRefresh(3 * kBlinkPhaseMs), -1);
  p.Present(page.Window(80, 25, 1, 0), 4 * kBlinkPhaseMs);
  EXPECT_EQ(p.MsUntilRefresh(4 * kBlinkPhaseMs), -1);
}

}  // namespace
}  // namespace platform
