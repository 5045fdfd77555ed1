// The presenter, on the exact bytes it sends: the first frame, small changes and the motion
// chosen for them, colours at each depth, blinking, monochrome attributes, the cursor, the
// size notice and full redraws.
#include "platform/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr const char* kClearDirect = "\x1b[0m\x1b[48;2;0;0;0m\x1b[H\x1b[2J";
constexpr const char* kGreyDirect = "\x1b[38;2;170;170;170m";
constexpr uint16_t kHidden = 0x2000;

constexpr const char* kShowCursor = "\x1b[?12l\x1b[?25h";  // xterm's cnorm

class Presenter : public ::testing::Test {
 protected:
  Presenter() { Resize(25); }

  void Resize(uint16_t rows) {
    rows_ = rows;
    cells_.assign(size_t{rows} * 80 * 2, 0);
    for (size_t i = 0; i < cells_.size(); i += 2) {
      cells_[i] = ' ';
      cells_[i + 1] = 0x07;
    }
  }
  void Set(int row, int column, uint8_t character, uint8_t attribute) {
    cells_[(row * 80 + column) * 2] = character;
    cells_[(row * 80 + column) * 2 + 1] = attribute;
  }
  std::string Show(TerminalPresenter& p, uint64_t nowMs = 0, uint16_t cursor = 0,
                   uint16_t shape = kHidden, bool mono = false) {
    p.Present({cells_, rows_, cursor, shape, mono}, nowMs);
    return Take(p);
  }
  static std::string Take(TerminalPresenter& p) {
    std::string out = std::move(p.Output());
    p.Output().clear();
    return out;
  }

  std::vector<uint8_t> cells_;
  uint16_t rows_ = 25;
};

TEST_F(Presenter, FirstFrameOfABlankScreenIsOneClearInExplicitBlack) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  EXPECT_EQ(Show(p), std::string(kClearDirect) + "\x1b[?25l");
  EXPECT_EQ(Show(p), "");
}

TEST_F(Presenter, OneCellChangeCostsAHandfulOfBytes) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  Show(p);
  Set(12, 40, 'X', 0x1E);
  const std::string change = Show(p);
  EXPECT_EQ(change, "\x1b[13;41H\x1b[38;2;255;255;85;48;2;0;0;170mX");
  Set(12, 40, ' ', 0x07);
  EXPECT_EQ(Show(p), "\b\x1b[48;2;0;0;0m ");
}

TEST_F(Presenter, CursorMotionIsTheShortestOfTheWaysThere) {
  struct Move {
    const char* what;
    int r1, c1, r2, c2;
    std::string between;  // what is sent between the two letters
  } moves[] = {
      {"next cell", 5, 10, 5, 11, ""},
      {"two blank cells: rewritten", 5, 10, 5, 13, "  "},
      {"far on the same row", 5, 10, 5, 30, "\x1b[19C"},
      {"same column, next row", 5, 10, 6, 10, "\n\b"},
      {"far away", 5, 10, 20, 70, "\x1b[21;71H"},
      {"after the last column", 5, 79, 6, 0, "\r\n"},
      {"start of the next row", 5, 70, 6, 2, "\r\n  "},
  };
  for (const Move& m : moves) {
    Resize(25);
    TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
    Show(p);
    Set(m.r1, m.c1, 'A', 0x07);
    Set(m.r2, m.c2, 'B', 0x07);
    std::string expected =
        (m.c1 == 0 ? "\x1b[" + std::to_string(m.r1 + 1) + "H"
                   : "\x1b[" + std::to_string(m.r1 + 1) + ";" + std::to_string(m.c1 + 1) + "H") +
        kGreyDirect + "A" + m.between + "B";
    EXPECT_EQ(Show(p), expected) << m.what;
  }
}

TEST_F(Presenter, DifferentlyColouredCellsInTheGapAreSkippedNotRewritten) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  Set(5, 11, 'x', 0x0C);
  Set(5, 12, 'y', 0x0C);
  Show(p);
  Set(5, 10, 'A', 0x07);
  Set(5, 13, 'B', 0x07);
  // From after the y, back to the A, then over the x and y without writing them.
  EXPECT_EQ(Show(p), std::string("\b\b\b") + kGreyDirect + "A\x1b[2CB");
}

