// SPDX-License-Identifier: MIT
// End-to-end tests of the real program in tmux showing whole pictures: iCE colours, which give
// attribute bit 7 a bright background instead of blink, and a tall picture's view moved through
// all of it with --scroll, and the next and previous picture of the list with Space and
// Backspace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/cp437.h"
#include "tests/support/file_reader.h"
#include "tests/support/run_program.h"

#include "tests/support/pane_cells.h"
#include "tests/support/process_facts.h"
#include "tests/support/program_in_pane.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::Cleared;
using testsupport::kTrueColour;
using testsupport::Lines;
using testsupport::ParseCapture;
using testsupport::PollUntil;

class WholePictures : public testsupport::ProgramInPane {
 protected:
  // A key of a picture's view and the picture's row the pane shows first after it.
  struct Move {
    const char* key;
    size_t firstRow;
  };
  // Sends each key; after each the pane shows the picture from the move's row (shows waits
  // for that, leaving what differs in difference).
  template <class Shows>
  void MoveThrough(const std::vector<Move>& moves, Shows shows, const std::string& difference) {
    for (const Move& move : moves) {
      SCOPED_TRACE(move.key);
      ASSERT_TRUE(tmux_->SendKey(move.key));
      EXPECT_TRUE(shows(move.firstRow)) << difference << "\n" << Text();
      ASSERT_FALSE(testsupport::ProcessEnded(pid_)) << "the program ended";
    }
  }

  // Starts the program with the arguments in the tree's folder and watches it.
  void StartInList(const platform::testing::TempTree& tree,
                   const std::vector<std::string>& arguments) {
    Start({.environment = kTrueColour, .directory = tree.Root(), .arguments = arguments});
    ASSERT_TRUE(tmux_->Watch(80, 25));
  }
};

// A cell of attribute 0xC4 (red on red, bit 7 set): with --ice on it is red on bright red at
// 24 bits, its glyph seen through every blink phase; without, red on the same dark red shows
// no glyph at all.
TEST_F(WholePictures, IceOnShowsAttributeC4AsRedOnBrightRedNotBlinking) {
  platform::testing::TempTree tree;
  tree.File("ice.ans", "\x1b[2J\x1b[H\x1b[0;5;31;41mICE\x1b[0m");
  struct Case {
    std::vector<std::string> arguments;
    std::string background;
    bool glyphsSeen;  // in every look, else in none
  } cases[] = {
      {{"--ice", "on"}, "48;2;255;85;85", true},
      {{}, "48;2;170;0;0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyphsSeen ? "ice" : "blink");
    StartInList(tree, c.arguments);
    const std::string list = tmux_->SeenSettled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    ASSERT_TRUE(PollUntil([&] { return tmux_->CaptureSeen() != list; }, 5000));
    // Looks at the cells now and then over more than four blink phases.
    int looks = 0, seen = 0;
    PollUntil(
        [&] {
          const testsupport::PaneCells cells = ParseCapture(tmux_->CaptureSeen());
          if (cells.empty() || cells[0].size() < 3) return false;
          ++looks;
          for (int column = 0; column < 3; ++column) {
            const testsupport::PaneCell& cell = cells[0][size_t(column)];
            EXPECT_EQ(cell.background, c.background) << "column " << column;
            EXPECT_FALSE(cell.blink) << "column " << column;
            if (cell.Blank()) continue;
            ++seen;
            EXPECT_EQ(cell.glyph, std::string(1, "ICE"[column]));
            EXPECT_EQ(cell.foreground, "38;2;170;0;0") << "column " << column;
          }
          return false;
        },
        1200);
    EXPECT_GE(looks, 5);
    EXPECT_EQ(seen, c.glyphsSeen ? 3 * looks : 0);
    ASSERT_TRUE(tmux_->SendKey("a"));
    EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
    EndWithEsc();
  }
}

// Where the pane's first rows (25 unless said) differ from the rows of a whole picture from
// firstRow on, as termshow-render --full --cells prints them (one line of 80 cells a row): the
// glyphs of the cells that show one, and every background. Empty when they do not.
std::string DifferenceFromPicture(const testsupport::PaneCells& pane,
                                  const std::vector<std::string>& picture, size_t firstRow,
                                  size_t rows = 25) {
  if (pane.size() < rows) return "the pane has " + std::to_string(pane.size()) + " rows";
  for (size_t r = 0; r < rows; ++r) {
    const std::string& line = picture[firstRow + r];
    for (size_t c = 0; c < 80; ++c) {
      const unsigned character = std::stoul(line.substr(c * 5, 2), nullptr, 16);
      const unsigned attribute = std::stoul(line.substr(c * 5 + 2, 2), nullptr, 16);
      const platform::Rgb bg = platform::kVgaPalette[(attribute >> 4) & 7];
      char background[32];
      std::snprintf(background, sizeof background, "48;2;%u;%u;%u", bg.r, bg.g, bg.b);
      const testsupport::PaneCell& cell = pane[r][c];
      const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c) +
                                " (picture row " + std::to_string(firstRow + r) + ")";
      if (cell.background != background) return where + ": background " + cell.background;
      const bool blank = character == 0 || character == 0x20 || character == 0xFF ||
                         (attribute & 0x0F) == ((attribute >> 4) & 7);
      if (!blank && !(attribute & 0x80) &&
          cell.glyph != platform::Cp437Utf8(static_cast<uint8_t>(character)))
        return where + ": glyph " + cell.glyph;
    }
  }
  return "";
}

