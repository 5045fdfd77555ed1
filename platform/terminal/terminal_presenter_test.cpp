// SPDX-License-Identifier: MIT
// The presenter, on the exact bytes it sends: the first frame, small changes and the motion
// chosen for them, colours at each depth, blinking, monochrome attributes, the cursor, the
// size notice and full redraws.
#include "platform/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/terminal_model.h"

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

TEST_F(Presenter, WithBlinkingOffBit7GivesABrightBackgroundWhereTheTerminalCanShowIt) {
  struct Case {
    ColourDepth depth;
    bool brightBackgrounds;  // the 16-colour terminal's SGR 100-107
    std::string sgr;         // sent before the letter of attribute 0xCE, after the clear
  } cases[] = {
      {ColourDepth::kDirect, true, "\x1b[38;2;255;255;85;48;2;255;85;85m"},
      {ColourDepth::k256, true, "\x1b[38;5;227;48;5;203m"},
      {ColourDepth::k16, true, "\x1b[93;101m"},
      {ColourDepth::k16, false, "\x1b[93;41m"},  // the nearest dark one
      {ColourDepth::k8, true, "\x1b[1;33;41m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "depth " << int(c.depth) << " bright " << c.brightBackgrounds);
    TerminalCaps caps = XtermCaps(c.depth);
    caps.brightBackgrounds = c.brightBackgrounds;
    TerminalPresenter p(caps);
    Set(0, 0, 'A', 0xCE);
    p.Present({cells_, rows_, 0, kHidden, false, false}, 0);
    const std::string first = Take(p);
    EXPECT_NE(first.find(c.sgr + "A"), std::string::npos) << first;
    // It does not blink: nothing is due, and the hidden phase sends nothing.
    EXPECT_EQ(p.MsUntilRefresh(0), -1);
    p.Refresh(kBlinkPhaseMs);
    EXPECT_EQ(Take(p), "");
    // Blinking on again: the same cell is a blinking one on the dark background.
    p.Present({cells_, rows_, 0, kHidden, false, true}, kBlinkPhaseMs);
    EXPECT_NE(Take(p), "");
    EXPECT_EQ(p.MsUntilRefresh(kBlinkPhaseMs), int(kBlinkPhaseMs));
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
  p.SetTerminalSize(80, 19);
  p.Refresh(0);
  EXPECT_NE(Take(p).find("this one is 80x19."), std::string::npos);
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

namespace platform {
namespace {

// What a person must see in one cell of video memory at a colour depth (kNone: monochrome
// attributes), or outside the screen (character < 0).
struct Look {
  bool blank = true;
  std::string glyph;
  std::string foreground, background;  // as the SGR parameters; empty: the default colours
  bool bold = false, underline = false, reverse = false;
};

Look LookOf(int character, uint8_t attribute, ColourDepth depth, bool blinkOff, bool blink = true,
            bool brightBackgrounds = true) {
  Look look;
  const bool colour = depth != ColourDepth::kNone;
  if (character < 0) {
    if (colour) look.background = SgrColour(depth, 0, true);
    return look;
  }
  // With blinking off, bit 7 gives a bright background, which an 8-colour terminal and a
  // 16-colour one without SGR 100-107 show as the dark one.
  const bool hidden = blink && (attribute & 0x80) && blinkOff;
  const bool blankGlyph = character == 0x00 || character == 0x20 || character == 0xFF;
  const uint8_t fg = attribute & 0x0F;
  const bool brightShown =
      !blink && depth != ColourDepth::k8 && (depth != ColourDepth::k16 || brightBackgrounds);
  const uint8_t bg = (attribute >> 4) & (brightShown ? 0x0F : 0x07);
  if (colour) {
    look.background = SgrColour(depth, bg, true);
    look.blank = hidden || blankGlyph || fg == bg;
    if (!look.blank) {
      look.foreground = SgrColour(depth, fg, false);
      look.bold = depth == ColourDepth::k8 && fg >= 8;
    }
  } else {
    // The monochrome adapter: background 7 is reverse video (a white foreground on it shows
    // nothing), foreground 0 elsewhere shows nothing, foreground 1 is underlined, the
    // intensity bit is bold; a blinking cell's hidden phase drops its glyph, underline and bold.
    look.reverse = bg == 7;
    const bool invisible = look.reverse ? (fg & 7) == 7 : (fg & 7) == 0;
    look.blank = hidden || blankGlyph || invisible;
    look.underline = !look.reverse && (fg & 7) == 1 && !hidden;
    look.bold = !look.blank && (attribute & 0x08);
  }
  if (!look.blank) look.glyph = std::string(Cp437Utf8(static_cast<uint8_t>(character)));
  return look;
}

// The difference between what the model terminal shows and what it should, empty when none.
std::string Mismatch(const testsupport::ModelCell& cell, const Look& look) {
  const bool blank = cell.glyph == " ";
  if (blank != look.blank || (!look.blank && cell.glyph != look.glyph))
    return "glyph " + cell.glyph;
  if (cell.background != look.background) return "background '" + cell.background + "'";
  if (cell.reverse != look.reverse) return "reverse";
  if (cell.underline != look.underline) return "underline";
  if (!look.blank && cell.foreground != look.foreground)
    return "foreground '" + cell.foreground + "'";
  if (!look.blank && cell.bold != look.bold) return "bold";
  return "";
}

// Where the terminal does not show video memory's 80 x 25 cells from row top on, and black
// beside and below them (the row, the column and what differs), empty where it does. Where
// writing the last cell would scroll, that cell is left alone and not looked at.
std::string ScreenMismatch(const testsupport::TerminalModel& terminal, int columns, int rows,
                           int top, bool deferredWrap, const std::vector<uint8_t>& cells,
                           ColourDepth depth, bool blinkOff, bool blink, bool brightBackgrounds) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (!deferredWrap && r == rows - 1 && c == columns - 1) continue;
      const bool inside = top + r < 25 && c < 80;
      const size_t at = size_t((top + r) * 80 + c) * 2;
      const Look look = LookOf(inside ? cells[at] : -1, inside ? cells[at + 1] : 0, depth, blinkOff,
                               blink, brightBackgrounds);
      if (const std::string mismatch = Mismatch(terminal.At(r, c), look); !mismatch.empty())
        return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + mismatch;
    }
  }
  return "";
}

// Screens of the kinds the program shows, one after the other from a seed: cleared screens
// in any colour, windows, changed cells, rows and bottoms of one blank colour, blinking cells.
class ScreenMaker {
 public:
  explicit ScreenMaker(uint32_t seed) : random_(seed), cells_(80 * 25 * 2, 0) {
    Fill(0, 0, 25, 80, ' ', 0x07);
  }
  const std::vector<uint8_t>& Next() {
    const uint8_t attribute = Attribute();
    switch (Below(6)) {
      case 0:
        Fill(0, 0, 25, 80, Character(), attribute);
        break;
      case 1: {
        const int top = Below(25), left = Below(80);
        Fill(top, left, top + 1 + Below(25 - top), left + 1 + Below(80 - left), Character(),
             attribute);
        break;
      }
      case 2:
        for (int n = Below(40); n >= 0; --n)
          Fill(Below(25), Below(80), 1, 1, Character(), Attribute(), true);
        break;
      case 3: {
        const int row = Below(25);
        Fill(row, Below(80), row + 1, 80, ' ', attribute);
        break;
      }
      case 4:
        Fill(Below(25), 0, 25, 80, ' ', attribute);
        break;
      default:
        for (int i = 0; i < 80 * 25; ++i) {
          cells_[2 * size_t(i)] = Character();
          cells_[2 * size_t(i) + 1] = Attribute();
        }
        break;
    }
    return cells_;
  }
  int Below(int n) { return int(random_() % uint32_t(n)); }

 private:
  uint8_t Character() {
    static constexpr uint8_t kCharacters[] = {' ', ' ', 'A', 'z', 0xB0, 0xDB, 0xC4, 0x00, 0xFF};
    return kCharacters[Below(sizeof kCharacters)];
  }
  uint8_t Attribute() {
    static constexpr uint8_t kAttributes[] = {0x07, 0x0F, 0x1F, 0x70, 0x00, 0x08, 0x01,
                                              0x09, 0x77, 0x4E, 0x8E, 0x87, 0xF0, 0x11};
    return Below(3) == 0 ? static_cast<uint8_t>(random_()) : kAttributes[Below(sizeof kAttributes)];
  }
  // Cells from (top, left) to (bottom, right), exclusive; one cell when single.
  void Fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute,
            bool single = false) {
    if (single) bottom = top + 1, right = left + 1;
    for (int r = top; r < bottom; ++r) {
      for (int c = left; c < right; ++c) {
        cells_[size_t(r * 80 + c) * 2] = character;
        cells_[size_t(r * 80 + c) * 2 + 1] = attribute;
      }
    }
  }
  std::mt19937 random_;
  std::vector<uint8_t> cells_;
};

// Frame after frame of made-up screens, every depth, terminals with and without background
// colour erase and deferred wrap, of the screen's size, larger and shorter (the cursor then
// anywhere): after each frame (and each blink phase) the terminal shows exactly what video
// memory says in the rows in sight, and never the terminal's default colours where a colour
// is due.
// One depth a test, so that each stays within the test time limit under the sanitizers.
struct ModelDepth {
  ColourDepth depth;
  bool monochromeImage;
  bool blink = true;  // false: attribute bit 7 gives bright backgrounds
  bool brightBackgrounds = true;
};

class PresenterOnAModelTerminalAtEachDepth : public testing::TestWithParam<ModelDepth> {};

INSTANTIATE_TEST_SUITE_P(
    Depths, PresenterOnAModelTerminalAtEachDepth,
    testing::Values(ModelDepth{ColourDepth::kDirect, false}, ModelDepth{ColourDepth::k256, false},
                    ModelDepth{ColourDepth::k16, false}, ModelDepth{ColourDepth::k8, false},
                    ModelDepth{ColourDepth::kNone, false}, ModelDepth{ColourDepth::k256, true},
                    ModelDepth{ColourDepth::kDirect, false, false},
                    ModelDepth{ColourDepth::k256, false, false},
                    ModelDepth{ColourDepth::k16, false, false},
                    ModelDepth{ColourDepth::k16, false, false, false},
                    ModelDepth{ColourDepth::k8, false, false}));

TEST_P(PresenterOnAModelTerminalAtEachDepth, EveryFrameLeavesTheTerminalShowingVideoMemory) {
  const ModelDepth& d = GetParam();
  {
    for (bool erase : {true, false}) {
      for (bool deferredWrap : {true, false}) {
        for (int size : {0, 1, 2, 3}) {
          const int columns = size == 1 ? 100 : 80;
          const int rows = std::array{25, 30, 24, 20}[size_t(size)];
          TerminalCaps caps = XtermCaps(d.depth);
          caps.backColourErase = erase;
          caps.lastCellSafe = deferredWrap;
          caps.brightBackgrounds = d.brightBackgrounds;
          TerminalPresenter presenter(caps);
          presenter.SetTerminalSize(columns, rows);
          testsupport::TerminalModel terminal(columns, rows, erase, deferredWrap);
          ScreenMaker screens(uint32_t(int(d.depth) * 16 + erase * 8 + deferredWrap * 4 + size +
                                       (d.blink ? 0 : 100)));
          const ColourDepth shownDepth = d.monochromeImage ? ColourDepth::kNone : d.depth;
          uint64_t nowMs = 0;
          for (int frame = 0; frame < 60; ++frame) {
            const std::vector<uint8_t>& cells = screens.Next();
            nowMs += uint64_t(screens.Below(3)) * kBlinkPhaseMs;
            // On a shorter terminal the rows in sight follow the cursor.
            const auto cursor = static_cast<uint16_t>(size >= 2 ? screens.Below(25) << 8 : 0);
            presenter.Present({cells, 25, cursor, 0x2000, d.monochromeImage, d.blink}, nowMs);
            const int top = presenter.FirstRowInSight();
            if (size >= 2) {
              ASSERT_LE(top, cursor >> 8);
              ASSERT_GT(top + rows, cursor >> 8);
            }
            for (int phase = 0; phase < 2; ++phase) {
              if (phase == 1) {
                nowMs += kBlinkPhaseMs;
                presenter.Refresh(nowMs);
              }
              terminal.Feed(presenter.Output());
              presenter.Output().clear();
              ASSERT_EQ(terminal.Unknown(), "");
              // Rows in sight that move are scrolled; nothing else scrolls.
              ASSERT_FALSE(size >= 2 ? terminal.ScrolledByAGlyph() : terminal.Scrolled());
              ASSERT_FALSE(terminal.RegionSet());
              const bool blinkOff = (nowMs / kBlinkPhaseMs) % 2 == 1;
              ASSERT_EQ(ScreenMismatch(terminal, columns, rows, top, deferredWrap, cells,
                                       shownDepth, blinkOff, d.blink, d.brightBackgrounds),
                        "")
                  << "depth " << int(d.depth) << (d.monochromeImage ? " mode 7" : "")
                  << (d.blink ? "" : " ice") << (d.brightBackgrounds ? "" : " no 100-107")
                  << (erase ? " bce" : "") << (deferredWrap ? " xenl" : "") << " " << columns << "x"
                  << rows << ", frame " << frame << " phase " << phase;
            }
          }
        }
      }
    }
  }
}

// Where terminfo's el or ed is not the ANSI form, the presenter never sends it: the cells are
// written as blanks instead, and the terminal shows the same screen (also the size notice).
TEST_F(Presenter, ATerminalWithoutTheAnsiErasesGetsBlanksWritten) {
  for (bool line : {false, true}) {
    SCOPED_TRACE(line ? "el only" : "neither el nor ed");
    TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
    caps.eraseLine = line;
    caps.eraseBelow = false;
    TerminalPresenter p(caps);
    testsupport::TerminalModel terminal(80, 25, true, true);
    Resize(25);
    std::string sent;
    const auto show = [&] {
      const std::string bytes = Show(p);
      sent += bytes;
      terminal.Feed(bytes);
    };
    show();
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        Set(r, c, 'X', 0x1E);
    show();
    for (int r = 5; r < 25; ++r)
      for (int c = r == 5 ? 10 : 0; c < 80; ++c)
        Set(r, c, ' ', 0x07);
    show();
    EXPECT_EQ(sent.find("\x1b[J"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[K") != std::string::npos, line);
    ASSERT_EQ(terminal.Unknown(), "");
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const bool blank = r > 5 || (r == 5 && c >= 10);
        ASSERT_EQ(terminal.At(r, c).glyph, blank ? " " : "X") << r << " " << c;
        ASSERT_EQ(terminal.At(r, c).background, blank ? "48;2;0;0;0" : "48;2;0;0;170");
      }
    }
    p.SetTerminalSize(60, 20);
    p.Refresh(0);
    const std::string notice = Take(p);
    EXPECT_EQ(notice.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(notice.find("Needs 80x25, is 60x20"), std::string::npos);
  }
}

// Presents a frame and feeds what it sends to the model terminal; answers the bytes sent (and
// keeps them in bytes).
size_t PresentOn(TerminalPresenter& presenter, const Frame& frame,
                 testsupport::TerminalModel& terminal, std::string* bytes = nullptr) {
  presenter.Present(frame, 0);
  const size_t sent = presenter.Output().size();
  if (bytes) *bytes = presenter.Output();
  terminal.Feed(presenter.Output());
  presenter.Output().clear();
  return sent;
}

// A picture's view moved through its history: after every move the terminal shows the rows
// in view, and a move by a row sends about one row (a scroll of the terminal's rows and the
// row that comes into view), on terminals of the screen's size and larger, with and without
// background colour erase; beside the screen the row is erased, not written blank, where that
// leaves black.
TEST(PresenterOnAModelTerminal, AViewMovedByARowSendsAboutOneRow) {
  constexpr size_t kRowBytes = 80 * 2;
  picture::RowHistory history{kRowBytes / 2};
  constexpr int kHistoryRows = 40;
  const auto rowOf = [](int n, std::array<uint8_t, kRowBytes>& row) {
    for (int c = 0; c < 80; ++c) {
      row[2 * size_t(c)] = static_cast<uint8_t>(c < 10 ? '0' + n % 10 : 'A' + (n + c) % 26);
      row[2 * size_t(c) + 1] = static_cast<uint8_t>(((n % 7 + 1) << 4) | (c < 40 ? 0x0F : 0x0E));
    }
  };
  std::array<uint8_t, kRowBytes> row{};
  for (int n = 0; n < kHistoryRows; ++n) {
    rowOf(n, row);
    history.Add(row);
  }
  std::vector<uint8_t> page;
  for (int n = kHistoryRows; n < kHistoryRows + 25; ++n) {
    rowOf(n, row);
    page.insert(page.end(), row.begin(), row.end());
  }
  // The moves of the view: rows up after each, and whether it is a move by one row.
  const int moves[] = {1, 2, 3, 2, 1, 0, 1, 26, 27, 40, 39, 38, 13, 12, 0};
  for (bool erase : {true, false}) {
    for (int size : {0, 1, 2}) {
      const int columns = size == 2 ? 200 : size ? 100 : 80;
      const int rows = size ? 30 : 25;
      SCOPED_TRACE(testing::Message() << (erase ? "bce " : "") << columns << "x" << rows);
      TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
      caps.backColourErase = erase;
      TerminalPresenter presenter(caps);
      presenter.SetTerminalSize(columns, rows);
      testsupport::TerminalModel terminal(columns, rows, erase, true);
      Frame frame{page, 25, 0, kHidden, false, true};
      ApplyView(frame, history, 0);
      presenter.Present(frame, 0);
      const size_t screenBytes = presenter.Output().size();
      terminal.Feed(presenter.Output());
      presenter.Output().clear();
      int rowsUp = 0;
      for (int to : moves) {
        SCOPED_TRACE(to);
        const bool byOne = std::abs(to - rowsUp) == 1;
        rowsUp = to;
        Frame moved{page, 25, 0, kHidden, false, true};
        ApplyView(moved, history, rowsUp);
        std::string bytes;
        const size_t sent = PresentOn(presenter, moved, terminal, &bytes);
        ASSERT_EQ(terminal.Unknown(), "");
        EXPECT_FALSE(terminal.RegionSet());
        EXPECT_FALSE(terminal.ScrolledByAGlyph());
        if (byOne) {
          EXPECT_LT(sent, screenBytes / 10) << sent << " of " << screenBytes;
        }
        // Beside the screen, the row that came in is erased where the erase leaves black.
        if (erase && columns > 80) {
          EXPECT_EQ(bytes.find(std::string(size_t(columns - 80), ' ')), std::string::npos);
        }
        std::vector<uint8_t> view;
        ComposeView(history, size_t(rowsUp), page, 25, view);
        for (int r = 0; r < rows; ++r) {
          for (int c = 0; c < columns; ++c) {
            const bool inside = r < 25 && c < 80;
            const size_t at = size_t(r * 80 + c) * 2;
            const Look look = LookOf(inside ? view[at] : -1, inside ? view[at + 1] : 0,
                                     ColourDepth::kDirect, false);
            ASSERT_EQ(Mismatch(terminal.At(r, c), look), "") << "row " << r << " column " << c;
          }
        }
      }
    }
  }
}

// Whether the model terminal shows the frame's rows from top, one a row, black beside them.
std::string RowsInSightMismatch(const testsupport::TerminalModel& terminal,
                                const std::vector<uint8_t>& cells, int top, int columns, int rows) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const bool inside = c < 80;
      const size_t at = size_t((top + r) * 80 + c) * 2;
      const Look look =
          LookOf(inside ? cells[at] : -1, inside ? cells[at + 1] : 0, ColourDepth::kDirect, false);
      if (const std::string mismatch = Mismatch(terminal.At(r, c), look); !mismatch.empty())
        return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + mismatch;
    }
  }
  return "";
}

