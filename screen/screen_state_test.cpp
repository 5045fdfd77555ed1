// SPDX-License-Identifier: MIT
// Video detection decides the adapter, rows, font flag and snow rule from the BIOS answers.
#include <gtest/gtest.h>

#include "tests/support/screen_fixture.h"

namespace screen {
namespace {

using platform::bda::kColumnsOffset;
using platform::bda::kCursorShape;
using platform::bda::kLastRow;
using platform::bda::kVideoMode;
using testing_support::HeadlessScreen;

// One row of the detection table: the BIOS mode, columns and last row to plant, a function that
// adjusts the machine's adapter answers, and the state InitScreenLayer must derive from them. The
// last row is 0-based, so 49 stands for 50 rows.
struct DetectionCase {
  const char* name;
  uint8_t mode;
  uint8_t columns;
  uint8_t lastRow;
  void (*answers)(platform::AdapterAnswers&);
  // 0xFF leaves the choice to detection; another value is taken as the adapter kind itself, so 1
  // gives a CGA even on answers that describe a VGA.
  uint8_t forcedAdapter;
  uint8_t adapter;
  // Kept apart from the adapter because the two can differ: an EGA on a mono display with mode 3
  // active gives CgaAdapter here but EgaAdapter as the enhanced one.
  uint8_t enhanced;
  uint16_t rows;
  // True in the 80-column cases with 43 or 50 rows, false at 25 or 28 rows and also at 50 rows
  // with 40 columns.
  bool fontFlag;
};

// Changes nothing, because the machine's default answers already describe a VGA.
void Vga(platform::AdapterAnswers&) {}
// With the display combination call unanswered, detection has to fall back on the EGA information,
// whose display type then separates this case from EgaOnMono.
void EgaOnColour(platform::AdapterAnswers& a) {
  a.displayCombinationAnswered = false;
  a.egaDisplayType = 0;
}
void EgaOnMono(platform::AdapterAnswers& a) {
  a.displayCombinationAnswered = false;
  a.egaDisplayType = 1;
}
// With both calls unanswered only the video mode is left to decide: mode 7 gives MonoAdapter, mode
// 3 CgaAdapter, and the BIOS last row is ignored in favour of 25 rows.
void NoEga(platform::AdapterAnswers& a) {
  a.displayCombinationAnswered = false;
  a.egaInformationAnswered = false;
}
void VgaWithMdaAlternate(platform::AdapterAnswers& a) {
  a.activeDisplayCode = 0x08;
  a.alternateDisplayCode = 0x01;
}
// The active code decides the adapter kind, while the VGA on the alternate display still shows up
// in EnhancedAdapter.
void MdaWithVgaAlternate(platform::AdapterAnswers& a) {
  a.activeDisplayCode = 0x01;
  a.alternateDisplayCode = 0x08;
}
// A display code that detection does not recognise must end in the same result as no EGA at all.
void UnknownDisplayCode(platform::AdapterAnswers& a) {
  a.activeDisplayCode = 0x09;
  a.egaInformationAnswered = false;
}

TEST(VideoDetection, AdapterRowsAndFontFlagFollowTheAnswers) {
  const DetectionCase cases[] = {
      {"VGA 50 rows", 3, 80, 49, Vga, 0xFF, VgaAdapter, VgaAdapter, 50, true},
      {"VGA 28 rows", 3, 80, 27, Vga, 0xFF, VgaAdapter, VgaAdapter, 28, false},
      {"VGA 40 columns 50 rows", 1, 40, 49, Vga, 0xFF, VgaAdapter, VgaAdapter, 50, false},
      {"VGA 25 rows", 3, 80, 24, Vga, 0xFF, VgaAdapter, VgaAdapter, 25, false},
      {"EGA 43 rows", 3, 80, 42, EgaOnColour, 0xFF, EgaAdapter, EgaAdapter, 43, true},
      {"EGA 25 rows", 3, 80, 24, EgaOnColour, 0xFF, EgaAdapter, EgaAdapter, 25, false},
      {"EGA on mono, colour mode active", 3, 80, 42, EgaOnMono, 0xFF, CgaAdapter, EgaAdapter, 25,
       false},
      {"EGA on mono, mode 7", 7, 80, 42, EgaOnMono, 0xFF, EgaAdapter, EgaAdapter, 43, true},
      {"no EGA, colour", 3, 80, 49, NoEga, 0xFF, CgaAdapter, 0, 25, false},
      {"no EGA, mode 7", 7, 80, 49, NoEga, 0xFF, MonoAdapter, 0, 25, false},
      {"unknown display code", 3, 80, 49, UnknownDisplayCode, 0xFF, CgaAdapter, 0, 25, false},
      {"alternate below active", 3, 80, 24, VgaWithMdaAlternate, 0xFF, VgaAdapter, VgaAdapter, 25,
       false},
      {"MDA active, VGA alternate", 7, 80, 24, MdaWithVgaAlternate, 0xFF, MonoAdapter, VgaAdapter,
       25, false},
      {"forced CGA on 50 rows", 3, 80, 49, Vga, 1, CgaAdapter, 0, 25, false},
      {"forced mono in mode 7", 7, 80, 49, Vga, 0, MonoAdapter, 0, 25, false},
      {"forced EGA reads the rows", 3, 80, 42, Vga, 3, EgaAdapter, EgaAdapter, 43, true},
  };
  for (const auto& c : cases) {
    // A fresh machine for each case, since the answers, BIOS bytes and settings changed below
    // would otherwise carry over.
    HeadlessScreen h;
    h.machine.SetBiosByte(kVideoMode, c.mode);
    h.machine.SetBiosWord(kColumnsOffset, c.columns);
    h.machine.SetBiosByte(kLastRow, c.lastRow);
    c.answers(h.machine.Answers());
    // Everything up to here must be in place before InitScreenLayer, which reads it once to fill
    // the state.
    h.screen.settings.ForcedAdapter = c.forcedAdapter;
    h.screen.InitScreenLayer();
    const ScreenState& s = h.screen.state;
    EXPECT_EQ(s.AdapterKind, c.adapter) << c.name;
    EXPECT_EQ(s.EnhancedAdapter, c.enhanced) << c.name;
    EXPECT_EQ(s.ScreenRows, c.rows) << c.name;
    // Compared with the derived rows, not the planted byte: without an EGA, a BIOS value of 49
    // must still give 24.
    EXPECT_EQ(s.LastRow, c.rows - 1) << c.name;
    // The font flag sits in the high byte of ActiveMode, above the mode number.
    EXPECT_EQ(s.ActiveMode >> 8, c.fontFlag ? 1 : 0) << c.name;
    // The window starts as the whole screen, 0-based and inclusive, so 80 columns end at 79.
    EXPECT_EQ(s.WindowBottom, c.rows - 1) << c.name;
    EXPECT_EQ(s.WindowRight, c.columns - 1) << c.name;
  }
}

TEST(VideoDetection, TheEmulatedAdapterIsAVgaInMode3WithTheTerminalRows) {
  HeadlessScreen h({.rows = 40});
  h.Started();
  const ScreenState& s = h.screen.state;
  EXPECT_EQ(s.AdapterKind, VgaAdapter);
  EXPECT_EQ(s.ActiveMode, 3);
  EXPECT_EQ(s.ScreenColumns, 80);
  EXPECT_EQ(s.ScreenRows, 40);
  EXPECT_EQ(s.DisplaySegment, platform::kColourTextSegment);
  // CellArray equality compares segment, address and size, so this proves that writes go to the
  // displayed page itself and not to a copy with equal contents.
  EXPECT_TRUE(s.WriteSegment == h.screen.DisplayArray());
  EXPECT_TRUE(s.TextModeActive);
  EXPECT_TRUE(s.DirectScreenAccess);
  EXPECT_FALSE(s.AvoidSnow);
  EXPECT_TRUE(h.screen.ColourWanted());
  EXPECT_EQ(s.TextAttribute, 0x07);
  EXPECT_EQ(s.StartupAttribute, 0x07);
}

TEST(VideoDetection, MonochromeTerminalRunsTheMode7Paths) {
  HeadlessScreen h({.monochrome = true});
  h.Started();
  EXPECT_EQ(h.screen.state.DisplaySegment, platform::kMonoTextSegment);
  EXPECT_FALSE(h.screen.ColourWanted());
  EXPECT_EQ(h.screen.PickAttribute(0x1E, 0x70), 0x70);
}

TEST(VideoDetection, SnowIsAvoidedOnlyOnACgaOutsideCompaqAndZenith) {
  struct Case {
    const char* rom;
    uint16_t segment;
    bool avoidSnow;
  } cases[] = {{"IBMVGA", 0xF000, true}, {"COMPAQ", 0xF000, false}, {"Zenith", 0xFB00, false}};
  for (const auto& c : cases) {
    HeadlessScreen h;
    NoEga(h.machine.Answers());
    // A reference, so that the copy below changes the machine's own ROM bytes; it has to happen
    // before start-up looks at them.
    auto& rom =
        c.segment == 0xF000 ? h.machine.Answers().romAtF000FFEA : h.machine.Answers().romAtFB000000;
    std::copy_n(c.rom, 6, rom.begin());
    h.Started();
    EXPECT_EQ(h.screen.state.AdapterKind, CgaAdapter) << c.rom;
    EXPECT_EQ(h.screen.state.AvoidSnow, c.avoidSnow) << c.rom;
  }
}

// The model bits count only when the vertical sync bit toggles: 0x50 gives kind 0 without toggling
// and kind 3 with it.
TEST(VideoDetection, HerculesCardsAreToldApartByTheStatusPort) {
  struct Case {
    bool toggles;
    uint8_t modelBits;
    uint8_t kind;
  } cases[] = {{false, 0x50, 0}, {true, 0x00, 1}, {true, 0x10, 2}, {true, 0x50, 3}};
  for (const auto& c : cases) {
    HeadlessScreen h({.monochrome = true});
    NoEga(h.machine.Answers());
    h.machine.Answers().monoVerticalSyncToggles = c.toggles;
    h.machine.Answers().herculesModelBits = c.modelBits;
    h.Started();
    EXPECT_EQ(h.screen.state.AdapterKind, MonoAdapter);
    EXPECT_EQ(h.screen.state.HerculesKind, c.kind) << int(c.modelBits);
    // The InColor card is switched to colour attributes, and only it wants colour in mode 7.
    EXPECT_EQ(h.screen.ColourWanted(), c.kind == 3);
    EXPECT_EQ(h.screen.settings.InColorException, c.kind == 3 ? 0x07 : 0x27);
  }
}

TEST(VideoDetection, CursorShapeLeftWrongInTheBiosIsRepaired) {
  struct Case {
    bool mono;
    uint16_t before;
    uint16_t after;
  } cases[] = {{true, 0x0607, 0x0B0C},
               {false, 0x0067, 0x0607},
               {true, 0x0067, 0x0607},
               {false, 0x0607, 0x0607}};
  for (const auto& c : cases) {
    HeadlessScreen h({.monochrome = c.mono});
    h.machine.SetBiosWord(kCursorShape, c.before);
    h.Started();
    EXPECT_EQ(h.machine.BiosWord(kCursorShape), c.after);
  }
}

TEST(VideoDetection, ABiosWithItsOwnCursorSendsAllCursorTrafficThroughTheBios) {
  HeadlessScreen h;
  h.machine.Answers().biosKeepsOwnCursor = true;
  h.machine.Answers().biosOwnCursor = 0x0102;
  h.Started();
  EXPECT_FALSE(h.screen.state.DirectScreenAccess);
  h.screen.MoveCursorTo(10, 5);
  // MoveCursorTo takes a 1-based column and row, the BIOS word a 0-based row high and column low:
  // column 10, row 5 becomes 0x0409.
  EXPECT_EQ(h.machine.Answers().biosOwnCursor, 0x0409);
  EXPECT_EQ(h.screen.CursorColumn(), 10);
  EXPECT_EQ(h.screen.CursorRow(), 5);
}

TEST(ColourQuestion, ModeOverrideAndMonoEquivalents) {
  HeadlessScreen h;
  h.Started();
  h.screen.state.ActiveMode = 2;
  EXPECT_FALSE(h.screen.ColourWanted());
  h.screen.state.ActiveMode = 3;
  EXPECT_TRUE(h.screen.ColourWanted());
  // The override beats the mode in both directions: 2 refuses colour in mode 3, and 1 below grants
  // it in mode 7.
  h.screen.settings.ColorOverride = 2;
  EXPECT_FALSE(h.screen.ColourWanted());
  h.screen.settings.ColorOverride = 1;
  h.screen.state.ActiveMode = 7;
  EXPECT_TRUE(h.screen.ColourWanted());

  // A mono value of 0xFF asks for an equivalent derived from the colour; another value is returned
  // as given, as 0x70 is for 0x1E. Blink survives the mapping: 0x1E gives 0x0F and 0x9E gives
  // 0x8F.
  struct Case {
    uint8_t colour, mono, result;
  } cases[] = {{0x1E, 0xFF, 0x0F}, {0x17, 0xFF, 0x07}, {0x4F, 0xFF, 0x70}, {0x9E, 0xFF, 0x8F},
               {0x1E, 0x70, 0x70}, {0x00, 0xFF, 0x00}, {0x10, 0xFF, 0x70}, {0x01, 0xFF, 0x01},
               {0x11, 0xFF, 0x01}, {0x8D, 0xFF, 0x87}};
  for (const auto& c : cases) {
    EXPECT_EQ(Screen::MonoEquivalent(c.colour, c.mono), c.result) << int(c.colour);
  }
}

TEST(DeviceConflict, AnotherOwnerOfStandardInputEndsTheProgramWithCode1) {
  HeadlessScreen h({.standardOutputIsTerminal = true});
  // The conflict ends the program from inside InitScreenLayer, so the call has to be made within
  // Run, which turns that end into an exit code.
  int code = h.machine.Run([&] {
    h.screen.Input.owner = platform::TextDeviceOwner::Other;
    h.screen.InitScreenLayer();
  });
  EXPECT_EQ(code, 1);
}

TEST(DeviceConflict, TheCheckCanBeSwitchedOff) {
  HeadlessScreen h;
  int code = h.machine.Run([&] {
    // Must be cleared before InitScreenLayer, where the check is made; the foreign owner stays
    // set, so only this setting accounts for the code 0.
    h.screen.settings.CheckDeviceConflict = false;
    h.screen.Input.owner = platform::TextDeviceOwner::Other;
    h.screen.InitScreenLayer();
    h.screen.DefineWindow(1, 1, 80, 25);
  });
  EXPECT_EQ(code, 0);
}

TEST(ScreenLayer, DosBreakCheckingIsOffWhileTheProgramRunsAndPutBackAtTheEnd) {
  HeadlessScreen h;
  ASSERT_TRUE(h.machine.DosBreakChecking());
  // Starts as true so that the test fails if the body never gets to sample the flag.
  bool during = true;
  h.machine.Run([&] {
    h.screen.InitScreenLayer();
    // Sampled inside Run, because the end of the program puts the old setting back before the
    // checks below.
    during = h.machine.DosBreakChecking();
  });
  EXPECT_FALSE(during);
  EXPECT_TRUE(h.machine.DosBreakChecking());
}

}  // namespace
}  // namespace screen
