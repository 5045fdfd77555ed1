// SPDX-License-Identifier: MIT
// The colour form of a printed screen against termshow's presenter: a screen of every
// attribute, printed at each depth of --colours (mono too) and shown by the presenter on a
// terminal of that depth (without colour), looks the same cell for cell on a model terminal
// (glyph, colours, bold, underline, reverse), with blinking on and off. Rows and columns are
// 0-based.
#include "render/printed_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_presenter.h"
#include "render/printed_colours.h"
#include "tests/support/printed_depths.h"
#include "tests/support/terminal_model.h"

namespace {

constexpr int kRows = 25;

// Every attribute eight times over the screen, on a glyph, a shade, a blank and a block.
platform::Frame EveryAttribute(bool blink) {
  platform::Frame frame;
  frame.rows = kRows;
  frame.blink = blink;
  frame.cells.resize(size_t(kRows) * frame.columns * 2);
  constexpr uint8_t kGlyphs[] = {'A', 0xB0, ' ', 0xDB};
  for (size_t cell = 0; cell < frame.cells.size() / 2; ++cell) {
    frame.cells[cell * 2] = kGlyphs[(cell / 256) % 4];
    frame.cells[cell * 2 + 1] = static_cast<uint8_t>(cell % 256);
  }
  return frame;
}

// A printed screen as a terminal shows it, with a row to spare for the last line end.
testsupport::TerminalModel ShowPrinted(const std::string& printed) {
  return testsupport::ShowPrinted(printed, 80, kRows + 1);
}

// Whether a foreground's SGR parameters set the colour a background's set: a glyph in it
// cannot be seen.
bool SameColour(const std::string& foreground, const std::string& background) {
  if (foreground.size() > 3) return foreground.substr(2) == background.substr(2);  // 38;5 / 48;5
  if (foreground.empty() || background.empty()) return false;  // the terminal's own colours
  const int fg = std::stoi(foreground);
  const int bg = std::stoi(background);
  return bg - fg == 10;  // 30-37 and 40-47, 90-97 and 100-107
}

// Whether a glyph can be seen in a cell: neither blank nor in the background's colour.
bool Visible(const testsupport::ModelCell& cell) {
  return cell.glyph != " " && (cell.bold || cell.reverse || cell.underline ||
                               !SameColour(cell.foreground, cell.background));
}

testsupport::TerminalModel ShowPresented(const platform::Frame& frame,
                                         const platform::TerminalCaps& caps) {
  platform::TerminalPresenter presenter(caps);
  presenter.SetTerminalSize(80, kRows + 1);
  presenter.Present(frame, 0);
  testsupport::TerminalModel model(80, kRows + 1, true, true);
  model.Feed(presenter.Output());
  return model;
}

TEST(PrintedScreen, EveryDepthLooksAsThePresenterShowsIt) {
  // Each depth by name, against an xterm of that depth; and the depth of a terminal type,
  // against termshow's capabilities of that terminal.
  std::vector<testsupport::PrintedDepth> depths;
  std::string error;
  ASSERT_TRUE(testsupport::PrintedDepths(false, &depths, &error)) << error;
  for (const testsupport::PrintedDepth& d : depths) {
    const platform::TerminalCaps& caps = d.caps;
    for (const bool blink : {true, false}) {
      SCOPED_TRACE(testing::Message() << "depth " << int(caps.colours) << " "
                                      << (d.term ? d.term : "") << (blink ? " blink" : " iCE"));
      const platform::Frame frame = EveryAttribute(blink);
      const testsupport::TerminalModel printed = ShowPrinted(
          render::PrintInColour(frame, render::PrintedColours(d.choice, d.term, nullptr)));
      const testsupport::TerminalModel presented = ShowPresented(frame, caps);
      int differ = 0;
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 80; ++column) {
          const testsupport::ModelCell& a = printed.At(row, column);
          const testsupport::ModelCell& b = presented.At(row, column);
          // A glyph that cannot be seen shows only the background (and an underline).
          const bool same = a.background == b.background && a.reverse == b.reverse &&
                            a.underline == b.underline && Visible(a) == Visible(b) &&
                            (!Visible(a) || (a.glyph == b.glyph && a.foreground == b.foreground &&
                                             a.bold == b.bold));
          if (!same && ++differ <= 5) {
            ADD_FAILURE() << "row " << row << " column " << column << " attribute 0x" << std::hex
                          << int(frame.AttrAt(row, column)) << ": printed '" << a.glyph << "' "
                          << a.foreground << "/" << a.background << " bold " << a.bold
                          << " underline " << a.underline << " reverse " << a.reverse
                          << ", presented '" << b.glyph << "' " << b.foreground << "/"
                          << b.background << " bold " << b.bold << " underline " << b.underline
                          << " reverse " << b.reverse;
          }
        }
      }
      EXPECT_EQ(differ, 0);
    }
  }
}

// --colours mono: each cell exactly as the presenter shows it on a terminal without colour
// (the monochrome adapter's look: bold, underline, reverse, a glyph in black or white on white
// not seen), with no colour set, and blink where bit 7 blinks.
TEST(PrintedScreen, MonochromeLooksAsThePresenterShowsItOnATerminalWithoutColour) {
  for (const bool blink : {true, false}) {
    SCOPED_TRACE(blink ? "blink" : "iCE");
    const platform::Frame frame = EveryAttribute(blink);
    const std::string printed = render::PrintInColour(
        frame, render::PrintedColours(render::ColourChoice::kMono, nullptr, nullptr));
    const testsupport::TerminalModel model = ShowPrinted(printed);
    const testsupport::TerminalModel presented =
        ShowPresented(frame, platform::XtermCaps(platform::ColourDepth::kNone));
    int hidden = 0;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < 80; ++column) {
        const testsupport::ModelCell& a = model.At(row, column);
        const testsupport::ModelCell& b = presented.At(row, column);
        const std::string where = "row " + std::to_string(row) + " column " +
                                  std::to_string(column) + " attribute " +
                                  std::to_string(frame.AttrAt(row, column));
        ASSERT_EQ(a.glyph, b.glyph) << where;
        ASSERT_EQ(a.reverse, b.reverse) << where;
        ASSERT_EQ(a.underline, b.underline) << where;
        if (a.glyph != " ") {
          ASSERT_EQ(a.bold, b.bold) << where;
        }
        ASSERT_EQ(a.foreground + a.background, "") << where;
        hidden += a.glyph == " " && frame.CharAt(row, column) != ' ';
      }
    }
    EXPECT_GT(hidden, 0);  // black glyphs are not seen
    // Only the reset, bold, underline, reverse and, where blinking is on, blink.
    std::string sequences;
    for (size_t at = printed.find('\x1b'); at != std::string::npos;
         at = printed.find('\x1b', at + 1)) {
      const size_t end = printed.find('m', at);
      ASSERT_NE(end, std::string::npos);
      const std::string sgr = printed.substr(at, end + 1 - at);
      EXPECT_EQ(sgr.find_first_not_of("\x1b[0;1457m"), std::string::npos) << sgr;
      sequences += sgr;
    }
    EXPECT_EQ(sequences.find(";5") != std::string::npos, blink);
  }
}

}  // namespace