// A tall picture of the corpus viewed with --scroll: Home shows its first rows as
// termshow-render --full has them, PgDn, Up and End move through it, and any other key gives
// the list back cell for cell.
TEST_F(WholePictures, ScrollMovesTheViewThroughTheWholePictureAndAnyOtherKeyEndsIt) {
  namespace fs = std::filesystem;
  // 1078 rows, drawn from where the cursor is without clearing the screen first.
  const fs::path picture = fs::path(TERMSHOW_CORPUS_DIR) / "art008.ans";
  if (!fs::is_regular_file(picture)) GTEST_SKIP() << "no corpus picture " << picture;
  platform::testing::TempTree tree;
  fs::copy_file(picture, tree.Path("tall.ans"));
  const platform::testing::TempTree elsewhere;  // for the output files of the run
  const testsupport::ProgramResult rendered = testsupport::RunProgram(
      TERMSHOW_RENDER_BINARY, {"--full", "--cells", tree.Path("tall.ans")}, elsewhere.Root());
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  std::vector<std::string> whole = Lines(rendered.out);
  whole.pop_back();  // the cursor line
  ASSERT_GT(whole.size(), 250u);
  const size_t bottom = whole.size() - 25;  // the first row of the screen as drawn

  StartInList(tree, {"--scroll"});
  const std::string list = tmux_->SeenSettled();
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  std::string difference;
  const auto shows = [&](size_t firstRow) {
    return PollUntil(
        [&] {
          difference = DifferenceFromPicture(ParseCapture(tmux_->CaptureSeen()), whole, firstRow);
          return difference.empty();
        },
        5000);
  };
  ASSERT_TRUE(shows(bottom)) << difference << "\n" << Text();
  const std::string drawn = tmux_->SeenSettled();
  MoveThrough({{"Home", 0},
               {"PageDown", 25},
               {"Down", 26},
               {"Up", 25},
               {"Up", 24},
               {"End", bottom},
               {"Up", bottom - 1},
               {"PageUp", bottom - 26},
               {"Home", 0}},
              shows, difference);
  ASSERT_TRUE(tmux_->SendKey("End"));
  EXPECT_EQ(WaitToLookLike(drawn, Cleared::kAsSeen), "");
  ASSERT_TRUE(tmux_->SendKey("Home"));
  EXPECT_TRUE(shows(0)) << difference;
  // Any other key, with the view moved: the list exactly as it was.
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
  EndWithEsc();
}

