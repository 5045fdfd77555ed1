// SPDX-License-Identifier: MIT
// The console device and its ANSI driver, from bytes to cells: a table of small byte strings
// with the screen each must leave (see tests/support/console_script.h for the form), each run
// as one write, split in two at every byte and written byte by byte; then what lasts between
// writes, the BIOS cursor, the bell and the limits of a write; and the history of the rows
// that scroll off the top.
#include "platform/console/console_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"
#include "tests/support/console_script.h"

namespace platform {
namespace {

using console_script::Bytes;

// One row of the table that ConsoleRules runs through each of its tests. The last two fields have
// defaults, so most rows give three strings and the few for other screens add a height and perhaps
// the monochrome flag.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, or GoogleTest rejects the suite.
  std::string name;
  std::string input;  // bytes
  // Statements separated by semicolons, each checked on its own. What a row does not state is not
  // checked by OneWrite, but the two split tests still compare it with a single write.
  std::string expect;
  uint16_t rows = 25;
  bool monochrome = false;
};

// GoogleTest uses this when it prints the parameter of a failing test. Without it the struct would
// be shown as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

// Zero or fewer times gives an empty string. The table uses it to reach exact parameter counts:
// "44", fourteen times ";1" and ";31" make 16 parameters.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Lines "0" to "599", each ended by CR LF, and the screen of the given height they leave: the
// last lines, then the blank row the last line feed made.
std::pair<std::string, std::string> NumberedLines(int rows) {
  // Must stay above the tallest height asked for, 255, because the text computed below assumes
  // that the lines have scrolled and that the first visible one has a number above zero.
  constexpr int kLines = 600;
  std::string input;
  for (int i = 0; i < kLines; ++i)
    input += std::to_string(i) + "\r\n";
  // Rows count from 0, so the blank row under the last line is rows - 1, and the cursor waits in
  // its first column.
  std::string expect = "cursor " + std::to_string(rows - 1) + " 0";
  // The first visible line is 600 - rows + 1. With 25 rows that puts 576 on row 0 and 599 on row
  // 23; with 255 rows it puts 346 on row 0 and 599 on row 253.
  for (int row = 0; row < rows - 1; ++row)
    expect += "; row " + std::to_string(row) + " |" + std::to_string(kLines - rows + 1 + row) + "|";
  return {input, expect};
}

// Builds the whole table by value. Expected positions count from 0 while the sequences count from
// 1, so "^[[5;10H" is the cell "4 9". Expected attributes are hexadecimal, background digit first,
// and a fresh machine draws in 07.
std::vector<Case> Cases() {
  // Exactly one screen row. Eighty glyphs already move the cursor to the next row, which is why a
  // CR LF after them leaves an empty row between.
  const std::string x80(80, 'x');
  // The same 600 lines at two heights, so that one write scrolls hundreds of times both on the
  // usual screen and on the tallest one used here.
  const auto [lines25, screen25] = NumberedLines(25);
  const auto [lines255, screen255] = NumberedLines(255);
  // ANSI colours number red 1 and blue 4, the PC has them the other way round, so 31 gives
  // foreground 4 and 44 gives background 1. Worked through, 1;5;31;44 is 9c, and reverse swaps the
  // three colour bits while bold and blink stay, giving c9. The sequence limit counts from after
  // "ESC [": 252 zeros and ";31m" are 256 bytes and act, while one zero more leaves the "m" to be
  // drawn. A quoted string of 300 letters spends one byte on the quote and 255 on letters, so 45
  // letters appear.
  return {
      // ---- ordinary bytes
      {"GlyphsInTheCurrentAttribute", "AB", "cells 0 0 |AB| 07; cursor 0 2; count 2; bell 0"},
      {"EveryOtherByteIsItsGlyph", Bytes("^@^A^F^K^L^N^\\^_^?\x80\xb0\xff"),
       "cells 0 0 |^@^A^F^K^L^N^\\^_^?\x80\xb0\xff| 07; cursor 0 12"},
      {"BellRingsOncePerWrite", Bytes("A^GB^G"), "cells 0 0 |AB| 07; cursor 0 2; bell 1"},
      {"BackspaceMovesLeftWithoutErasing", Bytes("ABC^H^HX"), "cells 0 0 |AXC| 07; cursor 0 2"},
      {"BackspaceStopsAtColumnZero", Bytes("^H^HX"), "cells 0 0 |X| 07; cursor 0 1"},
      {"TabWritesBlanksInTheCurrentAttribute", Bytes("^[[44mAB^IX"),
       "cells 0 0 |AB      X| 17; cursor 0 9"},
      {"TabOnAStopMovesAWholeStop", Bytes("^[[44mABCDEFGH^IX"),
       "cells 0 0 |ABCDEFGH        X| 17; cursor 0 17"},
      {"TabFromTheLastColumnWraps", Bytes("^[[44m^[[1;80H^IX"),
       "cells 0 79 | | 17; cells 1 0 |X| 17; cursor 1 1"},
      {"TabOnTheLastRowScrolls", Bytes("^[[44m^[[25;73H^IX"),
       "cells 23 72 |        | 17; row 24 |X| 17; cursor 24 1"},
      {"TabWithWrapOffStopsInTheLastColumn", Bytes("^[[7l^[[44m^[[1;76H^IX"),
       "cells 0 75 |    X| 17; cursor 0 79; wrap off"},
      {"LineFeedGoesToColumnZeroOfTheNextRow", Bytes("AB^JC"),
       "cells 0 0 |AB| 07; cells 1 0 |C| 07; cursor 1 1"},
      {"CarriageReturnLineFeedIsTheSame", Bytes("AB^M^JC"),
       "cells 0 0 |AB| 07; cells 1 0 |C| 07; cursor 1 1"},
      {"CarriageReturnGoesToColumnZero", Bytes("AB^MC"), "cells 0 0 |CB| 07; cursor 0 1"},
      {"LineFeedOnTheLastRowScrollsInTheCurrentAttribute", Bytes("A^[[25;1HB^[[44m^JC"),
       "cells 23 0 |B| 07; row 24 |C| 17; cursor 24 1"},
      {"CtrlZEndsTheFile", Bytes("AB^ZCD^[[2J"), "cells 0 0 |AB| 07; cursor 0 2; count 2"},
      {"CtrlZFirstDrawsNothing", Bytes("^ZAB"), "cursor 0 0; count 0"},
      {"CtrlZInsideASequence", Bytes("A^[[3^Z1mB"),
       "cells 0 0 |A| 07; cursor 0 1; count 4; attribute 07"},
      {"CtrlZInsideAQuotedString", Bytes("^[[\"ab^Zc\"pX"), "cursor 0 0; count 5"},
      {"CtrlZInsideAMusicString", Bytes("^[[MAB^ZX"), "cursor 0 0; count 5"},
      {"CtrlZAfterALoneEscape", Bytes("A^[^ZB"), "cells 0 0 |A| 07; cursor 0 1; count 2"},
      {"LoneEscapeIsDrawn", Bytes("^[A"), "cells 0 0 |^[A| 07; cursor 0 2"},
      {"EscapeBeforeASequenceIsDrawn", Bytes("^[^[[31mA"),
       "cells 0 0 |^[| 07; cells 0 1 |A| 04; cursor 0 2"},
      {"LoneEscapeAtTheEndIsNotDrawn", Bytes("A^["), "cells 0 0 |A| 07; cursor 0 1"},

      // ---- the right edge and the bottom
      {"EightyGlyphsMoveToTheNextRowAtOnce", x80, "row 0 |" + x80 + "|; cursor 1 0"},
      {"EightyGlyphsThenCrLfLeaveABlankRow", x80 + Bytes("^M^JY"),
       "row 0 |" + x80 + "|; cells 2 0 |Y| 07; cursor 2 1"},
      {"WritingColumn79WrapsAtOnce", Bytes("^[[1;80HX"), "cells 0 79 |X| 07; cursor 1 0"},
      {"WritingTheLastCellScrolls", Bytes("A^[[25;80HX"), "cells 23 79 |X| 07; cursor 24 0"},
      {"LongRunWrapsRowAfterRow", std::string(200, 'x'),
       "rows 0 1 |" + x80 + "|; cells 2 0 |" + std::string(40, 'x') + "| 07; cursor 2 40"},
      {"RunLongerThanTheScreenScrolls", std::string(80 * 25 + 5, 'x'),
       "rows 0 23 |" + x80 + "|; cells 24 0 |xxxxx| 07; cursor 24 5"},
      {"ManyScrollsInOneWrite", lines25, screen25},
      {"ManyScrollsInOneWriteOnTheTallestScreen", lines255, screen255, 255},
      {"LastRowOfTheTallestScreen", Bytes("^[[255;1HX^JY"),
       "cells 253 0 |X| 07; cells 254 0 |Y| 07; cursor 254 1", 255},
      {"WrapOffKeepsTheCursorInTheLastColumn", Bytes("^[[7l^[[1;78HABCD"),
       "cells 0 77 |ABD| 07; cursor 0 79; wrap off"},
      {"WrapOffLongRun", Bytes("^[[7l") + std::string(100, 'x') + "Y",
       "row 0 |" + std::string(79, 'x') + "Y|; cursor 0 79; wrap off"},
      {"WrapOffWithEqualsPrefix", Bytes("^[[=7l^[[1;80HXY"),
       "cells 0 79 |Y| 07; cursor 0 79; wrap off"},
      {"WrapOffWithQuestionPrefix", Bytes("^[[?7l^[[1;80HXY"),
       "cells 0 79 |Y| 07; cursor 0 79; wrap off"},
      {"WrapOnAgain", Bytes("^[[7l^[[?7h^[[1;80HX"), "cells 0 79 |X| 07; cursor 1 0; wrap on"},
      {"WrapModeUsesTheFirstParameter", Bytes("^[[7;25l"), "wrap off"},
      {"OtherModesHaveNoEffect", Bytes("^[[25;7l^[[l^[[0l^[[=3h^[[?25l^[[=1l^[[<7l^[[>7lX"),
       "cells 0 0 |X| 07; wrap on"},

      // ---- cursor sequences
      {"CursorPosition", Bytes("^[[5;10HX"), "cells 4 9 |X| 07; cursor 4 10"},
      {"CursorPositionWithF", Bytes("^[[5;10fX"), "cells 4 9 |X| 07; cursor 4 10"},
      {"CursorPositionDefaultsToTheTopLeft", Bytes("^[[5;10H^[[HX"), "cells 0 0 |X| 07"},
      {"CursorPositionEmptyRow", Bytes("^[[;5HX"), "cells 0 4 |X| 07"},
      {"CursorPositionRowOnly", Bytes("^[[5HX"), "cells 4 0 |X| 07"},
      {"CursorPositionZerosMeanOne", Bytes("^[[5;5H^[[0;0HX"), "cells 0 0 |X| 07"},
      {"CursorPositionClampedToTheScreen", Bytes("^[[99;99H"), "cursor 24 79"},
      {"CursorPositionHugeNumbers", Bytes("^[[99999;99999H"), "cursor 24 79"},
      {"CursorPositionOnTallScreen", Bytes("^[[200;5HX^[[300;5H"),
       "cells 199 4 |X| 07; cursor 254 4", 255},
      {"CursorUp", Bytes("^[[10;10H^[[3A"), "cursor 6 9"},
      {"CursorUpStopsAtTheFirstRow", Bytes("^[[3;10H^[[9A"), "cursor 0 9"},
      {"CursorUpZeroAndEmptyMeanOne", Bytes("^[[5;10H^[[0A^[[A"), "cursor 2 9"},
      {"CursorDownStopsWithoutScrolling", Bytes("A^[[24;1H^[[5BX^[[B"),
       "cells 0 0 |A| 07; cells 24 0 |X| 07; cursor 24 1"},
      {"CursorRight", Bytes("^[[1;10H^[[5C^[[0C^[[C"), "cursor 0 16"},
      {"CursorRightStopsAtColumn79", Bytes("^[[200C"), "cursor 0 79"},
      {"CursorLeft", Bytes("^[[1;10H^[[5D^[[D"), "cursor 0 3"},
      {"CursorLeftStopsAtColumnZero", Bytes("^[[1;10H^[[50D"), "cursor 0 0"},
      {"NextLine", Bytes("^[[5;10H^[[2E"), "cursor 6 0"},
      {"NextLineStopsAtTheLastRow", Bytes("A^[[20;10H^[[99E"), "cells 0 0 |A| 07; cursor 24 0"},
      {"PreviousLine", Bytes("^[[5;10H^[[2F^[[F"), "cursor 1 0"},
      {"PreviousLineStopsAtTheFirstRow", Bytes("^[[5;10H^[[9F"), "cursor 0 0"},
      {"ColumnAbsolute", Bytes("^[[5;10H^[[20G"), "cursor 4 19"},
      {"ColumnAbsoluteZeroAndClamp", Bytes("^[[5;10H^[[0GA^[[200GB"),
       "cells 4 0 |A| 07; cells 4 79 |B| 07; cursor 5 0"},
      {"SaveAndRestore", Bytes("^[[5;10H^[[s^[[1;1H^[[u"), "cursor 4 9; saved 4 9"},
      {"RestoreWithoutSaveGoesToTheTopLeft", Bytes("^[[5;5H^[[u"), "cursor 0 0; saved 0 0"},
      {"ScrollingDoesNotMoveTheSavedCursor", Bytes("^[[10;10H^[[s^[[25;1H^J^J^[[uX"),
       "cells 9 9 |X| 07; cursor 9 10; saved 9 9"},
      {"ClearingDoesNotMoveTheSavedCursor", Bytes("^[[10;10H^[[s^[[2J^[[u"), "cursor 9 9"},

      // ---- erasing
      {"ClearScreen", Bytes("ABC^M^JDEF^[[44m^[[2J"), "clear 17; cursor 0 0"},
      {"ClearScreenIgnoresExtraParameters", Bytes("ABC^[[44m^[[2;0J"), "clear 17; cursor 0 0"},
      {"EraseBelow", Bytes("ABCDEF^M^JGHIJ^[[1;3H^[[44m^[[J"),
       "clear 17; cells 0 0 |AB| 07; cursor 0 2"},
      {"EraseBelowWithZero", Bytes("ABCDEF^M^JGHIJ^[[1;3H^[[44m^[[0J"),
       "clear 17; cells 0 0 |AB| 07; cursor 0 2"},
      {"EraseAbove", Bytes("ABCDEF^M^JGHIJ^M^JKL^[[2;3H^[[44m^[[1J"),
       "row 0 || 17; cells 1 0 |   J| 17; attr 1 3 07; cells 2 0 |KL| 07; cursor 1 2"},
      {"EraseDisplayOtherModesDoNothing", Bytes("ABC^[[3J^[[9J"), "cells 0 0 |ABC| 07; cursor 0 3"},
      {"EraseLine", Bytes("ABCDEF^M^JGHIJ^[[1;3H^[[44m^[[K"),
       "row 0 || 17; cells 0 0 |AB| 07; cells 1 0 |GHIJ| 07; cursor 0 2"},
      {"EraseLineWithZero", Bytes("ABCDEF^[[1;3H^[[44m^[[0K"),
       "row 0 || 17; cells 0 0 |AB| 07; cursor 0 2"},
      {"EraseLineToTheCursor", Bytes("ABCDEF^[[1;3H^[[44m^[[1K"),
       "cells 0 0 |   | 17; cells 0 3 |DEF| 07; cursor 0 2"},
      {"EraseWholeLine", Bytes("ABCDEF^M^JGH^[[1;3H^[[44m^[[2K"),
       "row 0 || 17; cells 1 0 |GH| 07; cursor 0 2"},
      {"EraseLineInTheLastColumn", Bytes("^[[1;80H^[[44m^[[K"), "attr 0 79 17; cursor 0 79"},

      // ---- attributes
      {"ForegroundColoursInPcOrder",
       Bytes("^[[30mA^[[31mB^[[32mC^[[33mD^[[34mE^[[35mF^[[36mG^[[37mH"),
       "cells 0 0 |A| 00; cells 0 1 |B| 04; cells 0 2 |C| 02; cells 0 3 |D| 06;"
       "cells 0 4 |E| 01; cells 0 5 |F| 05; cells 0 6 |G| 03; cells 0 7 |H| 07"},
      {"BackgroundColoursInPcOrder",
       Bytes("^[[40mA^[[41mB^[[42mC^[[43mD^[[44mE^[[45mF^[[46mG^[[47mH"),
       "cells 0 0 |A| 07; cells 0 1 |B| 47; cells 0 2 |C| 27; cells 0 3 |D| 67;"
       "cells 0 4 |E| 17; cells 0 5 |F| 57; cells 0 6 |G| 37; cells 0 7 |H| 77"},
      {"BrightForegroundsSetBold", Bytes("^[[90mA^[[91mB^[[97mC^[[94mD"),
       "cells 0 0 |A| 08; cells 0 1 |B| 0c; cells 0 2 |C| 0f; cells 0 3 |D| 09"},
      {"BoldOnAndOff", Bytes("^[[1mA^[[22mB"), "cells 0 0 |A| 0f; cells 0 1 |B| 07"},
      {"BlinkOnAndOff", Bytes("^[[5mA^[[25mB"), "cells 0 0 |A| 87; cells 0 1 |B| 07"},
      {"ReverseSwapsTheColoursOnly", Bytes("^[[1;5;31;44;7mA^[[27mB"),
       "cells 0 0 |A| c9; cells 0 1 |B| 9c; attribute 9c"},
      {"ConcealedTakesTheBackground", Bytes("^[[31;44;8mA^[[28mB"),
       "cells 0 0 |A| 11; cells 0 1 |B| 14"},
      {"ConcealedAfterReverse", Bytes("^[[31;44;7;8mA"), "cells 0 0 |A| 44"},
      {"ConcealedKeepsBold", Bytes("^[[1;31;44;8mA"), "cells 0 0 |A| 19"},
      {"DefaultColours", Bytes("^[[31;44m^[[39mA^[[49mB"), "cells 0 0 |A| 17; cells 0 1 |B| 07"},
      {"ResetAndEmptyList", Bytes("^[[1;5;7;8;31;44m^[[mA^[[1;31m^[[0mB"),
       "cells 0 0 |AB| 07; attribute 07"},
      {"EmptyParameterIsReset", Bytes("^[[31;;44mA"), "cells 0 0 |A| 17"},
      {"ExtendedColoursAreSkippedWithTheirParameters",
       Bytes("^[[0;38;5;1mA^[[0;48;5;4;31mB^[[0;38;2;1;4;5mC^[[0;48;2;5;5;5;1mD"),
       "cells 0 0 |A| 07; cells 0 1 |B| 04; cells 0 2 |C| 07; cells 0 3 |D| 0f"},
      {"ExtendedColourWithoutSubParameters", Bytes("^[[38;1mA^[[0;48m^[[44mB"),
       "cells 0 0 |A| 0f; cells 0 1 |B| 17"},
      {"OtherNumbersAreIgnored", Bytes("^[[31;3;6;100;99mA"), "cells 0 0 |A| 04"},
      {"UnderlineHasNoEffectInColour", Bytes("^[[4mA"), "cells 0 0 |A| 07"},
      {"UnderlineOnTheMonochromeAdapter", Bytes("^[[31;44;1m^[[4mA"), "cells 0 0 |A| 09", 25, true},
      {"MonochromeDrawsTheSameCells", Bytes("AB^M^JC^[[31mD"),
       "cells 0 0 |AB| 07; cells 1 0 |C| 07; cells 1 1 |D| 04; cursor 1 2", 25, true},
      {"NumbersDoNotOverflow", Bytes("^[[65567mA^[[4294967327mB^[[00031mC"),
       "cells 0 0 |AB| 07; cells 0 2 |C| 04"},

      // ---- parameters
      {"SixteenParametersAreKept", Bytes("^[[44" + Repeat(";1", 14) + ";31mA"), "cells 0 0 |A| 1c"},
      {"TheSeventeenthIsDropped", Bytes("^[[44" + Repeat(";1", 15) + ";31mA"), "cells 0 0 |A| 1f"},
      {"ManyParametersStillAct", Bytes("^[[5;10" + Repeat(";1", 20) + "HX"), "cells 4 9 |X| 07"},

      // ---- music strings
      {"MusicStringIsSwallowedToShiftOut", Bytes("^[[MFT120L8CDE^NX"),
       "cells 0 0 |X| 07; cursor 0 1"},
      {"MusicStringEndsAtEscape", Bytes("^[[MCDE^[[31mX"), "cells 0 0 |X| 04"},
      {"MusicStringEndsAfter1024Bytes", Bytes("^[[M") + std::string(1024, 'a') + "XY",
       "cells 0 0 |XY| 07"},
      {"MusicStringShiftOutAsItsLastByte", Bytes("^[[M") + std::string(1023, 'a') + Bytes("^NX"),
       "cells 0 0 |X| 07"},
      {"ShiftOutAfterTheMusicLimitIsAGlyph", Bytes("^[[M") + std::string(1024, 'a') + Bytes("^NX"),
       "cells 0 0 |^NX| 07"},
      {"MWithParametersIsNoMusic", Bytes("^[[1MA^[[0MB^[[=MC^[[;MD"), "cells 0 0 |ABCD| 07"},

      // ---- sequences without effect
      {"ReportCursorPositionIsNeverAnswered", Bytes("^[[6nX"), "cells 0 0 |X| 07"},
      {"KeyReassignmentHasNoEffect", Bytes("^[[0;68;\"dir\";13pX"), "cells 0 0 |X| 07"},
      {"QuotedStringSwallowsEverythingButCtrlZ", Bytes("^[[\"a^Mb^[c^JmH\"pX"),
       "cells 0 0 |X| 07; cursor 0 1"},
      {"UnknownFinalBytes", Bytes("^[[5zX^[[1;2@Y^[[~Z"), "cells 0 0 |XYZ| 07"},
      {"IntermediateBytesMakeItVoid", Bytes("^[[5;5 HX^[[1!mY^[[ 1;31mZ"),
       "cells 0 0 |XYZ| 07; cursor 0 3"},
      {"ColonMakesItVoid", Bytes("^[[38:2:255:0:0mA^[[5:3HB^[[1;3:1mC"), "cells 0 0 |ABC| 07"},
      {"PrefixNotFirstMakesItVoid", Bytes("^[[5?HA^[[?=7lB^[[1;?31mC"),
       "cells 0 0 |ABC| 07; wrap on"},
      {"PrefixedSequencesOtherThanModes", Bytes("^[[?2JA^[[=5;5HB^[[?31mC"), "cells 0 0 |ABC| 07"},

      // ---- unfinished sequences
      {"ControlByteEndsTheSequence", Bytes("^[[31^JmX"), "cells 1 0 |mX| 07; cursor 1 2"},
      {"HighByteEndsTheSequence", Bytes("^[[31\x80mX"), "cells 0 0 |\x80mX| 07"},
      {"DeleteByteEndsTheSequence", Bytes("^[[31^?mX"), "cells 0 0 |^?mX| 07"},
      {"EscapeEndsTheSequence", Bytes("^[[31^[[44mX"), "cells 0 0 |X| 17"},
      {"SequenceOf256BytesActs", Bytes("^[[") + std::string(252, '0') + ";31mX",
       "cells 0 0 |X| 04"},
      {"SequenceOver256BytesIsDropped", Bytes("^[[") + std::string(253, '0') + ";31mX",
       "cells 0 0 |mX| 07"},
      {"QuotedStringOver256Bytes", Bytes("^[[\"") + std::string(300, 'a') + "\"pX",
       "cells 0 0 |" + std::string(45, 'a') + "\"pX| 07; cursor 0 48"},
  };
}

// What must not depend on how the bytes were divided into writes: both video segments, the cursors
// and the driver's lasting state. It holds copies, so it stays valid after more writes or after
// the machine is gone.
struct Snapshot {
  // The full segments rather than the displayed page, so a stray write below the last row or to
  // the other adapter's memory also makes two snapshots differ.
  std::vector<uint8_t> colour;
  std::vector<uint8_t> mono;
  uint16_t cursor = 0;
  uint16_t saved = 0;
  uint8_t attribute = 0;
  bool wrap = false;
  // Compares where the parser stands at the end. Two runs may show the same screen while one still
  // waits for the rest of a sequence, which would show up only in a later write.
  bool idle = false;
  // A flag and not a number, because the bell rings once per write: "A^GB^G" rings once when
  // written whole but twice when cut after the first ^G.
  bool rang = false;
  int count = 0;