// A screen of 25 rows, each its own: its number, then letters, in colours of its own.
std::vector<uint8_t> NumberedRows(int rows, int first = 0) {
  std::vector<uint8_t> cells;
  for (int n = first; n < first + rows; ++n) {
    for (int c = 0; c < 80; ++c) {
      cells.push_back(
          static_cast<uint8_t>(c < 2 ? '0' + (c == 0 ? n / 10 % 10 : n % 10) : 'A' + (n + c) % 26));
      cells.push_back(static_cast<uint8_t>(((n % 7 + 1) << 4) | (c < 40 ? 0x0F : 0x0E)));
    }
  }
  return cells;
}

// On a terminal shorter than the screen, the rows in sight follow the cursor (hidden, as the
// list leaves it on its highlighted row, or shown): the screen's first rows, or as far down as
// the cursor needs; a move by one row costs about one row; the terminal shows exactly those
// rows of the screen.
TEST(PresenterOnAModelTerminal, AShorterTerminalShowsTheRowsAroundTheCursor) {
  const int cursorRows[] = {0, 12, 23, 24, 24, 10, 1, 0, 24, 19};
  struct Case {
    int columns, rows;
    std::vector<int> tops;  // after each cursor row
  } cases[] = {
      {80, 24, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0}},
      {80, 22, {0, 0, 2, 3, 3, 0, 0, 0, 3, 0}},
      {80, 20, {0, 0, 4, 5, 5, 0, 0, 0, 5, 0}},
      {100, 21, {0, 0, 3, 4, 4, 0, 0, 0, 4, 0}},
  };
  for (bool erase : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (erase ? "bce " : "") << c.columns << "x" << c.rows);
      TerminalCaps caps = XtermCaps(ColourDepth::kDirect);
      caps.backColourErase = erase;
      TerminalPresenter presenter(caps);
      presenter.SetTerminalSize(c.columns, c.rows);
      testsupport::TerminalModel terminal(c.columns, c.rows, erase, true);
      std::vector<uint8_t> cells = NumberedRows(25);
      size_t screenBytes = 0;
      int topBefore = 0;
      for (size_t i = 0; i < std::size(cursorRows); ++i) {
        SCOPED_TRACE(testing::Message() << "cursor on row " << cursorRows[i]);
        // The cell under the cursor changes with it, as the highlight does.
        cells[size_t(cursorRows[i] * 80 + 5) * 2] = static_cast<uint8_t>('a' + i);
        const uint16_t shape = i % 3 == 2 ? 0x0607 : kHidden;
        const size_t sent = PresentOn(
            presenter, {cells, 25, static_cast<uint16_t>(cursorRows[i] << 8), shape}, terminal);
        if (i == 0) screenBytes = sent;
        EXPECT_EQ(presenter.FirstRowInSight(), c.tops[i]);
        EXPECT_EQ(presenter.RowsInSight(), c.rows);
        EXPECT_FALSE(presenter.ShowingNotice());
        ASSERT_EQ(terminal.Unknown(), "");
        EXPECT_FALSE(terminal.ScrolledByAGlyph());
        EXPECT_FALSE(terminal.RegionSet());
        ASSERT_EQ(RowsInSightMismatch(terminal, cells, c.tops[i], c.columns, c.rows), "");
        if (std::abs(c.tops[i] - topBefore) == 1) {
          EXPECT_LT(sent, screenBytes / 10) << sent << " of " << screenBytes;
        }
        topBefore = c.tops[i];
      }
    }
  }
}