// The whole picture of a file as termshow-render --full --cells prints it, a line a row.
std::vector<std::string> WholePicture(const std::string& path) {
  const platform::testing::TempTree elsewhere;  // for the output files of the run
  const testsupport::ProgramResult rendered = testsupport::RunProgram(
      TERMSHOW_RENDER_BINARY, {"--full", "--cells", path}, elsewhere.Root());
  EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
  std::vector<std::string> whole = Lines(rendered.out);
  if (!whole.empty()) whole.pop_back();  // the cursor line
  return whole;
}

// Where the pane's first rows differ from those of a screen.
std::string DifferenceFromFirstRows(const std::string& pane, const std::string& screen,
                                    size_t rows) {
  testsupport::PaneCells shown = ParseCapture(pane);
  testsupport::PaneCells expected = ParseCapture(screen);
  if (shown.size() < rows) return "the pane has " + std::to_string(shown.size()) + " rows";
  shown.resize(rows);
  expected.resize(rows);
  return testsupport::LookDifference(shown, expected, Cleared::kAsSeen);
}

// In an 80x24 pane, the size most terminals open at: the title, the list and its highlight
// moved to the last entry, a tall corpus picture viewed (its last 24 rows, as the screen ends
// with the cursor on its last row; resized to 80x25 and back, its last 25 and 24) and with
// --scroll moved through to its first row and back to its end, the list back as it was.
TEST_F(WholePictures, In80x24TheListAndATallPictureAreSeenThroughTheTerminalsRows) {
  namespace fs = std::filesystem;
  const fs::path picture = fs::path(TERMSHOW_CORPUS_DIR) / "art008.ans";
  if (!fs::is_regular_file(picture)) GTEST_SKIP() << "no corpus picture " << picture;
  platform::testing::TempTree tree;
  for (int i = 10; i < 40; ++i)
    tree.File(std::string("a").append(std::to_string(i)) + ".ans", "\x1b[0mx");
  fs::copy_file(picture, tree.Path("zztall.ans"));
  const std::vector<std::string> whole = WholePicture(tree.Path("zztall.ans"));
  ASSERT_GT(whole.size(), 250u);
  const size_t end = whole.size() - 24;  // the picture's last 24 rows from here
  for (bool scroll : {false, true}) {
    SCOPED_TRACE(scroll ? "--scroll" : "without --scroll");
    Start({.columns = 80,
           .rows = 24,
           .directory = tree.Root(),
           .arguments = scroll ? std::vector<std::string>{"--scroll"} : std::vector<std::string>{}},
          testsupport::Until::kRunning);
    ASSERT_TRUE(tmux_->Watch(80, 24));
    // The title's first rows (its cursor, hidden, is on its first row), then the list.
    ASSERT_TRUE(tmux_->WaitForText("ANSI file viewer")) << Text();
    EXPECT_EQ(Text().find("Press any key"), std::string::npos);
    ASSERT_TRUE(tmux_->SendKey("Escape"));
    ASSERT_TRUE(tmux_->WaitForText("a10.ans")) << Text();
    const std::string list = tmux_->SeenSettled();
    EXPECT_NE(Lines(Text())[3].find(testsupport::kTopLeft), std::string::npos) << Text();
    // The highlight to the last entry: in sight on row 22, above the list's bottom border.
    ASSERT_TRUE(tmux_->SendKey("End"));
    ASSERT_TRUE(
        PollUntil([&] { return Lines(Text())[22].find("zztall.ans") != std::string::npos; }, 5000))
        << Text();
    const std::string onLast = tmux_->SeenSettled();
    EXPECT_EQ(ParseCapture(onLast)[22][20].background, "48;2;170;170;170");
    EXPECT_NE(Lines(Text())[23].find("\u2558"), std::string::npos) << Text();

    ASSERT_TRUE(tmux_->SendKey("Enter"));
    std::string difference;
    const auto shows = [&](size_t firstRow) {
      return PollUntil(
          [&] {
            difference =
                DifferenceFromPicture(ParseCapture(tmux_->CaptureSeen()), whole, firstRow, 24);
            return difference.empty();
          },
          10000);
    };
    ASSERT_TRUE(shows(end)) << difference << "\n" << Text();
    // Resized to 80x25 the whole screen is in sight, one row more above; back at 80x24, its
    // last 24 rows again.
    ASSERT_TRUE(tmux_->Resize(80, 25));
    EXPECT_TRUE(PollUntil(
        [&] {
          difference = DifferenceFromPicture(ParseCapture(tmux_->CaptureSeen()), whole, end - 1);
          return difference.empty();
        },
        5000))
        << difference << "\n"
        << Text();
    ASSERT_TRUE(tmux_->Resize(80, 24));
    EXPECT_TRUE(shows(end)) << difference << "\n" << Text();
    if (scroll) {
      MoveThrough({{"Home", 0},
                   {"PageDown", 24},
                   {"Down", 25},
                   {"Up", 24},
                   {"Up", 23},
                   {"End", end},
                   {"Up", end - 1},
                   {"PageUp", end - 25},
                   {"Home", 0},
                   {"Up", 0},
                   {"End", end},
                   {"Down", end}},
                  shows, difference);
    }
    ASSERT_TRUE(tmux_->SendKey("a"));
    EXPECT_EQ(WaitToLookLike(onLast, Cleared::kAsSeen), "");
    // The same list at 80x25 (a moment for the redraw: a pause, not a check) and back.
    ASSERT_TRUE(tmux_->Resize(80, 25));
    usleep(300 * 1000);
    EXPECT_EQ(DifferenceFromFirstRows(tmux_->SeenSettled(), onLast, 24), "");
    ASSERT_TRUE(tmux_->Resize(80, 24));
    EXPECT_EQ(WaitToLookLike(onLast, Cleared::kAsSeen), "");
    EndWithEsc();
  }
}