TEST(PresenterColours, EveryPcColourAtEveryDepth) {
  const char* direct[16] = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                            "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                            "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                            "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
  const int xterm256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  const int fg16[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int fg8[16] = {30, 34, 32, 36, 31, 35, 33, 37, 30, 34, 32, 36, 31, 35, 33, 37};
  for (uint8_t c = 0; c < 16; ++c) {
    EXPECT_EQ(SgrColour(ColourDepth::kDirect, c, false), std::string("38;2;") + direct[c]);
    EXPECT_EQ(SgrColour(ColourDepth::kDirect, c, true), std::string("48;2;") + direct[c]);
    EXPECT_EQ(SgrColour(ColourDepth::k256, c, false), "38;5;" + std::to_string(xterm256[c]));
    EXPECT_EQ(SgrColour(ColourDepth::k256, c, true), "48;5;" + std::to_string(xterm256[c]));
    EXPECT_EQ(SgrColour(ColourDepth::k16, c, false), std::to_string(fg16[c]));
    EXPECT_EQ(SgrColour(ColourDepth::k16, c, true), std::to_string(fg16[c] + 10));
    EXPECT_EQ(SgrColour(ColourDepth::k8, c, false), std::to_string(fg8[c]));
    EXPECT_EQ(SgrColour(ColourDepth::k8, c, true), std::to_string(fg8[c] + 10));
    EXPECT_EQ(SgrColour(ColourDepth::kNone, c, false), "");
  }
}

TEST(PresenterColours, Nearest256ColourAvoidsTheThemeableSixteen) {
  EXPECT_EQ(NearestXterm256({0, 0, 0}), 16);
  EXPECT_EQ(NearestXterm256({255, 255, 255}), 231);
  EXPECT_EQ(NearestXterm256({128, 128, 128}), 244);
}

TEST_F(Presenter, CellColoursAtEachDepthForATableOfAttributes) {
  struct Case {
    uint8_t attribute;
    ColourDepth depth;
    std::string sgr;  // sent before the letter, after the clear
  } cases[] = {
      {0x1E, ColourDepth::kDirect, "\x1b[38;2;255;255;85;48;2;0;0;170m"},
      {0x1E, ColourDepth::k256, "\x1b[38;5;227;48;5;19m"},
      {0x1E, ColourDepth::k16, "\x1b[93;44m"},
      {0x1E, ColourDepth::k8, "\x1b[1;33;44m"},
      {0x4F, ColourDepth::k16, "\x1b[97;41m"},
      {0x4F, ColourDepth::k8, "\x1b[1;37;41m"},
      {0x06, ColourDepth::k16, "\x1b[33m"},
      {0x08, ColourDepth::k256, "\x1b[38;5;240m"},
      {0x08, ColourDepth::k8, "\x1b[1;30m"},
      {0x70, ColourDepth::k16, "\x1b[30;47m"},
      {0x0A, ColourDepth::kDirect, "\x1b[38;2;85;255;85m"},
  };
  for (const Case& c : cases) {
    TerminalPresenter p(XtermCaps(c.depth));
    const std::string clear = Show(p);
    ASSERT_EQ(clear.substr(clear.size() - 6), "\x1b[?25l");
    Set(0, 0, 'A', c.attribute);
    EXPECT_EQ(Show(p), c.sgr + "A")
        << "attribute " << int(c.attribute) << " depth " << int(c.depth);
    Set(0, 0, ' ', 0x07);
  }
}

TEST_F(Presenter, EightColoursTurnBoldOffWithAResetAndSetColoursAgain) {
  TerminalPresenter p(XtermCaps(ColourDepth::k8));
  Set(0, 0, 'A', 0x0F);
  Set(0, 1, 'B', 0x07);
  EXPECT_EQ(Show(p), "\x1b[0m\x1b[40m\x1b[H\x1b[2J\x1b[1;37mA\x1b[0;37;40mB\x1b[?25l");
}

TEST_F(Presenter, GlyphsAreUtf8AndBlankCharactersNeedNothingOnACleanScreen) {
  TerminalPresenter p(XtermCaps(ColourDepth::k16));
  Set(0, 0, 0xB0, 0x07);
  Set(0, 1, 0x01, 0x07);
  Set(0, 2, 0x00, 0x07);
  Set(0, 3, 0xFF, 0x07);
  Set(0, 4, 'Q', 0x00);  // black on black cannot be seen
  EXPECT_EQ(Show(p), "\x1b[0m\x1b[40m\x1b[H\x1b[2J\x1b[37m\xe2\x96\x91\xe2\x98\xba\x1b[?25l");
}

TEST_F(Presenter, BlinkingCellsLoseTheirForegroundEveryOtherPhaseAndOnlyTheyAreResent) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  Show(p);
  EXPECT_EQ(p.MsUntilRefresh(0), -1);
  Set(0, 0, 'B', 0x8E);
  Set(0, 5, 'N', 0x0E);
  Show(p, 0);
  p.Refresh(100);
  EXPECT_EQ(Take(p), "");
  EXPECT_EQ(p.MsUntilRefresh(100), kBlinkPhaseMs - 100);
  EXPECT_EQ(p.MsUntilRefresh(kBlinkPhaseMs), 0);
  EXPECT_EQ(p.MsUntilRefresh(kBlinkPhaseMs + 30), 0);
  p.Refresh(kBlinkPhaseMs);
  EXPECT_EQ(p.MsUntilRefresh(kBlinkPhaseMs), kBlinkPhaseMs);
  EXPECT_EQ(Take(p), "\r ");
  p.Refresh(2 * kBlinkPhaseMs);
  EXPECT_EQ(Take(p), "\bB");
  // A frame presented during the hidden phase shows it hidden at once.
  EXPECT_EQ(Show(p, 3 * kBlinkPhaseMs + 10), "\b ");
}