// A picture's view on a shorter terminal shows as many rows as the terminal has, from the
// picture's last rows up to its first: up through the history, then up through the page's
// first rows, which the frame keeps; a move by one row costs about one row.
TEST(PresenterOnAModelTerminal, AViewOnAShorterTerminalReachesEveryRowOfThePicture) {
  constexpr size_t kRowBytes = 80 * 2;
  constexpr int kHistoryRows = 30;
  const std::vector<uint8_t> whole = NumberedRows(kHistoryRows + 25);
  picture::RowHistory history{kRowBytes / 2};
  for (int n = 0; n < kHistoryRows; ++n)
    history.Add(std::span(whole).subspan(size_t(n) * kRowBytes, kRowBytes));
  const std::vector<uint8_t> page(whole.begin() + kHistoryRows * std::ptrdiff_t(kRowBytes),
                                  whole.end());
  for (int rows : {24, 20}) {
    SCOPED_TRACE(testing::Message() << "80x" << rows);
    const int most = kHistoryRows + 25 - rows;
    TerminalPresenter presenter(XtermCaps(ColourDepth::kDirect));
    presenter.SetTerminalSize(80, rows);
    testsupport::TerminalModel terminal(80, rows, true, true);
    size_t screenBytes = 0;
    int before = -100;
    for (int rowsUp : {0, 1, 2, 1, 0, most - 3, most - 2, most - 1, most, most - 1, 12, 0}) {
      SCOPED_TRACE(testing::Message() << "rows up " << rowsUp);
      Frame frame{page, 25, 0x1800, kHidden, false, true};
      ApplyView(frame, history, rowsUp);
      const size_t sent = PresentOn(presenter, frame, terminal);
      if (before == -100) screenBytes = sent;
      ASSERT_EQ(terminal.Unknown(), "");
      EXPECT_FALSE(terminal.ScrolledByAGlyph());
      // The picture's rows from its last moved up by rowsUp.
      const int first = kHistoryRows + 25 - rows - rowsUp;
      ASSERT_EQ(RowsInSightMismatch(terminal, whole, first, 80, rows), "");
      if (std::abs(rowsUp - before) == 1) {
        EXPECT_LT(sent, screenBytes / 10) << sent << " of " << screenBytes;
      }
      before = rowsUp;
    }
  }
}