// With --scroll Space shows the next file of the list in the picture's place, past a
// directory, and Backspace the previous one; at the first file Backspace leaves the picture
// as it is; a key that ends the picture gives the list back as a person who moved down to the
// last file viewed and pressed Enter sees it.
TEST_F(WholePictures, SpaceAndBackspaceShowTheNextAndPreviousFileAndTheListFollows) {
  platform::testing::TempTree tree;
  tree.File("a.ans", "\x1b[2J\x1b[1;32mpicture A\x1b[0m");
  tree.Directory("b");
  tree.File("c.ans", "\x1b[2J\x1b[1;33mpicture C\x1b[0m");
  StartInList(tree, {"--scroll"});
  const auto shows = [&](const std::string& text) {
    return PollUntil([&] { return Text().rfind(text, 0) == 0; }, 5000);
  };
  // By hand first: down past b to c.ans, Enter, a key that ends the picture.
  const std::string list = tmux_->SeenSettled();
  PressAndSettle("Down");
  PressAndSettle("Down");
  ASSERT_TRUE(tmux_->SendKey("Enter"));
  ASSERT_TRUE(shows("picture C")) << Text();
  ASSERT_TRUE(tmux_->SendKey("a"));
  ASSERT_TRUE(PollUntil([&] { return tmux_->CaptureSeen() != list; }, 5000));
  const std::string byHand = tmux_->SeenSettled();
  PressAndSettle("Up");
  PressAndSettle("Up");
  EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");

  ASSERT_TRUE(tmux_->SendKey("Enter"));
  ASSERT_TRUE(shows("picture A")) << Text();
  ASSERT_TRUE(tmux_->SendKey("Space"));
  EXPECT_TRUE(shows("picture C")) << Text();
  ASSERT_TRUE(tmux_->SendKey("BSpace"));
  EXPECT_TRUE(shows("picture A")) << Text();
  const std::string first = tmux_->SeenSettled();
  PressQuietly("BSpace");  // the first file: the tone, the picture stays
  EXPECT_EQ(WaitToLookLike(first, Cleared::kAsSeen), "");
  ASSERT_FALSE(testsupport::ProcessEnded(pid_)) << "the program ended";
  ASSERT_TRUE(tmux_->SendKey("Space"));
  EXPECT_TRUE(shows("picture C")) << Text();
  ASSERT_TRUE(tmux_->SendKey("a"));
  EXPECT_EQ(WaitToLookLike(byHand, Cleared::kAsSeen), "");
  EndWithEsc();
}