TEST_F(Presenter, MonochromeAttributesUseTheTerminalsOwnAttributes) {
  struct Case {
    uint8_t attribute;
    std::string shown;
  } cases[] = {
      {0x07, "A"},        {0x0F, "\x1b[1mA"},   {0x01, "\x1b[4mA"}, {0x09, "\x1b[1;4mA"},
      {0x70, "\x1b[7mA"}, {0x78, "\x1b[1;7mA"}, {0x00, ""},         {0x08, ""},
      {0x77, "\x1b[7m "}, {0x17, "A"},          {0x87, "A"},        {0x0A, "\x1b[1mA"},
  };
  for (const Case& c : cases) {
    Resize(25);
    TerminalPresenter p(XtermCaps(ColourDepth::kNone));
    Set(0, 0, 'A', c.attribute);
    EXPECT_EQ(Show(p, 0, 0, kHidden, true), "\x1b[0m\x1b[H\x1b[2J" + c.shown + "\x1b[?25l")
        << "attribute " << int(c.attribute);
  }
}

TEST_F(Presenter, MonochromeReverseToNormalResetsAndBlinkDropsTheUnderline) {
  TerminalPresenter p(XtermCaps(ColourDepth::kNone));
  Set(0, 0, 'A', 0x70);
  Set(0, 1, 'B', 0x07);
  Set(0, 2, 'C', 0x81);
  EXPECT_EQ(Show(p, 0, 0, kHidden, true), "\x1b[0m\x1b[H\x1b[2J\x1b[7mA\x1b[0mB\x1b[4mC\x1b[?25l");
  p.Refresh(kBlinkPhaseMs);
  EXPECT_EQ(Take(p), "\b\x1b[0m ");
  // A colour image on a terminal without colour is shown with the same attributes.
  TerminalPresenter q(XtermCaps(ColourDepth::kNone));
  Resize(25);
  Set(0, 0, 'A', 0x70);
  EXPECT_EQ(Show(q), "\x1b[0m\x1b[H\x1b[2J\x1b[7mA\x1b[?25l");
}

TEST(PresenterCursor, LookOfEachBiosShape) {
  struct Case {
    uint16_t shape;
    bool mono;
    CursorLook look;
  } cases[] = {
      {0x2000, false, CursorLook::kHidden},    {0x2607, false, CursorLook::kHidden},
      {0x0700, false, CursorLook::kHidden},    {0x0607, false, CursorLook::kUnderline},
      {0x0507, false, CursorLook::kUnderline}, {0x0007, false, CursorLook::kBlock},
      {0x0307, false, CursorLook::kBlock},     {0x0B0C, true, CursorLook::kUnderline},
      {0x090C, true, CursorLook::kUnderline},  {0x000C, true, CursorLook::kBlock},
      {0x0B0C, false, CursorLook::kUnderline},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(CursorLookOf(c.shape, c.mono)), static_cast<int>(c.look))
        << std::hex << c.shape;
  }
}

TEST_F(Presenter, CursorIsShownWhereAndAsTheBiosSaysAndOnlyChangesAreSent) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  EXPECT_EQ(Show(p, 0, 0x0203, 0x0607),
            std::string(kClearDirect) + "\n\n   " + kShowCursor + "\x1b[3 q");
  EXPECT_EQ(Show(p, 0, 0x0203, 0x0607), "");
  EXPECT_EQ(Show(p, 0, 0x0203, 0x0007), "\x1b[1 q");
  EXPECT_EQ(Show(p, 0, 0x0203, 0x2000), "\x1b[?25l");
  EXPECT_EQ(Show(p, 0, 0x0203, 0x0607), std::string(kShowCursor) + "\x1b[3 q");
  EXPECT_EQ(Show(p, 0, 0x0103, 0x0607), "\x1b[A");
  // A position off the screen hides it.
  EXPECT_EQ(Show(p, 0, 0x1900, 0x0607), "\x1b[?25l");
}

