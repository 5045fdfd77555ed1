// SPDX-License-Identifier: MIT
// The colour form of a printed page against termshow's view of it: a page of every attribute
// and of colours of its own, printed at each depth of --colours and of a terminal type, and
// shown through its window by the page presenter on a terminal of that depth, looks the same
// cell for cell on a model terminal (glyph, colours, bold), with blinking on and off; without
// colour a glyph in its background's colour is not seen. Rows and columns are 0-based from the
// page's top left.
#include "render/printed_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picture/viewed_picture.h"
#include "platform/page_window.h"
#include "platform/terminal/page_presenter.h"
#include "platform/terminal/terminal_caps.h"
#include "render/printed_colours.h"
#include "tests/support/printed_depths.h"
#include "tests/support/terminal_model.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 14;  // 256 attributes on four glyphs, and a row of colours of its own

// Every attribute on a glyph, a shade, a blank and a block; then a row whose cells have
// colours of their own, bright and dark, foreground and background.
canvas::Page EveryAttribute(bool nonBlink) {
  canvas::Page page(kColumns);
  page.Reach(kRows);
  page.nonBlink = nonBlink;
  constexpr uint8_t kGlyphs[] = {'A', 0xB0, ' ', 0xDB};
  for (int cell = 0; cell < 1024; ++cell) {
    page.At(cell / kColumns, cell % kColumns) = {kGlyphs[cell / 256],
                                                 static_cast<uint8_t>(cell % 256)};
  }
  constexpr canvas::Rgb kOwn[] = {{250, 80, 80},  {120, 0, 0},  {90, 90, 250},   {0, 0, 110},
                                  {240, 240, 90}, {20, 20, 20}, {255, 255, 255}, {0, 150, 140}};
  for (int column = 0; column < kColumns; ++column) {
    page.At(kRows - 1, column) = {'#', 0x07};
    page.SetColours(
        kRows - 1, column,
        {canvas::TrueColour(kOwn[column % 8]), canvas::TrueColour(kOwn[(column / 8) % 8])});
  }
  return page;
}

// The page as termshow's view shows it: its window at the top left, composed and presented on
// a terminal of the caps.
testsupport::TerminalModel ShowViewed(canvas::Page page, const platform::TerminalCaps& caps) {
  const picture::ViewedPicture room(kColumns, picture::ViewerOptions{});
  platform::PageWindow window(room);
  window.Hold(std::move(page));
  platform::Frame frame;
  window.ComposeWindow(frame, kColumns, kRows);
  platform::PagePresenter presenter(caps);
  presenter.SetTerminalSize(kColumns, kRows + 1);
  presenter.Present(frame);
  testsupport::TerminalModel model(kColumns, kRows + 1, true, true);
  model.Feed(presenter.Output());
  return model;
}

TEST(PrintedPage, EveryDepthLooksAsTheViewShowsIt) {
  std::vector<testsupport::PrintedDepth> depths;
  std::string error;
  ASSERT_TRUE(testsupport::PrintedDepths(true, &depths, &error)) << error;
  for (const testsupport::PrintedDepth& d : depths) {
    const platform::TerminalCaps& caps = d.caps;
    for (const bool nonBlink : {false, true}) {
      SCOPED_TRACE(testing::Message() << "depth " << int(caps.colours) << " "
                                      << (d.term ? d.term : "") << (nonBlink ? " iCE" : " blink"));
      const canvas::Page page = EveryAttribute(nonBlink);
      const testsupport::TerminalModel printed = testsupport::ShowPrinted(
          render::PrintPageInColour(page, render::PrintedColours(d.choice, d.term, nullptr)),
          kColumns, kRows + 1);
      const testsupport::TerminalModel viewed = ShowViewed(EveryAttribute(nonBlink), caps);
      int differ = 0;
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
          const testsupport::ModelCell& a = printed.At(row, column);
          const testsupport::ModelCell& b = viewed.At(row, column);
          // A blank shows only its background.
          const bool same = a.glyph == b.glyph && a.background == b.background &&
                            (a.glyph == " " || (a.foreground == b.foreground && a.bold == b.bold));
          // Without colour a glyph drawn in its background's colour, which the picture does
          // not show, is not shown.
          const canvas::CellLook look = canvas::LookOf(page, row, column);
          if (caps.colours == platform::ColourDepth::kNone && look.foreground == look.background &&
              b.glyph != " " && ++differ <= 5) {
            ADD_FAILURE() << "row " << row << " column " << column << " attribute 0x" << std::hex
                          << int(page.At(row, column).attribute) << ": '" << b.glyph
                          << "' shown in its background's colour";
          }
          if (!same && ++differ <= 5) {
            ADD_FAILURE() << "row " << row << " column " << column << " attribute 0x" << std::hex
                          << int(page.At(row, column).attribute) << ": printed '" << a.glyph << "' "
                          << a.foreground << "/" << a.background << " bold " << a.bold
                          << ", viewed '" << b.glyph << "' " << b.foreground << "/" << b.background
                          << " bold " << b.bold;
          }
        }
      }
      EXPECT_EQ(differ, 0);
    }
  }
}

}  // namespace