// A tall corpus picture paced with --baud comes in with the pane's rows scrolled as the screen
// scrolls (index at the bottom row, in an 80x25 pane and in a wider one of 100x30): once it has
// all come, the pane shows its last rows as termshow-render --full has them, black beside
// them, and any other key gives the list back.
TEST_F(WholePictures, APacedTallPictureScrollsInAndShowsItsLastRows) {
  namespace fs = std::filesystem;
  const fs::path picture = fs::path(TERMSHOW_CORPUS_DIR) / "art012.ans";  // 275 rows
  if (!fs::is_regular_file(picture)) GTEST_SKIP() << "no corpus picture " << picture;
  platform::testing::TempTree tree;
  fs::copy_file(picture, tree.Path("tall.ans"));
  const std::vector<std::string> whole = WholePicture(tree.Path("tall.ans"));
  ASSERT_GT(whole.size(), 250u);
  for (const std::pair<int, int>& size : {std::pair{80, 25}, std::pair{100, 30}}) {
    const int columns = size.first;
    const int rows = size.second;
    // The screen has as many rows as the pane.
    const size_t bottom = whole.size() - size_t(rows);
    SCOPED_TRACE(testing::Message() << columns << "x" << rows);
    Start({.columns = columns,
           .rows = rows,
           .directory = tree.Root(),
           .arguments = {"--scroll", "--baud=115200"}});
    ASSERT_TRUE(tmux_->Watch(columns, rows));
    const std::string list = tmux_->SeenSettled();
    ASSERT_TRUE(tmux_->SendKey("Enter"));
    const auto entered = std::chrono::steady_clock::now();
    std::string difference;
    // 34,472 bytes at 11,520 a second: three seconds.
    EXPECT_TRUE(PollUntil(
        [&] {
          const testsupport::PaneCells pane = ParseCapture(tmux_->CaptureSeen());
          difference = DifferenceFromPicture(pane, whole, bottom, size_t(rows));
          for (size_t r = 0; difference.empty() && r < pane.size(); ++r) {
            for (size_t c = 80; difference.empty() && c < pane[r].size(); ++c) {
              if (pane[r][c].background != "48;2;0;0;0" || pane[r][c].glyph != " ")
                difference = "beside the screen, row " + std::to_string(r) + " column " +
                             std::to_string(c) + ": '" + pane[r][c].background + "'";
            }
          }
          return difference.empty();
        },
        20000))
        << difference << "\n"
        << Text();
    // The file's last bytes after its last rows change nothing seen, and a key while they
    // still come would draw them at once instead of ending the picture: the key waits until
    // every byte is due, and a second more.
    const auto transfer = std::chrono::milliseconds(fs::file_size(picture) * 10 * 1000 / 115200);
    std::this_thread::sleep_until(entered + transfer + std::chrono::seconds(1));
    ASSERT_TRUE(tmux_->SendKey("a"));
    EXPECT_EQ(WaitToLookLike(list, Cleared::kAsSeen), "");
    EndWithEsc();
  }
}

}  // namespace