  // Defaulted, so a field added to the struct takes part in the comparison by itself.
  bool operator==(const Snapshot&) const = default;
};

// The count is passed in because the machine does not supply it here. A call such as Take(m,
// WritePieces(m, ...)) is sound, since the argument is evaluated before the body reads the
// machine.
Snapshot Take(const Machine& m, int count) {
  auto colour = m.VideoSegment(kColourTextSegment);
  auto mono = m.VideoSegment(kMonoTextSegment);
  const ConsoleState& s = m.Console().State();
  // The values must follow the order of the fields. The two cursor words have the same type, so
  // swapping them would compile and quietly compare the wrong things.
  return {{colour.begin(), colour.end()},
          {mono.begin(), mono.end()},
          m.BiosWord(bda::kCursorPosition),
          s.SavedCursorWord(),
          s.Attribute(),
          s.WrapMode(),
          m.Console().ParserIdle(),
          m.BellCount() > 0,
          count};
}

// Writes the pieces one after the other as a copy would, stopping at a short count; answers
// the count taken in all.
int WritePieces(Machine& m, std::string_view bytes, const std::vector<size_t>& cuts) {
  // Wider than the 16-bit count of a single write, so the sum over many pieces does not wrap at
  // 65535.
  int total = 0;
  for (std::span<const uint8_t> piece : console_script::Pieces(bytes, cuts)) {
    const uint16_t n = m.Console().Write(piece);
    total += n;
    // A short count means a Ctrl-Z ended the file. Going on would draw what follows it: for
    // "AB^ZCD" cut after the ^Z, the first piece answers 2 of 3 bytes, and writing "CD" would then
    // differ from the single write.
    if (n != piece.size()) break;
  }
  return total;
}

// Holds no machine of its own, because its tests need several at once, each starting from the same
// fresh state. It offers just the configuration they share.
class ConsoleRules : public testing::TestWithParam<Case> {
 protected:
  MachineConfig Config() const {
    // Sets the two values a table row can choose and leaves the other settings at their defaults.
    return {.rows = GetParam().rows, .monochrome = GetParam().monochrome};
  }
};

// The one test of the three that compares with the table's expectations. The split tests take the
// single write as their reference, so an error common to all ways of writing shows up here.
TEST_P(ConsoleRules, OneWrite) {
  const Case& c = GetParam();
  // Declared before the machine, which is built on it, so that it is also destroyed after it. The
  // other tests keep this order too.
  HeadlessFrontEnd front;
  Machine m(front, Config());
  const int count = WritePieces(m, c.input, {});
  // Check answers an empty string when all the statements hold, so comparing with "" prints its
  // message on a failure.
  EXPECT_EQ(console_script::Check(m, c.expect, {count}), "");
  // A driver that answered a cursor report, "^[[6n", would do so by putting keys in the keyboard
  // buffer. None may arrive, whatever the input.
  EXPECT_EQ(m.KeysWaiting(), 0);
  // Nothing outside the displayed page changes: not the other segment, not the cells past it.
  const uint16_t other = c.monochrome ? kColourTextSegment : kMonoTextSegment;
  // An untouched machine of the same configuration tells what the memory outside the page should
  // hold, so the test need not assume that it starts as zeros or blanks.
  HeadlessFrontEnd freshFront;
  Machine fresh(freshFront, Config());
  EXPECT_TRUE(std::ranges::equal(m.VideoSegment(other), fresh.VideoSegment(other)));
  // A row is 80 cells of two bytes, character then attribute, hence 160 bytes. At 25 rows the page
  // is 4000 bytes and the comparison starts at byte 4000.
  const size_t page = size_t{m.ScreenRows()} * 160;
  EXPECT_TRUE(std::ranges::equal(m.VideoSegment(m.DisplayedSegment()).subspan(page),
                                 fresh.VideoSegment(m.DisplayedSegment()).subspan(page)));
}

TEST_P(ConsoleRules, SplitAtEveryByteDrawsTheSame) {
  const Case& c = GetParam();
  HeadlessFrontEnd front;
  Machine whole(front, Config());
  // Even a row that ends in an unfinished sequence or at a Ctrl-Z is compared, because the
  // snapshot includes the parser's state and the count.
  const Snapshot expected = Take(whole, WritePieces(whole, c.input, {}));
  // From 1 to one below the size, so neither piece is empty. An input of a single byte has no such
  // cut, and the loop does nothing.
  for (size_t cut = 1; cut < c.input.size(); ++cut) {
    // Each cut gets a new machine, otherwise the screen, colours and saved cursor of the previous
    // cut would carry over.
    HeadlessFrontEnd splitFront;
    Machine split(splitFront, Config());
    const int count = WritePieces(split, c.input, {cut});
    // An assertion, so the test stops at the first bad cut and names it instead of repeating one
    // fault for each later position.
    ASSERT_TRUE(Take(split, count) == expected) << "split at byte " << cut;
  }
}

// The hardest division: no state may live in local variables of a write, since each one sees a
// single byte. Splitting in two exercises one boundary at a time, this exercises them all
// together.
TEST_P(ConsoleRules, ByteByByteDrawsTheSame) {
  const Case& c = GetParam();
  HeadlessFrontEnd front;
  Machine whole(front, Config());
  const Snapshot expected = Take(whole, WritePieces(whole, c.input, {}));
  std::vector<size_t> cuts;
  // Cuts at 1 up to size - 1 make as many pieces as there are bytes.
  for (size_t cut = 1; cut < c.input.size(); ++cut)
    cuts.push_back(cut);
  HeadlessFrontEnd splitFront;
  Machine split(splitFront, Config());
  const int count = WritePieces(split, c.input, cuts);
  EXPECT_TRUE(Take(split, count) == expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleRules, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           // Replaces the default numbering of the tests, so a failure reads as
                           // Table/ConsoleRules.OneWrite/CursorUp rather than as an index that
                           // shifts when rows are added.
                           return param.param.name;
                         });

// ---- between writes

class ConsoleDeviceTest : public testing::Test {
 protected:
  // Takes caret notation, unlike the raw bytes of WriteText further down, and answers how many
  // bytes the device took. A NUL has to be spelled ^@, because a real one would end the literal.
  uint16_t Write(std::string_view caretText) {
    // Kept in a named variable, since the span passed on merely points into it and needs it alive
    // until the write returns.
    std::string bytes = Bytes(caretText);
    return machine.Console().Write(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // The count matters to a "count" statement alone, so tests without one can leave it at 0.
  std::string Check(std::string_view statements, int count = 0) {
    return console_script::Check(machine, statements, {count});
  }

  // Must stay above the machine: members are initialised in the order of declaration, and the
  // machine's initialiser uses this one.
  HeadlessFrontEnd front;
  Machine machine{front, {}};
};

TEST_F(ConsoleDeviceTest, DriverStateLastsFromWriteToWrite) {
  // Leaves four things for the next write: red text, wrap off, the cursor at row 4 column 4, and
  // that place saved.
  Write("^[[31m^[[7l^[[5;5H^[[s");
  // The program moves the cursor between writes, as the list does before a viewing.
  machine.SetBiosWord(bda::kCursorPosition, 0x0100);
  // The X goes to row 1 column 0, from the BIOS word and not from where the driver last stood.
  // With wrap still off, the B lands on the A in column 79, and the restore returns to 4 4.
  Write("X^[[1;80HAB^[[u");
  EXPECT_EQ(Check("cells 1 0 |X| 04; cells 0 79 |B| 04; cursor 4 4; wrap off"), "");
}

TEST_F(ConsoleDeviceTest, UnfinishedSequenceGoesOnInTheNextWrite) {
  // Cut inside the first number and again inside the second, so the digits read so far have to be
  // kept as well as the parser's place: 3 and 1 join to 31, 4 and 4 to 44, which gives attribute
  // 14.
  Write("^[[3");
  Write("1;4");
  Write("4mX");
  EXPECT_EQ(Check("cells 0 0 |X| 14"), "");
}

TEST_F(ConsoleDeviceTest, LoneEscapeAtTheEndOfAWriteWaitsForTheNextByte) {
  // The escape cannot be drawn yet, as the next byte decides whether it begins a sequence or is a
  // glyph. The cursor therefore stays right after the A.
  Write("A^[");
  EXPECT_EQ(Check("cells 0 0 |A| 07; cursor 0 1"), "");
  // Here the held escape turns out to begin a sequence, while the one at the end meets a plain C
  // in the next write and is drawn as a glyph in the new red.
  Write("[31mB^[");
  Write("C");
  EXPECT_EQ(Check("cells 0 0 |A| 07; cells 0 1 |B^[C| 04"), "");
}

TEST_F(ConsoleDeviceTest, CtrlZDropsWhatItInterrupts) {
  // The count stops before the Ctrl-Z: A, ESC, [ and 3 are the four bytes. The sequence begun is
  // forgotten, so the "1m" of the next write is drawn as text.
  EXPECT_EQ(Write("A^[[3^Z1m"), 4);
  // The same for a music string, which would otherwise swallow the C of the next write, and then
  // for a lone escape, which would otherwise appear before the D.
  Write("1mB^[[M^Z");
  Write("C^[^Z");
  Write("D");
  EXPECT_EQ(Check("cells 0 0 |A1mBCD| 07"), "");
}

TEST_F(ConsoleDeviceTest, CursorComesFromTheBiosAndGoesBackWithTheCrtController) {
  // The BIOS word has the row in its high byte and the column in its low byte: row 5, column 10.
  machine.SetBiosWord(bda::kCursorPosition, 0x050A);
  Write("XY");
  EXPECT_EQ(Check("cells 5 10 |XY| 07; cursor 5 12"), "");
  // The CRT controller counts cells from the start of the page. Here that is 412, or 0x019C, so
  // register 0x0E must hold 01 and register 0x0F must hold 9C.
  const uint16_t index = 5 * 80 + 12;
  EXPECT_EQ(machine.CrtcRegister(0x0E), index >> 8);
  EXPECT_EQ(machine.CrtcRegister(0x0F), index & 0xFF);
}

TEST_F(ConsoleDeviceTest, CursorOffTheScreenIsTakenAsTheNearestCell) {
  machine.SetBiosWord(bda::kCursorPosition, 0x3063);  // row 48, column 99
  Write("X");
  // The nearest cell is the last one, 24 79. Drawing there scrolls the screen at once, so the X is
  // found a row higher and the cursor in the first column of the bottom row.
  EXPECT_EQ(Check("cells 23 79 |X| 07; cursor 24 0"), "");
}

// Found by fuzzing: a cursor off the screen that the bytes bring back to where it was first
// taken was left off the screen by one write but not by two.
TEST_F(ConsoleDeviceTest, CursorOffTheScreenEndsOnItWhateverTheBlocks) {
  // The first string never moves the cursor; the second moves it away and back to the last cell.
  // Both must leave the corrected position in the BIOS word, although the driver's own position
  // ends where it began.
  for (const char* pieces : {"^[[31m", "^[[1;1H^[[25;80H"}) {
    // Set again on each pass, because the write before has already brought the cursor back onto
    // the screen.
    machine.SetBiosWord(bda::kCursorPosition, 0x3063);
    Write(pieces);
    // 0x18 is row 24 and 0x4F is column 79.
    EXPECT_EQ(machine.BiosWord(bda::kCursorPosition), 0x184F) << pieces;
    // The shift binds tighter than the bitwise or, so the two registers join into one number, here
    // 1999.
    EXPECT_EQ(machine.CrtcRegister(0x0E) << 8 | machine.CrtcRegister(0x0F), 24 * 80 + 79);
  }
  // The same bytes as the second string above in two writes, with the same result required.
  machine.SetBiosWord(bda::kCursorPosition, 0x3063);
  Write("^[[1;1H");
  Write("^[[25;80H");
  EXPECT_EQ(machine.BiosWord(bda::kCursorPosition), 0x184F);
}

TEST_F(ConsoleDeviceTest, BellRingsAfterTheDrawingWithTheCursorInPlace) {
  Write("AB^GCD^G");
  EXPECT_EQ(machine.BellCount(), 1);
  // The first ^G stands before "CD", yet the last frame shows all four letters. The fifth
  // character is a blank, so the ^G itself left no glyph.
  EXPECT_EQ(front.LastFrame().RowText(0).substr(0, 5), "ABCD ");
  EXPECT_EQ(front.LastFrame().cursorPosition, 0x0004);
  // Once per write, not once per run: a second write with a bell adds one more.
  Write("^G");
  EXPECT_EQ(machine.BellCount(), 2);
}

TEST_F(ConsoleDeviceTest, AWriteTakesAtMostWhatOneDosWriteCanAsk) {
  EXPECT_EQ(machine.Console().Write({}), 0);
  // More than the 65535 bytes that a 16-bit count can express. The device takes the first 65535
  // and leaves 4465, instead of wrapping to a small count.
  std::vector<uint8_t> big(70000, 'x');
  EXPECT_EQ(machine.Console().Write(big), 0xFFFF);
}

TEST_F(ConsoleDeviceTest, StandardOutputReachesTheConsoleWhenItIsTheTerminal) {
  std::string bytes = Bytes("^[[1;33mHi^Z SAUCE00");
  // The colour sequence is 7 bytes and "Hi" is 2, so the count is 9; the Ctrl-Z and what follows
  // it are neither counted nor drawn. Colour 33 is 6 on the PC, and bold makes it 0e.
  EXPECT_EQ(machine.WriteStandardOutput(
                std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
            9);
  EXPECT_EQ(Check("cells 0 0 |Hi| 0e; cursor 0 2"), "");
}

// A sequence split by the viewer's 4096-byte blocks draws what one write draws, wherever in
// the sequence the block ends (in one write most of these are parsed in one pass, across a
// boundary by the parser's states).
TEST(ConsoleDeviceBlocks, SequencesAcrossABlockBoundary) {
  constexpr size_t kBlock = 4096;
  // One parameter more than are kept: a 0, fifteen times 1, then 34. The 34 must be dropped
  // whether or not the block ends among them, so the text stays bright white, 0f, and does not
  // turn blue.
  const std::string seventeen = Bytes("^[[0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;34m");
  // One example for each kind of parser state: numbers, empty and oversized numbers, a quoted
  // string, music, a lone escape, extended colours, a prefix, an intermediate byte and a control
  // byte in the middle.
  const std::vector<std::string> sequences = {
      Bytes("^[[1;31;44m"),
      Bytes("^[[12;34H"),
      Bytes("^[[0;68;\"dir\";13p"),
      Bytes("^[[MT120CDE^N"),
      Bytes("^[A"),
      Bytes("^[[38;2;1;2;3;5m"),
      Bytes("^[[?7l"),
      Bytes("^[[31 m"),
      Bytes("^[[2J"),
      Bytes("^[[31^J"),
      Bytes("^[[;;5H"),
      Bytes("^[[99999;00080H"),
      seventeen,
  };
  for (const std::string& sequence : sequences) {
    // The offset is how many bytes of the sequence fall in the first block. Zero puts the boundary
    // just before it and the full size just after it, hence the inclusive comparison.
    for (size_t offset = 0; offset <= sequence.size(); ++offset) {
      // For the four bytes of "^[[2J" and offset 1 there are 4095 letters, so the first block ends
      // with the escape and the second begins with "[2J".
      std::string bytes(kBlock - offset, 'x');
      bytes += sequence + Bytes("XY^[[5;5HZ");
      // Pushes the total past two blocks, so the bytes after the sequence also cross a boundary.
      bytes += std::string(kBlock, 'y');
      HeadlessFrontEnd front;
      Machine whole(front, {});
      // The snapshot owns its copies, so the second machine can be built on the same front end
      // without changing what was recorded.
      const Snapshot expected = Take(whole, WritePieces(whole, bytes, {}));
      Machine blocks(front, {});
      std::vector<size_t> cuts;
      // At multiples of the block size and below the end, so the last piece may be shorter but is
      // not empty.
      for (size_t cut = kBlock; cut < bytes.size(); cut += kBlock)
        cuts.push_back(cut);
      ASSERT_TRUE(Take(blocks, WritePieces(blocks, bytes, cuts)) == expected)
          << "sequence " << testing::PrintToString(sequence) << " cut at " << offset;
    }
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Regression: a file ending in a lone ESC or in the middle of a sequence left the device
// waiting for the rest, so the next viewed file began with a stray arrow glyph or lost its
// first bytes. The program looks at the keyboard when a file's copy has ended, and that ends
// whatever was unfinished.
TEST(ConsoleEndOfFile, AnUnfinishedEndIsNotCarriedIntoTheNextFile) {
  // Three states to abandon: an escape awaiting its next byte, a sequence within its parameters,
  // and a music string. Carried over, they would draw an escape glyph, take the X as a final byte,
  // or swallow both letters of the second text.
  for (std::string_view ending : {"\x1b", "\x1b[3", "\x1b[M12"}) {
    HeadlessFrontEnd front;
    front.Idle(10);
    Machine machine(front, {});
    std::string first = std::string("ab") + std::string(ending);
    machine.WriteStandardOutput({reinterpret_cast<const uint8_t*>(first.data()), first.size()});
    Registers regs;
    // Function 01h in AH, which asks the BIOS keyboard service whether a key is waiting. The call
    // matters here for its effect on the console, so its answer is not read.
    regs.ax = 0x0100;
    machine.Interrupt(0x16, regs);  // the viewer's key wait
    const std::string second = "Xy";
    machine.WriteStandardOutput({reinterpret_cast<const uint8_t*>(second.data()), second.size()});
    // Two bytes per cell, so index 4 is the character in column 2, right after "ab", and index 5
    // is its attribute.
    auto page = machine.VideoSegment(kColourTextSegment);
    EXPECT_EQ(page[0], 'a');
    EXPECT_EQ(page[2], 'b');
    EXPECT_EQ(page[4], 'X') << ending.size();
    EXPECT_EQ(page[6], 'y') << ending.size();
    EXPECT_EQ(page[5], 0x07);
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// ---- the history: the rows that scroll off the top of the screen

// The text of a history row, trailing spaces removed.
std::string HistoryText(const picture::RowHistory& history, size_t i) {
  // Gathers the even bytes of the row, which are the characters, and skips the attributes between
  // them.
  std::string text;
  const auto row = history.Row(i);
  for (size_t c = 0; c < 80; ++c)
    text += static_cast<char>(row[2 * c]);
  // A blank row finds no such character and gets npos; adding 1 wraps it to 0, and the result is
  // an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Sends the bytes as they are, without caret notation, so callers that need control bytes pass
// them through Bytes first.
uint16_t WriteText(Machine& machine, const std::string& bytes) {
  return machine.Console().Write(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Every way the screen scrolls, each leaving the old top row first in the history, with its
// attributes, and what the screen shows unchanged by the history.
TEST(ConsoleHistory, EveryScrollKeepsTheTopRowOldestFirst) {
  // Ties the scrolling sequence to the number of rows it must add to the history; zero means that
  // rows disappear without being kept.
  struct Scroll {
    const char* name;
    std::string bytes;  // on a screen whose rows 0 to 24 read "r0" to "r24"
    int scrolls;
  };
  // In the wrap case the X in the last cell scrolls once, and the 80 letters fill the new bottom
  // row and scroll again. Clearing erases rows but does not push them off the top, so it adds
  // nothing.
  const std::vector<Scroll> scrolls = {
      {"line feed", Bytes("^[[25;1H^J^J"), 2},
      {"wrap", Bytes("^[[25;80HX") + std::string(80, 'y'), 2},
      {"tab", Bytes("^[[25;80H^I"), 1},
      {"none: clear and erase", Bytes("^[[2J^[[J^[[K^[[25;1H"), 0},
  };
  for (const Scroll& scroll : scrolls) {
    SCOPED_TRACE(scroll.name);
    HeadlessFrontEnd front;
    Machine machine(front, {});
    machine.Console().KeepHistory(true);
    // Bold and red make the attribute 0C, different from the default 07, so the checks below can
    // tell whether a row's colours were kept with its text.
    std::string rows = Bytes("^[[1;1H^[[1;31m");
    // Each row is reached by a cursor sequence instead of a line feed, so filling the screen
    // scrolls nothing and the history must still be empty afterwards.
    for (int r = 0; r < 25; ++r)
      rows += Bytes("^[[") + std::to_string(r + 1) + ";1Hr" + std::to_string(r);
    WriteText(machine, rows);
    ASSERT_EQ(machine.Console().History().Size(), 0u);
    // The same input with the history off, as a reference for the screen.
    HeadlessFrontEnd plainFront;
    Machine plain(plainFront, {});
    WriteText(plain, rows);
    // Written byte by byte, so that scrolls in the spare buffer and across writes both count.
    for (char byte : scroll.bytes) {
      WriteText(machine, std::string(1, byte));
      WriteText(plain, std::string(1, byte));
    }
    const picture::RowHistory& history = machine.Console().History();
    // An assertion, because the loop that follows trusts the size when it asks for rows.
    ASSERT_EQ(history.Size(), size_t(scroll.scrolls));
    for (size_t i = 0; i < history.Size(); ++i) {
      EXPECT_EQ(HistoryText(history, i), std::string("r").append(std::to_string(i)));
      EXPECT_EQ(history.Row(i)[1], 0x0C);
      // Byte 5 is the attribute of column 2. "r0" and "r1" cover columns 0 and 1 alone, so this
      // holds while a case scrolls fewer than ten rows off; "r10" would reach that column.
      EXPECT_EQ(history.Row(i)[5], 0x07);  // the cell the row's text does not reach
    }
    EXPECT_TRUE(std::ranges::equal(machine.VideoSegment(kColourTextSegment),
                                   plain.VideoSegment(kColourTextSegment)));
  }
}

TEST(ConsoleHistory, RowsComeInOrderOnAnyScreenAndInAnyBlocks) {
  for (const uint16_t rows : {25, 50, 255}) {
    SCOPED_TRACE(rows);
    HeadlessFrontEnd front;
    Machine machine(front, {.rows = rows});
    machine.Console().KeepHistory(true);
    std::string lines;
    // Far more lines than the tallest of the three screens has rows, so each of them scrolls.
    for (int i = 0; i < 3000; ++i)
      lines += "line " + std::to_string(i) + "\r\n";
    // The blocks end wherever 4096 bytes happen to end, often inside a line. The last substr is
    // cut short at the end of the text.
    for (size_t at = 0; at < lines.size(); at += 4096)
      WriteText(machine, lines.substr(at, 4096));
    const picture::RowHistory& history = machine.Console().History();
    // The last line feed leaves a blank bottom row: rows - 1 lines stay on the screen.
    ASSERT_EQ(history.Size(), size_t(3000 - (rows - 1)));
    // Shows that nothing is lost, doubled or out of order where a write scrolls more rows than the
    // screen has.
    for (size_t i = 0; i < history.Size(); ++i)
      ASSERT_EQ(HistoryText(history, i), "line " + std::to_string(i));
    const std::string top = CaptureFrame(machine).RowText(0);
    EXPECT_EQ(top.substr(0, top.find_last_not_of(' ') + 1),
              "line " + std::to_string(history.Size()));
  }
}

TEST(ConsoleHistory, TheNewestTenThousandRowsAreKept) {
  HeadlessFrontEnd front;
  Machine machine(front, {});
  machine.Console().KeepHistory(true);
  // The last 24 lines stay above the blank bottom row and the other 11234 scroll off, more than
  // the history may hold.
  constexpr int kLines = 10000 + 24 + 1234;
  std::string lines;
  for (int i = 0; i < kLines; ++i)
    lines += std::to_string(i) + "\r\n";
  for (size_t at = 0; at < lines.size(); at += 4096)
    WriteText(machine, lines.substr(at, 4096));
  const picture::RowHistory& history = machine.Console().History();
  ASSERT_EQ(history.Size(), picture::RowHistory::kMaxRows);
  // 1234 + 1 rows scrolled off beyond the bound: the oldest went first.
  const int oldest = kLines - 24 - int(picture::RowHistory::kMaxRows);
  for (size_t i = 0; i < history.Size(); ++i)
    ASSERT_EQ(HistoryText(history, i), std::to_string(oldest + int(i))) << i;
  machine.Console().ClearHistory();
  // Read through the reference taken before the clearing, which empties the same object and does
  // not replace it.
  EXPECT_EQ(history.Size(), 0u);
  WriteText(machine, "next\r\n");
  ASSERT_EQ(history.Size(), 1u);
  EXPECT_EQ(HistoryText(history, 0), std::to_string(kLines - 24));
}

TEST(ConsoleHistory, NothingIsKeptWithoutBeingAsked) {
  HeadlessFrontEnd front;
  Machine machine(front, {});
  EXPECT_FALSE(machine.Console().KeepsHistory());
  std::string lines;
  for (int i = 0; i < 500; ++i)
    lines += std::to_string(i) + "\r\n";
  WriteText(machine, lines);
  // Many of the 500 lines have scrolled off by now, so an empty history means they were not
  // recorded, not that nothing scrolled.
  EXPECT_EQ(machine.Console().History().Size(), 0u);
  // Turned on, then off again: what was kept goes, and nothing more comes.
  machine.Console().KeepHistory(true);
  // The cursor already stands on the bottom row, so each of the 500 line feeds scrolls. The first
  // 24 rows kept are those left on the screen by the earlier write, from before keeping was turned
  // on.
  WriteText(machine, lines);
  EXPECT_EQ(machine.Console().History().Size(), 500u);
  machine.Console().KeepHistory(false);
  EXPECT_EQ(machine.Console().History().Size(), 0u);
  // The same scrolling once more, so the zero that follows shows that recording has stopped as
  // well as that the old rows are gone.
  WriteText(machine, lines);
  EXPECT_EQ(machine.Console().History().Size(), 0u);
}

}  // namespace
}  // namespace platform
