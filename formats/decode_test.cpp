// SPDX-License-Identifier: MIT
// The decoders, over small files made here byte for byte: a table of every format's header
// fields, compression and runs, and a damaged file of each kind (cut short anywhere, wrong
// headers); their palettes, fonts and 24-bit colours; the page's memory bound on files far
// larger than it; and the corpus's BIN and XBin files as its MANIFEST lists them. Every read is
// checked to stay within the file's data.
#include "formats/decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/corpus_manifest.h"
#include "tests/support/file_reader.h"
#include "tests/support/sauce_fixture.h"

namespace formats {
namespace {

namespace fs = std::filesystem;
using canvas::Page;
using Fields = testsupport::SauceFields;

// A view, not a copy: the string must stay alive and unchanged while the span, or a reader made
// over it, is in use. The cast is needed because std::string holds char and the readers take
// bytes.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// A reader over the bytes that fails the test when asked for a byte at or beyond end.
sauce::ReadAtFunction CheckedReader(const std::string& bytes, uint64_t end) {
  // The string is captured by reference, so it must outlive the reader. The end is copied and may
  // lie before the string's own end: with a record after the data, asking for the record's bytes
  // fails the test although they exist.
  return [&bytes, end](uint64_t offset, std::span<uint8_t> buffer) -> size_t {
    // EXPECT and not ASSERT, since ASSERT returns without a value and the lambda has to give a
    // size_t. After a failure the read still goes on, so one run can report several reads beyond
    // the end.
    EXPECT_LE(offset + buffer.size(), end) << "read beyond the data";
    return ReaderOf(Span(bytes))(offset, buffer);
  };
}

// The page of a file as the program gets it: recognised, then decoded within its data.
Page Decoded(const std::string& name, const std::string& bytes) {
  // Recognise gets the unchecked reader over the whole file, as a SAUCE record sits behind the
  // data. The checked reader can be made only afterwards, because its limit is the dataBytes found
  // here.
  const FileFacts facts = Recognise(name, bytes.size(), ReaderOf(Span(bytes)));
  return DecodePage(facts, CheckedReader(bytes, facts.dataBytes));
}

// Each row's characters.
std::vector<std::string> Text(const Page& page) {
  // Rows are given at the page's full width, so cells no data reached appear as spaces and the
  // expected texts must be padded: one cell 'c' in a page of two columns is "c ". A page without
  // rows gives an empty list.
  std::vector<std::string> rows;
  for (int r = 0; r < page.Rows(); ++r) {
    std::string row;
    for (int c = 0; c < page.Width(); ++c)
      row += static_cast<char>(page.At(r, c).character);
    rows.push_back(row);
  }
  return rows;
}

// Each row's attributes, two hex digits a cell.
std::vector<std::string> Attributes(const Page& page) {
  std::vector<std::string> rows;
  for (int r = 0; r < page.Rows(); ++r) {
    std::string row;
    for (int c = 0; c < page.Width(); ++c) {
      // Two digits and the terminating null fill the buffer. The leading zero matters, as the rows
      // are compared as strings: attributes 1 and 0x8F must come out as "018F".
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", page.At(r, c).attribute);
      row += hex;
    }
    rows.push_back(row);
  }
  return rows;
}

// Low byte first, as the XBin and iCE Draw headers and run counts need it: 5000 is 0x1388 and
// gives 88 13. The braces build the string from a list of characters, so a zero byte is kept and
// does not end it.
std::string Le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// High byte first, for TundraDraw's positions: 70000 is 0x00011170 and gives 00 01 11 70.
std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}

using testsupport::RecordOf;
using testsupport::Tagged;

// Eleven bytes: five of signature, two each for width and height, one each for font height and
// flags. The flags as the cases use them are 0x01 palette, 0x02 font, 0x04 compressed, 0x08
// non-blink and 0x10 for 512 characters. What the flags announce must be appended by the caller in
// the order palette, font, image.
std::string XBinHeader(int width, int height, int fontHeight, uint8_t flags) {
  return "XBIN\x1A" + Le16(width) + Le16(height) + static_cast<char>(fontHeight) +
         static_cast<char>(flags);
}
// A palette of 16 entries, entry i being (i, 21, 63) in 6-bit values (bit 6 set on entry 15's
// red, which must be ignored).
std::string Palette48() {
  // Red differs from entry to entry, so a palette read from a wrong offset shows up in the
  // colours. Entry 15's red byte is 0x4F, which must be read as 15.
  std::string p;
  for (int i = 0; i < 16; ++i)
    p += {static_cast<char>(i == 15 ? 0x40 | 15 : i), 21, 63};
  return p;
}
// The byte for a row of a glyph is the sum of their numbers, modulo 256, so a font read some bytes
// too early or late no longer matches. Row 3 of glyph 65 is 68; row 0 of glyph 300 is 44.
std::string Font(int height, int glyphs) {
  std::string f;
  for (int g = 0; g < glyphs; ++g)
    for (int row = 0; row < height; ++row)
      f += static_cast<char>(g + row);
  return f;
}

// An iCE Draw file of the width, the cell bytes, then font and palette.
std::string IceDraw(int width, const std::string& cells, bool tail = true) {
  // The four numbers are left, top, right and bottom edge. The right edge is inclusive, so a width
  // of 3 is written as 2. The bottom edge stays 0 even for cases expecting two rows: the rows come
  // from the cells. The tail is 4096 bytes of font and 48 of palette; without it the file ends
  // with its cells.
  return "\x04"
         "1.4" +
         Le16(0) + Le16(0) + Le16(width - 1) + Le16(0) + cells +
         (tail ? Font(16, 256) + Palette48() : "");
}

std::string Tundra(const std::string& stream) {
  // The signature is nine bytes, the same nine the TundraDraw bound test adds to its dataBytes.
  // The escape ends before the T, which is no hex digit.
  return "\x18TUNDRA24" + stream;
}
std::string Colour(uint8_t r, uint8_t g, uint8_t b) {
  // A colour takes four bytes in the stream; the expected colours come from the last three.
  // Appending char by char keeps zero channels, so black is written in full.
  return std::string("\xFF") + static_cast<char>(r) + static_cast<char>(g) + static_cast<char>(b);
}

// The part of an ADF before its cells, 4289 bytes: one of version, 192 of palette and 4096 of
// font. Entry i of the 64 colours is (i, 0, 63), so the red of a decoded colour tells which entry
// it was taken from.
const std::string kAdfHead = [] {
  std::string head(1 + 192, '\0');
  head[0] = 1;
  for (int i = 0; i < 64; ++i) {
    // The offsets 1, 2 and 3 step over the version byte: entry 20 lies in bytes 61 to 63.
    head[1 + 3 * i] = static_cast<char>(i);
    head[2 + 3 * i] = 0;
    head[3 + 3 * i] = 63;
  }
  return head + Font(16, 256);
}();

// One file and the page expected of it. The name matters as much as the bytes, since Recognise is
// given both. The label becomes part of the test's name, so it must be letters, digits or
// underscores and unique within its format.
struct DecodeCase {
  std::string label;
  std::string name;
  std::string bytes;
  int width;
  std::vector<std::string> text;
  std::vector<std::string> attributes;  // unchecked when empty
  bool nonBlink = false;
};

// Adds nothing to gtest's own fixture; it lets the tables below share one test body. Each table is
// instantiated under its own prefix, so two formats may use the same label.
class Decoding : public testing::TestWithParam<DecodeCase> {};

// The checks are EXPECTs, so a wrong width does not hide how the text or attributes differ.
TEST_P(Decoding, ThePageHoldsWhatTheFileHolds) {
  const DecodeCase& c = GetParam();
  const Page page = Decoded(c.name, c.bytes);
  EXPECT_EQ(page.Width(), c.width);
  EXPECT_EQ(Text(page), c.text);
  // An empty list cannot stand for "no attributes expected". The cases with no rows lose nothing
  // by that, as the empty text already proves the page has none.
  if (!c.attributes.empty()) {
    EXPECT_EQ(Attributes(page), c.attributes);
  }
  EXPECT_EQ(page.nonBlink, c.nonBlink);
  EXPECT_EQ(page.omittedRows, 0u);
}

using Rows = std::vector<std::string>;

// Cells are split into separate literals because a hex escape takes in every hex digit after it:
// "\x01b" would be the single character 0x1B. SAUCE stores a BIN's width halved, so the record's 1
// means two columns; without a record the width is 160. The odd byte in HalfACellIsDropped makes
// no cell, and the place beside 'a' keeps the default attribute 07. Four bytes 0x1A without a
// record are two cells, each with character and attribute 0x1A.
INSTANTIATE_TEST_SUITE_P(
    BinaryText, Decoding,
    testing::Values(DecodeCase{"WidthFromTheRecord", "x.bin",
                               Tagged("a\x01"
                                      "b\x02"
                                      "c\x03"
                                      "d\x04"
                                      "e\x8F"
                                      "f\x70",
                                      RecordOf(5, 1, 0, 0x01)),
                               2, Rows{"ab", "cd", "ef"}, Rows{"0102", "0304", "8F70"}, true},
                    DecodeCase{"ALastRowCutShortIsKept", "x.bin",
                               Tagged("a\x07"
                                      "b\x07"
                                      "c\x07",
                                      RecordOf(5, 1)),
                               2, Rows{"ab", "c "}, Rows{"0707", "0707"}},
                    DecodeCase{"HalfACellIsDropped", "x.bin",
                               Tagged("a\x1F"
                                      "b",
                                      RecordOf(5, 1)),
                               2, Rows{"a "}, Rows{"1F07"}},
                    DecodeCase{"PaddingBeforeTheRecordIsNoCells", "x.bin",
                               [] {
                                 Fields f = RecordOf(5, 1);
                                 // The data is eight bytes long but the record claims four, so two
                                 // cells are expected and not four.
                                 f.fileSize = 4;
                                 // The explicit length keeps the three zero bytes; built from the
                                 // literal alone, the string would end at the first of them.
                                 return Tagged(std::string("a\x07"
                                                           "b\x07\x1A\0\0\0",
                                                           8),
                                               f);
                               }(),
                               2, Rows{"ab"}, Rows{"0707"}},
                    DecodeCase{"EndOfFileBytesAreCells",
                               "x.bin",
                               std::string("\x1A\x1A\x1A\x1A", 4),
                               160,
                               Rows{"\x1A\x1A" + std::string(158, ' ')},
                               {}},
                    DecodeCase{"AnEmptyFileIsAnEmptyPage", "x.bin", "", 160, Rows{}, {}}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// A run byte holds its type in the top two bits and its count less one in the low six. In
// EveryRunType, 0x01 is two whole cells, 0x42 three cells of 'c', 0x81 two cells of attribute 1E
// and 0xC4 five equal cells: 2 + 3 + 2 + 5 fill the 3 by 4 image, so the last run is not drawn.
// The damaged cases differ in width: with an unusable header or width the page falls back to 80
// columns, while a bad font or palette leaves the header's width and no rows.
INSTANTIATE_TEST_SUITE_P(
    XBin, Decoding,
    testing::Values(
        DecodeCase{"Uncompressed", "x.xb",
                   XBinHeader(3, 2, 16, 0) + "a\x01"
                                             "b\x02"
                                             "c\x03"
                                             "d\x04"
                                             "e\x05"
                                             "f\x86",
                   3, Rows{"abc", "def"}, Rows{"010203", "040586"}},
        DecodeCase{"NonBlink", "x.xb", XBinHeader(1, 1, 16, 0x08) + "a\x8F", 1, Rows{"a"},
                   Rows{"8F"}, true},
        DecodeCase{"EveryRunTypeAndRunsOverTheRowEnd", "x.xb",
                   XBinHeader(3, 4, 16, 0x04) +
                       // two cells as they are, one character in three attributes, one
                       // attribute for two characters, a cell
                       // five times
                       "\x01"
                       "a\x01"
                       "b\x02"
                       "\x42"
                       "c\x03\x04\x05"
                       "\x81\x1E"
                       "de"
                       "\xC4"
                       "f\x70"
                       // bytes after the last cell
                       "\xC0zz",
                   3, Rows{"abc", "ccd", "eff", "fff"},
                   Rows{"010203", "04051E", "1E7070", "707070"}},
        DecodeCase{"ARunIsCutToTheCellsLeft", "x.xb", XBinHeader(2, 1, 16, 0x04) + "\xFFx\x1F", 2,
                   Rows{"xx"}, Rows{"1F1F"}},
        DecodeCase{"PaletteAndFontComeBeforeTheImage", "x.xb",
                   XBinHeader(2, 1, 8, 0x03) + Palette48() + Font(8, 256) +
                       "a\x01"
                       "b\x02",
                   2, Rows{"ab"}, Rows{"0102"}},
        DecodeCase{"FiveTwelveCharacters", "x.xb",
                   XBinHeader(1, 1, 2, 0x12) + Font(2, 512) + "a\x0F", 1, Rows{"a"}, Rows{"0F"}},
        DecodeCase{"FiveTwelveWithoutAFontIsIgnored", "x.xb", XBinHeader(1, 1, 16, 0x10) + "a\x0F",
                   1, Rows{"a"}, Rows{"0F"}},
        DecodeCase{"AFontHeightWithoutAFontIsIgnored", "x.xb", XBinHeader(1, 1, 40, 0) + "a\x0F", 1,
                   Rows{"a"}, Rows{"0F"}},
        // Damaged files.
        DecodeCase{"AShortHeader", "x.xb", XBinHeader(3, 2, 16, 0).substr(0, 10), 80, Rows{}, {}},
        DecodeCase{"AWrongId",
                   "x.xb",
                   "XBAN\x1A" + Le16(1) + Le16(1) + std::string("\x10\x00", 2) + "a\x07",
                   80,
                   Rows{},
                   {}},
        DecodeCase{
            "WidthZeroHoldsNoCells", "x.xb", XBinHeader(0, 5, 16, 0) + "a\x07", 80, Rows{}, {}},
        DecodeCase{
            "AWidthBeyondAnyPage", "x.xb", XBinHeader(5000, 1, 16, 0) + "a\x07", 80, Rows{}, {}},
        DecodeCase{"AFontTallerThan32",
                   "x.xb",
                   XBinHeader(1, 1, 33, 0x02) + Font(33, 256) + "a\x07",
                   1,
                   Rows{},
                   {}},
        DecodeCase{"APaletteCutShort",
                   "x.xb",
                   XBinHeader(1, 1, 16, 0x01) + Palette48().substr(0, 47),
                   1,
                   Rows{},
                   {}},
        DecodeCase{"AFontCutShort",
                   "x.xb",
                   XBinHeader(1, 1, 16, 0x02) + Font(16, 256).substr(0, 4000),
                   1,
                   Rows{},
                   {}},
        DecodeCase{"AnImageCutShortShowsTheCellsItHolds", "x.xb",
                   XBinHeader(2, 9, 16, 0) + "a\x01"
                                             "b\x02"
                                             "c",
                   2, Rows{"ab"}, Rows{"0102"}},
        DecodeCase{"ARunCutShort", "x.xb",
                   XBinHeader(4, 9, 16, 0x04) + "\x07"
                                                "a\x01"
                                                "b\x02"
                                                "c",
                   4, Rows{"ab  "}, Rows{"01020707"}},
        DecodeCase{"ARunWithoutItsCell", "x.xb",
                   XBinHeader(4, 9, 16, 0x04) + "\x41"
                                                "a\x01",
                   4, Rows{"a   "}, Rows{"01070707"}}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// The second case ends one byte short of the 4289 before the cells and so has no row. Non-blink is
// expected in all three, even when the version byte is all there is.
INSTANTIATE_TEST_SUITE_P(
    Artworx, Decoding,
    testing::Values(
        DecodeCase{
            "EightyColumnsAndAPartialRow",
            "x.adf",
            kAdfHead +
                [] {
                  // Cell 79 is 'B' (79 % 26 = 1) and ends the first row; cell 80 is 'C' and starts
                  // a second row, which is filled with spaces.
                  std::string cells;
                  for (int i = 0; i < 81; ++i)
                    cells += {static_cast<char>('A' + i % 26), static_cast<char>(0x80 | i % 16)};
                  return cells;
                }(),
            80,
            Rows{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZAB",
                 "C" + std::string(79, ' ')},
            {},
            true},
        DecodeCase{
            "UnderItsHeaderNoCells", "x.adf", kAdfHead.substr(0, 4288), 80, Rows{}, {}, true},
        DecodeCase{"OnlyAVersion", "x.adf", "\x01", 80, Rows{}, {}, true}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// A run is the pair 01 00, a 16-bit count, then the cell to repeat. In the first case one cell, a
// run of four and one more cell make six, so the run crosses from row 0 into row 1 of three
// columns. Character 1 starts a run only with attribute 0: in the second case 01 00 therefore has
// to be written as a run of one, while 01 07 is a plain cell. The strings of length 2 keep the
// pair's zero byte. A run whose count has no cell after it draws nothing.
INSTANTIATE_TEST_SUITE_P(
    IceDraw, Decoding,
    testing::Values(DecodeCase{"RunsGoOnIntoTheNextRow", "x.idf",
                               IceDraw(3, "a\x01" + std::string("\x01\x00", 2) + Le16(4) + "b\x1F" +
                                              "c\x8F"),
                               3, Rows{"abb", "bbc"}, Rows{"011F1F", "1F1F8F"}, true},
                    DecodeCase{"ALiteralCharacterOneIsARunOfOne", "x.idf",
                               IceDraw(2, std::string("\x01\x00", 2) + Le16(1) +
                                              std::string("\x01\x00", 2) + "\x01\x07"),
                               2, Rows{"\x01\x01"}, Rows{"0007"}, true},
                    DecodeCase{"ARunCutShortEndsTheCells",
                               "x.idf",
                               IceDraw(2, "a\x07" + std::string("\x01\x00", 2) + Le16(9)),
                               2,
                               Rows{"a "},
                               {},
                               true},
                    DecodeCase{"WithoutFontAndPaletteAllIsCells",
                               "x.idf",
                               IceDraw(2,
                                       "a\x07"
                                       "b\x07"
                                       "c\x07",
                                       false),
                               2,
                               Rows{"ab", "c "},
                               {},
                               true},
                    DecodeCase{"ARightEdgeLeftOfTheLeftOneIs80",
                               "x.idf",
                               "\x04"
                               "1.4" +
                                   Le16(5) + Le16(0) + Le16(2) + Le16(0) + "a\x07",
                               80,
                               Rows{"a" + std::string(79, ' ')},
                               {},
                               true},
                    DecodeCase{"OnlyPartOfAHeader",
                               "x.idf",
                               "\x04"
                               "1.4" +
                                   Le16(0),
                               80,
                               Rows{},
                               {},
                               true}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// Command 2 sets the foreground, 4 the background and 6 both, each with the character first and
// the colours after it; 1 moves to a row and column counted from 0. Colours last until changed:
// 'd' keeps the light red of 'c' and gets a blue background, so its attribute is 1C, and 'f' takes
// over 70 from 'e'. Moving to row 2, column 1 leaves a blank before 'e'. Column 80 of an 80-column
// page and row 70000 are refused, and the next character follows the last one drawn.
INSTANTIATE_TEST_SUITE_P(
    TundraDraw, Decoding,
    testing::Values(DecodeCase{"CharactersCommandsAndPositions", "x.tnd",
                               Tagged(Tundra("ab"
                                             "\x02"
                                             "c" +
                                             Colour(0xFF, 0x55, 0x55) +
                                             "\x04"
                                             "d" +
                                             Colour(0, 0, 0xAA) + "\x01" + Be32(2) + Be32(1) +
                                             "\x06"
                                             "e" +
                                             Colour(0, 0, 0) + Colour(0xAA, 0xAA, 0xAA) + "f" +
                                             // a character 1 can only come with a colour
                                             "\x02\x01" + Colour(0xFF, 0x55, 0x55) + "g"),
                                      RecordOf(1, 8, 3)),
                               3, Rows{"abc", "d  ", " ef", "\x01g "},
                               Rows{"07070C", "1C0707", "077070", "7C7C07"}, true},
                    DecodeCase{"APositionOffThePageIsNotTaken",
                               "x.tnd",
                               Tundra("a\x01" + Be32(0) + Be32(80) +
                                      "b"
                                      "\x01" +
                                      Be32(70000) + Be32(0) + "c"),
                               80,
                               Rows{"abc" + std::string(77, ' ')},
                               {},
                               true},
                    DecodeCase{"ACommandCutShortEndsTheStream",
                               "x.tnd",
                               Tundra("a\x06"
                                      "b" +
                                      Colour(1, 2, 3)),
                               80,
                               Rows{"a" + std::string(79, ' ')},
                               {},
                               true},
                    DecodeCase{"OnlyItsSignature", "x.tnd", Tundra(""), 80, Rows{}, {}, true}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// The lone carriage return goes back to column 0, so 'd' replaces 'c' in its colour 4E. @X00 saves
// the colour and @XFF restores it, which brings 'c' back to 1F after 2E. POS counts columns from 1
// and moves only forward: 'c' lands in the fifth column, and POS:2 is then behind the cursor, so
// 'd' follows in the sixth. A tab goes to the next multiple of 8, leaving seven blanks after 'a'.
// Codes without two hex digits, and macros without a closing @, stay text.
INSTANTIATE_TEST_SUITE_P(
    PcBoard, Decoding,
    testing::Values(
        DecodeCase{"ColourCodesAndLines", "x.pcb",
                   Tagged("@X1Fab\r\n@x4ec\rd@X8Fe", RecordOf(1, 4, 3)), 3, Rows{"ab ", "de "},
                   Rows{"1F1F07", "4E8F07"}},
        DecodeCase{"SaveAndRestore", "x.pcb", Tagged("@X1Fa@X00@X2Eb@XFFc", RecordOf(1, 4, 3)), 3,
                   Rows{"abc"}, Rows{"1F2E1F"}},
        DecodeCase{"ClsStartsThePageAgain",
                   "x.pcb",
                   "one\r\ntwo@CLS@@X07three",
                   80,
                   Rows{"three" + std::string(75, ' ')},
                   {}},
        DecodeCase{"PosMovesOnToAColumn",
                   "x.pcb",
                   Tagged("ab@POS:5@c@POS:2@d", RecordOf(1, 4, 6)),
                   6,
                   Rows{"ab  cd"},
                   {}},
        DecodeCase{"OtherMacrosShowNothing",
                   "x.pcb",
                   Tagged("a@USER@b@PAUSE@c", RecordOf(1, 4, 3)),
                   3,
                   Rows{"abc"},
                   {}},
        DecodeCase{"AnyOtherAtIsText",
                   "x.pcb",
                   Tagged("@Xzz@@me@x.y@@X1", RecordOf(1, 4, 16)),
                   16,
                   Rows{"@Xzz@@me@x.y@@X1"},
                   {}},
        DecodeCase{"TabsAndWrapping",
                   "x.pcb",
                   Tagged("a\tbcdefghij", RecordOf(1, 4, 9)),
                   9,
                   Rows{"a       b", "cdefghij "},
                   {}},
        DecodeCase{"EndOfFileEndsIt",
                   "x.pcb",
                   "ab\x1A"
                   "cd",
                   80,
                   Rows{"ab" + std::string(78, ' ')},
                   {}},
        DecodeCase{
            "AMacroCutByTheEnd", "x.pcb", Tagged("a@CL", RecordOf(1, 4, 4)), 4, Rows{"a@CL"}, {}}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return param.param.label; });

// ---- palettes, fonts and colours

TEST(DecodedParts, AnXBinsPaletteIsMadeEightBitAndItsFontKept) {
  // Six bits become eight by repeating the top bits at the bottom: 21 gives 84 + 1 = 85, 63 gives
  // 252 + 3 = 255 and 11 gives 44 + 0. Full intensity so reaches 255, which a plain shift would
  // miss.
  const Page page =
      Decoded("x.xb", XBinHeader(1, 1, 8, 0x03) + Palette48() + Font(8, 256) + "a\x07");
  ASSERT_TRUE(page.palette.has_value());
  EXPECT_EQ((*page.palette)[0], (canvas::Rgb{0, 85, 255}));
  EXPECT_EQ((*page.palette)[11], (canvas::Rgb{44, 85, 255}));
  EXPECT_EQ((*page.palette)[15], (canvas::Rgb{60, 85, 255}));  // bit 6 ignored
  ASSERT_TRUE(page.font.has_value());
  EXPECT_EQ(page.font->height, 8);
  EXPECT_EQ(page.font->glyphCount, 256);
  // The whole font is compared, so a start off by even one byte, such as a misjudged palette
  // length, fails here.
  const std::string font = Font(8, 256);
  EXPECT_EQ(page.font->bits, std::vector<uint8_t>(font.begin(), font.end()));
}

TEST(DecodedParts, AnXBinWithoutPaletteOrFontHasNeither) {
  const Page page = Decoded("x.xb", XBinHeader(1, 1, 0, 0) + "a\x07");
  EXPECT_FALSE(page.palette.has_value());
  EXPECT_FALSE(page.font.has_value());
  // Flags 0x12 announce a font of 512 glyphs. With the height taken as 16 it is 8192 bytes long,
  // and the cell comes after it.
  const Page fiveTwelve = Decoded("x.xb", XBinHeader(1, 1, 0, 0x12) + Font(16, 512) + "a\x07");
  ASSERT_TRUE(fiveTwelve.font.has_value());
  EXPECT_EQ(fiveTwelve.font->height, 16);  // font height 0 means 16
  EXPECT_EQ(fiveTwelve.font->glyphCount, 512);
}

TEST(DecodedParts, AnAdfsTextColoursAreTheEgasDefaultRegisters) {
  // As the red of each entry is its number, the expected first argument below is the entry the
  // text colour is looked up in. Colours 5 and 7 keep their own numbers; 6 and those from 8 on do
  // not.
  const Page page = Decoded("x.adf", kAdfHead + "a\x07");
  ASSERT_TRUE(page.palette.has_value());
  // Entry i of the file's 64 is (i, 0, 63): text colour 6 is entry 20, 8-15 are 56-63.
  EXPECT_EQ((*page.palette)[5], canvas::DacColour(5, 0, 63));
  EXPECT_EQ((*page.palette)[6], canvas::DacColour(20, 0, 63));
  EXPECT_EQ((*page.palette)[7], canvas::DacColour(7, 0, 63));
  EXPECT_EQ((*page.palette)[8], canvas::DacColour(56, 0, 63));
  EXPECT_EQ((*page.palette)[15], canvas::DacColour(63, 0, 63));
  ASSERT_TRUE(page.font.has_value());
  EXPECT_EQ(page.font->height, 16);
  // A palette without its font: the palette is kept.
  const Page cut = Decoded("x.adf", kAdfHead.substr(0, 1000));
  // The 1000 bytes hold the version and the 192 bytes of palette but only part of the 4096 bytes
  // of font, so the two must be accepted or refused separately.
  EXPECT_TRUE(cut.palette.has_value());
  EXPECT_FALSE(cut.font.has_value());
}

TEST(DecodedParts, AnIdfsFontAndPaletteAreAtTheDataEnd) {
  // The record behind the tail makes the data end before the file does. Font and palette are found
  // only if they are counted back from dataBytes; counted from the file's size, they would be read
  // out of place.
  const Page page = Decoded("x.idf", Tagged(IceDraw(1, "a\x07"), RecordOf(1, 0)));
  ASSERT_TRUE(page.palette.has_value());
  EXPECT_EQ((*page.palette)[2], canvas::DacColour(2, 21, 63));
  ASSERT_TRUE(page.font.has_value());
  EXPECT_EQ(page.font->bits[65 * 16 + 3], 65 + 3);
  EXPECT_EQ(Text(page), Rows{"a"});
}

TEST(DecodedParts, TundraCellsKeepTheirColoursBesideTheNearestAttribute) {
  const Page page = Decoded("x.tnd", Tundra("a\x06"
                                            "b" +
                                            Colour(0x10, 0x20, 0x30) + Colour(0xF0, 0xE0, 0xD0)));
  ASSERT_TRUE(page.HasColours());
  // A cell drawn before any colour command still has colours of its own, light grey on black,
  // unlike a cell never drawn. The foreground comes first in the pair.
  EXPECT_EQ(page.ColoursAt(0, 0), (canvas::CellColours{canvas::TrueColour({0xAA, 0xAA, 0xAA}),
                                                       canvas::TrueColour({0, 0, 0})}));
  EXPECT_EQ(page.ColoursAt(0, 1), (canvas::CellColours{canvas::TrueColour({0x10, 0x20, 0x30}),
                                                       canvas::TrueColour({0xF0, 0xE0, 0xD0})}));
  EXPECT_EQ(page.At(0, 1).attribute, 0xF0);  // black on white, the nearest
  // Cells never drawn have none of their own.
  EXPECT_EQ(page.ColoursAt(0, 2), canvas::CellColours{});
  // A format whose cells are just character and attribute must not set up colours for its page.
  EXPECT_FALSE(Decoded("x.bin", "a\x07").HasColours());
}

// ---- a damaged file of each kind, cut at every length

TEST(DamagedFiles, EveryKindCutAtEveryLengthIsReadWithinItsData) {
  // The files combine what their formats offer, such as palette, font, runs, positions and macros,
  // so that the cuts fall inside each of these as well as between them.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"x.bin", Tagged("a\x01"
                       "b\x02"
                       "c\x03",
                       RecordOf(5, 1))},
      {"x.xb", XBinHeader(3, 2, 2, 0x0F) + Palette48() + Font(2, 256) +
                   "\x01"
                   "a\x01"
                   "b\x02"
                   "\x42"
                   "c\x03\x04\x05"},
      {"x.adf", kAdfHead + "a\x01"
                           "b\x02"},
      {"x.idf", IceDraw(2, "a\x07" + std::string("\x01\x00", 2) + Le16(3) + "b\x1F")},
      {"x.tnd", Tundra("a\x06"
                       "b" +
                       Colour(1, 2, 3) + Colour(4, 5, 6) + "\x01" + Be32(1) + Be32(1) + "c")},
      {"x.pcb", "@X1Fab\r\n@CLS@c@POS:9@d@X00@XFFe"},
  };
  for (const auto& [name, whole] : files) {
    const Page full = Decoded(name, whole);
    // The loop runs from the empty file up to and including the whole one. The main check is in
    // CheckedReader, which fails on a read past the shortened data; the size check below catches
    // pages grown from garbage.
    for (size_t length = 0; length <= whole.size(); ++length) {
      SCOPED_TRACE(name + " cut to " + std::to_string(length));
      // The cut page may have another width than the full one: a BIN that loses its record goes
      // from 2 columns to 160. The limit below therefore allows, beyond the full page's cells, one
      // per byte and one row of the cut page for rounding up.
      const Page cut = Decoded(name, whole.substr(0, length));
      // No more cells than the bytes could give (a run gives at most its count).
      ASSERT_LE(size_t(cut.Rows()) * size_t(cut.Width()),
                size_t(full.Rows()) * size_t(full.Width()) + length + size_t(cut.Width()));
    }
  }
}

// ---- the memory bound

// A reader of a file of size bytes that holds header, then repeats pattern to its end,
// without holding it.
sauce::ReadAtFunction Endless(std::string header, std::string pattern, uint64_t size) {
  // Header and pattern are moved into the reader, which owns them, so temporaries may be passed,
  // unlike with CheckedReader. The pattern must not be empty, as its length is a divisor below.
  return [header = std::move(header), pattern = std::move(pattern), size](
             uint64_t offset, std::span<uint8_t> buffer) -> size_t {
    size_t n = 0;
    // Stops at the file's size and returns the shorter count; an offset at or past the size gives
    // 0.
    for (; n < buffer.size() && offset + n < size; ++n) {
      const uint64_t at = offset + n;
      buffer[n] = static_cast<uint8_t>(
          at < header.size() ? header[at] : pattern[(at - header.size()) % pattern.size()]);
    }
    return n;
  };
}

TEST(PageBound, ABinFarLargerThanThePageKeepsTheBoundAndCountsTheRest) {
  // The facts are filled in by hand, as there is no string of this size to recognise. A gibibyte
  // at two bytes a cell and 4096 columns is exactly 131072 rows, with no partial row to upset the
  // count of omitted ones.
  FileFacts facts;
  facts.kind = Kind::kBinaryText;
  facts.width = 4096;
  facts.dataBytes = uint64_t{1} << 30;
  const Page page = DecodePage(facts, Endless("", "A\x1F", facts.dataBytes));
  EXPECT_EQ(page.Rows(), page.MaxRows());
  const uint64_t rows = facts.dataBytes / 2 / 4096;
  EXPECT_EQ(page.omittedRows, rows - uint64_t(page.Rows()));
  EXPECT_LE(page.HeldBytes(), canvas::kMaxPageBytes);
  // The last row kept must be filled to its last column, which shows that reaching the bound does
  // not cut a row short.
  EXPECT_EQ(page.At(page.Rows() - 1, 4095), (canvas::Cell{'A', 0x1F}));
}

TEST(PageBound, ACompressedXBinOfTheLargestSizeKeepsTheBound) {
  FileFacts facts;
  facts.kind = Kind::kXBin;
  // Runs of 64 cells in two bytes: 65535 rows of 4096 columns in 8 MiB.
  const uint64_t cells = uint64_t{4096} * 65535;
  // A run here is three bytes, 0xFF with character and attribute, and gives 64 cells. A row takes
  // 64 runs or 192 bytes, and the 65535 rows, the most a 16-bit height can state, take 12582720
  // bytes after the 11 of header. The facts' width is left unset because the header gives it.
  facts.dataBytes = 11 + cells / 64 * 3;
  const Page page =
      DecodePage(facts, Endless(XBinHeader(4096, 65535, 16, 0x04), "\xFFx\x1F", facts.dataBytes));
  EXPECT_EQ(page.Width(), 4096);
  EXPECT_EQ(page.Rows(), page.MaxRows());
  EXPECT_EQ(page.omittedRows, 65535u - uint64_t(page.Rows()));
}

TEST(PageBound, TundraColoursStayWithinTheBoundToo) {
  FileFacts facts;
  facts.kind = Kind::kTundraDraw;
  facts.width = 4096;
  // Each 'x' is one byte and one cell, so the stream after the nine bytes of signature is exactly
  // 2000 rows. The colours kept for the cells must count towards HeldBytes too.
  facts.dataBytes = 9 + uint64_t{4096} * 2000;
  const Page page = DecodePage(facts, Endless("\x18TUNDRA24", "x", facts.dataBytes));
  EXPECT_EQ(page.Rows(), page.MaxRows());
  EXPECT_EQ(page.omittedRows, 2000u - uint64_t(page.Rows()));
  EXPECT_TRUE(page.HasColours());
  EXPECT_LE(page.HeldBytes(), canvas::kMaxPageBytes);
}

// ---- the corpus

const fs::path kCorpus = TERMSHOW_CORPUS_DIR;

TEST(FormatsCorpus, TheBinAndXBinFilesAreDecodedAsTheManifestListsThem) {
  const std::vector<testsupport::ManifestRow> rows = testsupport::ReadManifest(kCorpus);
  // A missing corpus skips the test instead of failing it, so the suite can run without those
  // files.
  if (rows.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
  int decoded = 0;
  for (const testsupport::ManifestRow& row : rows) {
    const std::string name = row["local_name"];
    const bool bin = name.ends_with(".bin");
    const bool xbin = name.ends_with(".xb");
    if (!bin && !xbin) continue;
    SCOPED_TRACE(name);
    const std::string bytes = testsupport::ReadFile(kCorpus / name);
    // An empty string would decode to an empty page and fail further down with less telling
    // messages, so the test stops here.
    ASSERT_FALSE(bytes.empty());
    const FileFacts facts = Recognise(name, bytes.size(), ReaderOf(Span(bytes)));
    EXPECT_EQ(facts.kind, bin ? Kind::kBinaryText : Kind::kXBin);
    // The manifest says whether a file has a record; the kind must come from the record if there
    // is one and otherwise from the file's extension.
    EXPECT_EQ(facts.foundBy, row["has_sauce"] == "yes" ? FoundBy::kSauce : FoundBy::kExtension);
    const Page page = DecodePage(facts, CheckedReader(bytes, facts.dataBytes));
    const std::string notes = row["notable_sequences"];
    if (bin) {
      // "N cells = R rows at width W": the cells counted with the padding before the record,
      // which the record's FileSize leaves out.
      int cellCount = 0, width = 0;
      double rowCount = 0;
      // All three numbers must be read, otherwise the zeros set above would be compared with the
      // page. ASSERT ends the test there and prints the note that did not fit the pattern.
      ASSERT_EQ(std::sscanf(notes.c_str(),
                            "BinaryText (char,attr) pairs, no escape parsing: %d "
                            "cells = %lf rows at width %d",
                            &cellCount, &rowCount, &width),
                3)
          << notes;
      EXPECT_EQ(page.Width(), width);
      // The fraction is dropped because padding can add part of a row to the count: 2010 cells at
      // width 80 are listed as 25.125 rows, and the page has 25.
      EXPECT_EQ(page.Rows(), static_cast<int>(rowCount));
      EXPECT_EQ(page.nonBlink, row["sauce_flags"].find("iCE=yes") != std::string::npos);
    } else {
      int width = 0, height = 0, fontHeight = 0;
      unsigned flags = 0;
      // The flags are read as hex and compared bit by bit with the page below: 0x01 for the
      // palette, 0x02 for the font and 0x08 for non-blink.
      ASSERT_EQ(std::sscanf(notes.c_str(), "XBin header 'XBIN': %dx%d, font height %d, flags %x",
                            &width, &height, &fontHeight, &flags),
                4)
          << notes;
      EXPECT_EQ(page.Width(), width);
      EXPECT_EQ(page.Rows(), height);
      EXPECT_EQ(page.palette.has_value(), (flags & 0x01) != 0);
      EXPECT_EQ(page.font.has_value(), (flags & 0x02) != 0);
      if (page.font) {
        EXPECT_EQ(page.font->height, fontHeight);
      }
      EXPECT_EQ(page.nonBlink, (flags & 0x08) != 0);
      // The scene's palettes begin with the VGA's own first colours.
      if (page.palette) {
        EXPECT_EQ((*page.palette)[0], (canvas::Rgb{0, 0, 0}));
        // 170 is the six-bit value 42 made eight bits wide: 168 + 2.
        EXPECT_EQ((*page.palette)[1], (canvas::Rgb{0, 0, 170}));
      }
    }
    EXPECT_EQ(page.omittedRows, 0u);
    ++decoded;
  }
  // Without this count, a corpus that lists neither kind of file would pass although nothing was
  // decoded.
  if (decoded == 0) GTEST_SKIP() << "the corpus has no BIN or XBin file";
}

}  // namespace
}  // namespace formats