// The notice stays for a terminal that leaves more than five of the screen's rows out of
// sight, or is narrower than 80 columns; a taller screen needs as many more rows.
TEST(PresenterOnAModelTerminal, ATerminalTooShortForTheRowsInSightShowsTheNotice) {
  struct Case {
    uint16_t screenRows;
    int columns, rows;
    bool notice;
  } cases[] = {{25, 80, 20, false}, {25, 80, 19, true}, {25, 79, 24, true},   {40, 80, 35, false},
               {40, 80, 34, true},  {40, 80, 30, true}, {25, 200, 20, false}, {25, 80, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenRows << " rows on " << c.columns << "x" << c.rows);
    TerminalPresenter presenter(XtermCaps(ColourDepth::kDirect));
    presenter.SetTerminalSize(c.columns, c.rows);
    const std::vector<uint8_t> cells = NumberedRows(c.screenRows);
    presenter.Present({cells, c.screenRows, static_cast<uint16_t>((c.screenRows - 1) << 8)}, 0);
    EXPECT_EQ(presenter.ShowingNotice(), c.notice);
    const std::string need = "80x" + std::to_string(c.screenRows);
    EXPECT_EQ(presenter.Output().find(need) != std::string::npos, c.notice);
    if (!c.notice) {
      testsupport::TerminalModel terminal(c.columns, c.rows, true, true);
      terminal.Feed(presenter.Output());
      EXPECT_EQ(RowsInSightMismatch(terminal, cells, c.screenRows - c.rows, c.columns, c.rows), "");
    }
  }
}