TEST_F(Presenter, SmallTerminalShowsOneCentredNoticeUntilItIsLargeEnough) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  p.SetTerminalSize(70, 20);
  Set(3, 3, 'X', 0x07);
  const std::string notice = "TERMSHOW needs a terminal of at least 80x25; this one is 70x20.";
  EXPECT_EQ(Show(p), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[10;" +
                         std::to_string((70 - notice.size()) / 2 + 1) + "H" + notice);
  EXPECT_TRUE(p.ShowingNotice());
  // The program goes on meanwhile; nothing of its screen reaches the terminal.
  Set(4, 4, 'Y', 0x07);
  EXPECT_EQ(Show(p), "");
  EXPECT_EQ(p.MsUntilRefresh(0), -1);
  // A terminal that is still too short says so again with its new size.
  p.SetTerminalSize(80, 24);
  p.Refresh(0);
  EXPECT_NE(Take(p).find("this one is 80x24."), std::string::npos);
  p.SetTerminalSize(80, 25);
  p.Refresh(0);
  EXPECT_FALSE(p.ShowingNotice());
  const std::string whole = Take(p);
  EXPECT_EQ(whole.rfind(kClearDirect, 0), 0u);
  EXPECT_NE(whole.find('X'), std::string::npos);
  EXPECT_NE(whole.find('Y'), std::string::npos);
}

TEST_F(Presenter, NoticeShortensItselfOnAVeryNarrowTerminal) {
  TerminalPresenter p(XtermCaps(ColourDepth::kDirect));
  p.SetTerminalSize(30, 10);
  EXPECT_EQ(Show(p), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[5;5HNeeds 80x25, is 30x10");
  Resize(40);
  p.SetTerminalSize(80, 30);
  EXPECT_NE(Show(p).find("80x40"), std::string::npos);
}

TEST_F(Presenter, LargerTerminalShowsTheScreenAtItsTopLeftAndTheRestBlack) {
  Set(0, 0, 'X', 0x07);
  TerminalPresenter withErase(XtermCaps(ColourDepth::kDirect));
  withErase.SetTerminalSize(100, 30);
  EXPECT_EQ(Show(withErase), std::string(kClearDirect) + kGreyDirect + "X\x1b[?25l");

  // Without background colour erase, a clear would leave the default colour: the cells
  // outside the screen are written black, and every cell of the screen too.
  TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
  caps.backColourErase = false;
  TerminalPresenter noErase(caps);
  noErase.SetTerminalSize(100, 30);
  const std::string out = Show(noErase);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[80C" + std::string(20, ' ')),
            std::strlen("\x1b[0m\x1b[48;2;0;0;0m\x1b[H"));
  EXPECT_NE(out.find("\r\n" + std::string(100, ' ')), std::string::npos);
  EXPECT_NE(out.find(std::string(kGreyDirect) + "X"), std::string::npos);
  EXPECT_GE(out.size(), size_t(25 * 100 + 5 * 100));
}

TEST_F(Presenter, WholeScreenIsSentAgainAfterInvalidationOrResize) {
  TerminalPresenter p(XtermCaps(ColourDepth::k256));
  Set(0, 0, 'X', 0x1E);
  Set(24, 79, 'Z', 0x4F);
  const std::string first = Show(p, 0, 0x0A0A, 0x0607);
  EXPECT_EQ(Show(p, 0, 0x0A0A, 0x0607), "");
  p.Invalidate();
  EXPECT_EQ(p.MsUntilRefresh(0), 0);
  p.Refresh(0);
  EXPECT_EQ(Take(p), first);
  p.SetTerminalSize(80, 25);
  p.Refresh(0);
  EXPECT_EQ(Take(p), first);
}

TEST_F(Presenter, LastCellIsLeftAloneWhereWritingItWouldScroll) {
  TerminalCaps caps = XtermCaps(ColourDepth::k16);
  caps.lastCellSafe = false;
  TerminalPresenter p(caps);
  Show(p);
  Set(24, 79, 'Z', 0x07);
  EXPECT_EQ(Show(p), "");
  p.SetTerminalSize(81, 25);
  EXPECT_NE(Show(p).find('Z'), std::string::npos);
}

TEST_F(Presenter, NoDepthEverFallsBackToTheTerminalsDefaultColours) {
  for (ColourDepth depth :
       {ColourDepth::k8, ColourDepth::k16, ColourDepth::k256, ColourDepth::kDirect}) {
    Resize(25);
    for (int i = 0; i < 256; ++i)
      Set(i / 80, i % 80, 'A', static_cast<uint8_t>(i));
    TerminalPresenter p(XtermCaps(depth));
    const std::string out = Show(p);
    for (const char* defaultColour :
         {"[39m", "[49m", ";39m", ";49m", "[39;", "[49;", ";39;", ";49;"}) {
      EXPECT_EQ(out.find(defaultColour), std::string::npos) << int(depth) << " " << defaultColour;
    }
  }
}

}  // namespace
}  // namespace platform