// Resizes between the screen's size and a shorter terminal, both ways: each size shows what
// it should after the redraw the resize brings, the rows in sight as the cursor has them.
TEST(PresenterOnAModelTerminal, ResizesBetweenAShorterTerminalAndTheScreensSizeBothWays) {
  TerminalPresenter presenter(XtermCaps(ColourDepth::kDirect));
  const std::vector<uint8_t> cells = NumberedRows(25);
  presenter.Present({cells, 25, 0x1700}, 0);  // the cursor on row 24
  presenter.Output().clear();
  // Each size and the first row in sight after it (-1: the notice).
  const std::pair<int, int> steps[] = {{24, 0}, {25, 0}, {20, 4}, {19, -1},
                                       {24, 0}, {30, 0}, {21, 3}};
  for (const auto& [rows, top] : steps) {
    SCOPED_TRACE(rows);
    presenter.SetTerminalSize(80, rows);
    presenter.Refresh(0);
    testsupport::TerminalModel terminal(80, rows, true, true);
    terminal.Feed(presenter.Output());
    presenter.Output().clear();
    EXPECT_EQ(presenter.ShowingNotice(), top < 0);
    if (top < 0) continue;
    const int inSight = std::min(rows, 25);
    EXPECT_EQ(presenter.FirstRowInSight(), top);
    EXPECT_EQ(RowsInSightMismatch(terminal, cells, top, 80, inSight), "");
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A picture drawn as the console draws a tall one: its rows written cell by cell from the top,
// the screen scrolled up by a row whenever a row begins below the bottom one, some frames with
// a cell changed above as well; each frame a few cells or a few rows further on.
class ScrollingPicture {
 public:
  ScrollingPicture(uint32_t seed, bool iceColours) : random_(seed), ice_(iceColours) {
    screen_.assign(80 * 25 * 2, 0);
    for (size_t i = 0; i < screen_.size(); i += 2)
      screen_[i] = ' ', screen_[i + 1] = 0x07;
  }
  // Writes the next stretch of cells; false once the picture is whole.
  bool Next() {
    if (written_ >= kPictureRows * 80) return false;
    const int cells = Below(4) == 0 ? 1 + Below(12) : 1 + Below(320);
    for (int i = 0; i < cells && written_ < kPictureRows * 80; ++i, ++written_) {
      const int row = written_ / 80;
      const int column = written_ % 80;
      if (column == 0 && row >= 25) {
        std::copy(screen_.begin() + 160, screen_.end(), screen_.begin());
        for (size_t at = 24 * 160; at < screen_.size(); at += 2)
          screen_[at] = ' ', screen_[at + 1] = 0x07;
      }
      const size_t at = size_t(std::min(row, 24) * 80 + column) * 2;
      screen_[at] = Glyph(row, column);
      screen_[at + 1] = Attribute(row, column);
    }
    if (Below(9) == 0) {
      const size_t at = size_t(Below(20) * 80 + Below(80)) * 2;
      screen_[at] = 'x';
      screen_[at + 1] = static_cast<uint8_t>(random_());
    }
    return true;
  }
  const std::vector<uint8_t>& Screen() const { return screen_; }
  uint16_t Cursor() const {
    const int row = std::min(written_ / 80, 24);
    return static_cast<uint16_t>(row << 8 | written_ % 80);
  }
  int Below(int n) { return int(random_() % uint32_t(n)); }
  static constexpr int kPictureRows = 140;

 private:
  // Rows of shades and letters in runs of colours, every ninth row blank, some cells blinking
  // (or, in iCE colours, on bright backgrounds).
  static uint8_t Glyph(int row, int column) {
    if (row % 9 == 4) return ' ';
    static constexpr uint8_t kGlyphs[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, ' ', 'A', 'm'};
    return kGlyphs[size_t(row * 7 + column / 3) % sizeof kGlyphs];
  }
  uint8_t Attribute(int row, int column) const {
    if (row % 9 == 4) return 0x07;
    const int run = (row * 13 + column / 6) % 16;
    const bool high = (row + column / 10) % 11 == 0 || (ice_ && run % 3 == 0);
    return static_cast<uint8_t>((high ? 0x80 : 0) | (run % 7) << 4 | (15 - run));
  }
  std::mt19937 random_;
  bool ice_;
  std::vector<uint8_t> screen_;
  int written_ = 0;
};

// A tall picture drawn frame by frame, its screen scrolling: at 16, 256 and 24-bit colour, with
// blinking and in iCE colours, on terminals of the screen's size, taller (with and without
// csr) and shorter (the rows around the cursor in sight), with and without background colour erase
// and deferred wrap, the terminal shows video memory after every frame and in both blink phases, is
// never scrolled by a glyph and is left without a scroll region. Where it can scroll the screen's
// rows, the playback costs about the rows that come in, a fraction of what it costs where it
// cannot.
// One depth and blink mode a test, so that each stays within the test time limit under the
// sanitizers.
class ScrollingScreenOnAModelTerminal
    : public testing::TestWithParam<std::tuple<ColourDepth, bool>> {};

INSTANTIATE_TEST_SUITE_P(DepthsAndBlink, ScrollingScreenOnAModelTerminal,
                         testing::Combine(testing::Values(ColourDepth::k16, ColourDepth::k256,
                                                          ColourDepth::kDirect),
                                          testing::Bool()));

TEST_P(ScrollingScreenOnAModelTerminal, IsScrolledOnTheTerminalAndOnlyNewRowsAreSent) {
  const auto [depth, blink] = GetParam();
  {
    {
      size_t withScroll = 0, without = 0;
      for (int terminalKind = 0; terminalKind < 6; ++terminalKind) {
        // 0: 80x25; 1: 100x30 with csr; 2: 100x30 without; 3: 80x25 without csr; 4: 100x25;
        // 5: 80x22, the rows around the cursor in sight.
        const bool tall = terminalKind == 1 || terminalKind == 2;
        const bool csr = terminalKind != 2 && terminalKind != 3;
        for (bool erase : {true, false}) {
          for (bool deferredWrap : {true, false}) {
            const int columns = tall || terminalKind == 4 ? 100 : 80;
            const int rows = tall ? 30 : terminalKind == 5 ? 22 : 25;
            SCOPED_TRACE(testing::Message()
                         << "depth " << int(depth) << (blink ? "" : " ice") << " " << columns << "x"
                         << rows << (csr ? " csr" : "") << (erase ? " bce" : "")
                         << (deferredWrap ? " xenl" : ""));
            TerminalCaps caps = XtermCaps(depth);
            caps.backColourErase = erase;
            caps.lastCellSafe = deferredWrap;
            caps.scrollRegion = csr;
            TerminalPresenter presenter(caps);
            presenter.SetTerminalSize(columns, rows);
            testsupport::TerminalModel terminal(columns, rows, erase, deferredWrap);
            ScrollingPicture picture(uint32_t(int(depth) * 8 + terminalKind * 2 + blink), !blink);
            uint64_t nowMs = 0;
            size_t sent = 0;
            for (int frame = 0; picture.Next(); ++frame) {
              nowMs += uint64_t(picture.Below(2)) * kBlinkPhaseMs;
              const std::vector<uint8_t>& cells = picture.Screen();
              presenter.Present({cells, 25, picture.Cursor(), 0x0607, false, blink}, nowMs);
              for (int phase = 0; phase < 2; ++phase) {
                if (phase == 1) {
                  nowMs += kBlinkPhaseMs;
                  presenter.Refresh(nowMs);
                }
                sent += presenter.Output().size();
                terminal.Feed(presenter.Output());
                presenter.Output().clear();
                ASSERT_EQ(terminal.Unknown(), "");
                ASSERT_FALSE(terminal.ScrolledByAGlyph());
                ASSERT_FALSE(terminal.RegionSet());
                const bool blinkOff = (nowMs / kBlinkPhaseMs) % 2 == 1;
                ASSERT_EQ(ScreenMismatch(terminal, columns, rows, presenter.FirstRowInSight(),
                                         deferredWrap, cells, depth, blinkOff, blink, true),
                          "")
                    << "frame " << frame << " phase " << phase;
              }
            }
            EXPECT_EQ(terminal.Scrolled(), terminalKind != 2);
            (terminalKind == 2 ? without : withScroll) += sent;
          }
        }
      }
      // Five kinds of terminal scroll, one does not: each of those sends less than a third.
      EXPECT_LT(withScroll / 5, without / 3) << withScroll << " against " << without;
    }
  }
}

}  // namespace
}  // namespace platform
