// SPDX-License-Identifier: MIT
// termshow-render --canvas, run as built: a page as wide as the file's record says or
// --columns asks, growing downward with new rows black; the scene's formats drawn without the
// console; every printed form (colour with the file's palette and 24-bit colours, text, cells
// of the page's width), the picture with the file's palette and font and 9-pixel cells,
// --sauce naming what was found, standard input, the rows left out beyond the bound, and the
// usage errors of the new options. Without --canvas nothing changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/font_lookup.h"
#include "tests/support/archive_maker.h"
#include "tests/support/file_reader.h"
#include "tests/support/png_reader.h"
#include "tests/support/render_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/sauce_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using Result = testsupport::ProgramResult;
using testsupport::Lines;

std::string Tagged(const std::string& data, uint8_t dataType, uint8_t fileType, uint16_t tInfo1 = 0,
                   uint8_t flags = 0, const std::string& font = "IBM VGA") {
  testsupport::SauceFields f = testsupport::RecordOf(dataType, fileType, tInfo1, flags);
  f.font = font;
  return testsupport::Tagged(data, f);
}

// width words of four lowercase hex digits, one space between them.
bool IsCellsLineOf(const std::string& line, int width) {
  if (line.size() != size_t(width) * 5 - 1) return false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!(i % 5 == 4 ? c == ' ' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string Le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

class RenderCanvas : public testsupport::RenderFixture {
 protected:
  // The picture the arguments write, decoded: a palette image, or one of 24-bit colour.
  testsupport::PngImage Png(std::vector<std::string> args) {
    const std::string png = tree_.Path("out.png");
    args.insert(args.begin(), {"--canvas", "--png", png});
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    testsupport::PngImage image;
    std::string error;
    const std::string bytes = testsupport::ReadFile(png);
    if (!testsupport::DecodePalettePng(bytes, &image, &error)) {
      EXPECT_TRUE(testsupport::DecodeRgbPng(bytes, &image, &error)) << error;
    }
    return image;
  }
};

TEST_F(RenderCanvas, TheRecordsWidthIsThePagesAndWithoutCanvasLinesWrapAt80) {
  const std::string file = File("wide.ans", Tagged(std::string(100, 'x') + "y", 1, 1, 100));
  const Result page = Run({"--canvas", "--text", file});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  EXPECT_EQ(page.out, std::string(100, 'x') + "\ny\n");
  const Result cells = Run({"--canvas", "--cells", file});
  ASSERT_EQ(Lines(cells.out).size(), 2u);
  for (const std::string& line : Lines(cells.out))
    EXPECT_TRUE(IsCellsLineOf(line, 100)) << line;
  // The console as today: wrapped at 80.
  const Result screen = Run({"--text", file});
  EXPECT_EQ(Lines(screen.out)[0], std::string(80, 'x'));
  EXPECT_EQ(Lines(screen.out)[1], std::string(20, 'x') + "y");
}

TEST_F(RenderCanvas, ColumnsSetsTheWidthOfAFileWhoseHeaderDoesNotSayIt) {
  const std::string ansi = File("a.ans", Tagged(std::string(50, 'x'), 1, 1, 100));
  EXPECT_EQ(Run({"--canvas", "--columns", "40", "--text", ansi}).out,
            std::string(40, 'x') + "\n" + std::string(10, 'x') + "\n");
  const std::string bin = File("a.bin",
                               "a\x07"
                               "b\x07"
                               "c\x07");
  EXPECT_EQ(Run({"--canvas", "--columns=1", "--text", bin}).out, "a\nb\nc\n");
  // An XBin says its width in its header.
  const std::string xbin =
      File("a.xb", "XBIN\x1A" + Le16(3) + Le16(1) + std::string("\x10\x00", 2) +
                       "a\x07"
                       "b\x07"
                       "c\x07");
  EXPECT_EQ(Run({"--canvas", "--columns", "1", "--text", xbin}).out, "abc\n");
}

TEST_F(RenderCanvas, ThePageGrowsWithNewRowsBlackAndPositionsFromItsTop) {
  std::string text = "\x1b[44m";
  for (int i = 0; i < 30; ++i)
    text += "x\r\n";
  text += "\x1b[1;2HY";
  const Result r = Run({"--canvas", "--cells", File("tall.ans", text)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 10), "7817 5917 ");
  // The console scrolls in rows of the current attribute; the page's are black.
  EXPECT_EQ(lines[29].substr(0, 10), "7817 2007 ");
  EXPECT_NE(Run({"--full", "--cells", File("tall.ans", text)}).out.find("7817 2017"),
            std::string::npos);
}

TEST_F(RenderCanvas, TheScenesFormatsAreDrawnAsTheirCells) {
  const std::string bin = File("pic.bin", Tagged("A\x1f"
                                                 "B\x2e"
                                                 "C\x8f"
                                                 "D\x07",
                                                 5, 2));
  EXPECT_EQ(Run({"--canvas", "--cells", bin}).out, "411f 422e 438f 4407\n");
  const std::string pcb = File("pic.pcb", "@X1Fhi@X4Eyo\r\n");
  EXPECT_EQ(Run({"--canvas", "--cells", "--columns", "4", pcb}).out, "681f 691f 794e 6f4e\n");
  // Without --canvas the same file goes through the console as bytes.
  EXPECT_EQ(Lines(Run({"--cells", bin}).out)[0].substr(0, 15), "4107 1f07 4207 ");
}

TEST_F(RenderCanvas, ColourIsTheFilesPaletteAndItsCellsOwnColours) {
  std::string palette;
  for (int i = 0; i < 16; ++i)
    palette += {static_cast<char>(i * 4), 0, 63};
  const std::string xbin =
      File("p.xb", "XBIN\x1A" + Le16(1) + Le16(1) + std::string("\x10\x01", 2) + palette + "a\x21");
  // Foreground 1 is (4, 0, 63) as 8 bits: (16, 0, 255); background 2 is (32, 0, 255).
  EXPECT_EQ(Run({"--canvas", xbin}).out, "\x1b[0;38;2;16;0;255;48;2;32;0;255ma\x1b[0m\n");
  const std::string ansi = File("t.ans", "\x1b[1;31m\x1b[1;252;10;20tA\x1b[48;2;1;2;3mB");
  EXPECT_EQ(Run({"--canvas", "--columns", "2", ansi}).out,
            "\x1b[0;38;2;252;10;20;48;2;0;0;0mA\x1b[0;38;2;252;10;20;48;2;1;2;3mB\x1b[0m\n");
  // The console drops them.
  EXPECT_EQ(Lines(Run({ansi}).out)[0].substr(0, 32), "\x1b[0;38;2;255;85;85;48;2;0;0;0mAB");
}

TEST_F(RenderCanvas, TheColoursOfThePageAreTheNearestAtEachDepth) {
  // A foreground of (250, 10, 20) and a background of (1, 2, 3), both the cells' own, and a
  // blinking cell of the VGA's bright blue on red.
  const std::string ansi = File("d.ans", "\x1b[1;250;10;20t\x1b[0;1;2;3tA\x1b[0;1;5;34;41mB");
  const auto line = [&](const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--canvas", "--columns", "2"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(ansi);
    return Run(all).out;
  };
  EXPECT_EQ(line({}),
            "\x1b[0;38;2;250;10;20;48;2;1;2;3mA\x1b[0;38;2;85;85;255;48;2;170;0;0;5mB"
            "\x1b[0m\n");
  EXPECT_EQ(line({"--colours", "256"}),
            "\x1b[0;38;5;196;48;5;16mA\x1b[0;38;5;63;48;5;124;5mB\x1b[0m\n");
  // (250, 10, 20) is nearer the VGA's red (170, 0, 0) than its light red (255, 85, 85).
  EXPECT_EQ(line({"--colours", "16"}), "\x1b[0;31;40mA\x1b[0;94;41;5mB\x1b[0m\n");
  EXPECT_EQ(line({"--colours", "8"}), "\x1b[0;31;40mA\x1b[0;34;1;41;5mB\x1b[0m\n");
  EXPECT_EQ(line({"--colours", "mono"}), "\x1b[0mA\x1b[0;5mB\x1b[0m\n");
  // As termshow would on the terminal of TERM: 256 colours for xterm-256color.
  EXPECT_EQ(RunWith({"TERM=xterm-256color"}, {"--canvas", "--columns", "2", ansi}).out,
            line({"--colours", "256"}));
}

TEST_F(RenderCanvas, IceColoursAreAsTheFileSaysUnlessIceSaysOtherwise) {
  const std::string ice = File("i.bin", Tagged("a\xc7", 5, 1, 0, 0x01));
  const std::string blink = File("b.bin", Tagged("a\xc7", 5, 1, 0, 0x00));
  const std::string bright = "\x1b[0;38;2;170;170;170;48;2;255;85;85ma\x1b[0m\n";
  const std::string blinking = "\x1b[0;38;2;170;170;170;48;2;170;0;0;5ma\x1b[0m\n";
  EXPECT_EQ(Run({"--canvas", "--columns", "1", ice}).out, bright);
  EXPECT_EQ(Run({"--canvas", "--columns", "1", blink}).out, blinking);
  EXPECT_EQ(Run({"--canvas", "--columns", "1", "--ice", "off", ice}).out, blinking);
  EXPECT_EQ(Run({"--canvas", "--columns", "1", "--ice", "on", blink}).out, bright);
}

TEST_F(RenderCanvas, SauceNamesTheFormatThePageAndTheFont) {
  const Result bin = Run({"--canvas", "--sauce", File("x.bin", Tagged("a\x07", 5, 80, 0, 0x05))});
  ASSERT_EQ(bin.exitCode, 0) << bin.err;
  EXPECT_NE(bin.out.find("Type: BinaryText\n"), std::string::npos) << bin.out;
  EXPECT_NE(bin.out.find("Format: BIN\nFound by: SAUCE record\nPage: 160 x 1\nPalette: VGA\n"
                         "Page font: VGA 8x16\nCell width: 9 pixels\n"),
            std::string::npos)
      << bin.out;
  const Result amiga =
      Run({"--canvas", "--sauce", File("a.ans", Tagged("x", 1, 1, 0, 0, "Amiga Topaz 1"))});
  EXPECT_NE(amiga.out.find("Format: ANSI\nFound by: SAUCE record\nPage: 80 x 1\nPalette: VGA\n"
                           "Page font: VGA 8x16 in place of Amiga Topaz 1\n"),
            std::string::npos)
      << amiga.out;
  const Result none = Run({"--canvas", "--sauce", File("n.txt", "plain")});
  EXPECT_EQ(none.out,
            "No SAUCE record\nFormat: unknown\nFound by: nothing\nPage: 80 x 1\nPalette: VGA\n"
            "Page font: VGA 8x16\nCell width: 8 pixels\n");
  // Without --canvas the record alone, as today.
  EXPECT_EQ(Run({"--sauce", File("n.txt", "plain")}).out, "No SAUCE record\n");
}

TEST_F(RenderCanvas, StandardInputIsReadWholeForItsRecord) {
  const std::string file = File("wide.ans", Tagged(std::string(100, 'x') + "y", 1, 1, 100));
  const Result piped = RunOnPipe(std::vector<std::string>{"--canvas", "--text"}, file);
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, std::string(100, 'x') + "\ny\n");
  const Result redirected = RunOnInput(std::vector<std::string>{"--canvas", "--text"}, file);
  EXPECT_EQ(redirected.out, piped.out);
}

// A stream is read whole for its record, so one that never ends (a device) is refused once it
// passes 256 MiB, in one line, instead of filling memory.
TEST_F(RenderCanvas, AStreamThatNeverEndsIsRefusedInOneLine) {
  const Result r = Run(std::vector<std::string>{"--canvas", "--text", "/dev/zero"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "termshow-render: /dev/zero: a stream of more than 256 MiB is not drawn on a page: "
            "give it as a file\n");
}

TEST_F(RenderCanvas, AFileOfAnArchiveIsThePageOfTheSameBytesFromDisk) {
  const std::string xbin = "XBIN\x1A" + Le16(2) + Le16(1) + std::string("\x10\x00", 2) +
                           "a\x1f"
                           "b\x2e";
  const std::string onDisk = File("pic.xb", xbin);
  File("pack.zip", platform::testing::MakeArchive(platform::testing::ArchiveKind::kZip,
                                                  {{"art/pic.xb", xbin}}));
  for (const std::string option : {"--cells", "--sauce"}) {
    SCOPED_TRACE(option);
    const Result fromDisk = Run({"--canvas", option, onDisk});
    ASSERT_EQ(fromDisk.exitCode, 0) << fromDisk.err;
    const Result fromPack =
        Run({"--archives", "--canvas", option, tree_.Path("pack.zip/art/pic.xb")});
    EXPECT_EQ(fromPack.exitCode, 0) << fromPack.err;
    EXPECT_EQ(fromPack.out, fromDisk.out);
  }
  EXPECT_EQ(Run({"--canvas", "--cells", onDisk}).out, "611f 622e\n");
}

TEST_F(RenderCanvas, RowsBeyondTheBoundAreLeftOutAndSaidOnStandardError) {
  // A BIN of 4096 columns, zeros, with more rows than the 64 MB page holds (a sparse file).
  const int width = 4096;
  const int rows = 1638 + 7;
  const std::string path = tree_.Path("big.bin");
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(std::streamoff(width) * 2 * rows - 1);
    out.put('\0');
  }
  const Result r = Run({"--canvas", "--columns", "4096", "--sauce", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Page: 4096 x 1638 (7 more left out)\n"), std::string::npos) << r.out;
  EXPECT_EQ(Lines(r.err).size(), 1u);
  EXPECT_NE(r.err.find("1638 rows within 64 MB; 7 more rows are left out"), std::string::npos)
      << r.err;
}

TEST_F(RenderCanvas, UsageErrorsOfTheNewOptions) {
  const std::string file = File("a.ans", "x");
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--columns", "40", file}, "--columns needs --canvas"},
      {{"--canvas", "--columns", "0", file}, "--columns must be a number from 1 to 4096, not 0"},
      {{"--canvas", "--columns", "4097", file},
       "--columns must be a number from 1 to 4096, not 4097"},
      {{"--canvas", "--full", file}, "--full cannot be given with --canvas"},
      {{"--canvas", "--rows", "30", file}, "--rows cannot be given with --canvas"},
      {{"--canvas", "--colours", "256", "--text", file}, "--colours cannot be given with --text"},
  };
  for (const auto& [args, message] : bad) {
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_FALSE(Lines(r.err).empty());
    EXPECT_EQ(Lines(r.err)[0], "termshow-render: " + message);
    EXPECT_EQ(r.out, "");
  }
}

// ---- the picture

TEST_F(RenderCanvas, PictureOfAnXBinIsInItsOwnPaletteAndFont) {
  // Two cells of a font 8 pixels wide and 2 high: glyph 'a' is a top row lit, glyph 'a' of
  // the second 256 (attribute bit 3) a bottom row lit; palette entry i is (i * 4, 0, 63).
  std::string palette, font(512 * 2, '\0');
  for (int i = 0; i < 16; ++i)
    palette += {static_cast<char>(i * 4), 0, 63};
  font['a' * 2] = static_cast<char>(0xFF);
  font[(256 + 'a') * 2 + 1] = static_cast<char>(0x81);
  const std::string xbin =
      File("f.xb", "XBIN\x1A" + Le16(2) + Le16(1) + std::string("\x02\x13", 2) + palette + font +
                       "a\x21"
                       "a\x29");
  const testsupport::PngImage image = Png({xbin});
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 2);
  const platform::Rgb fg{16, 0, 255};  // colour 1; bit 3 picks the glyphs, not a bright one
  const platform::Rgb bg{32, 0, 255};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(image.At(x, 0), fg);
    EXPECT_EQ(image.At(x, 1), bg);
    EXPECT_EQ(image.At(8 + x, 0), bg);
    EXPECT_EQ(image.At(8 + x, 1), (x == 0 || x == 7) ? fg : bg);
  }
}

TEST_F(RenderCanvas, PictureCellsAreNinePixelsWhereTheRecordAsksAndLineGlyphsRepeatTheirEighth) {
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  // A horizontal line 0xC4, a full block 0xDB, an A, a vertical line 0xB3: white on blue.
  const std::string bin = File("n.bin", Tagged("\xc4\x1f\xdb\x1f"
                                               "A\x1f\xb3\x1f",
                                               5, 2, 0, 0x04));
  const testsupport::PngImage image = Png({bin});
  ASSERT_EQ(image.width, 4 * 9);
  ASSERT_EQ(image.height, 16);
  const platform::Rgb white{255, 255, 255};
  const platform::Rgb blue{0, 0, 170};
  bool lineLit = false;
  for (int y = 0; y < 16; ++y) {
    lineLit = lineLit || image.At(8, y) == white;
    EXPECT_EQ(image.At(8, y), image.At(7, y));  // 0xC4 repeats its 8th column
    EXPECT_EQ(image.At(17, y), white);          // the full block too
    EXPECT_EQ(image.At(26, y), blue);           // A does not
    EXPECT_EQ(image.At(35, y), blue);           // 0xB3 is outside the line glyphs
  }
  EXPECT_TRUE(lineLit);
  // Eight pixels where the record says nothing.
  EXPECT_EQ(Png({File("e.bin", Tagged("\xc4\x1f", 5, 1))}).width, 16);
}

TEST_F(RenderCanvas, PictureOfTundraColours) {
  if (!fs::exists(render::kDefaultFontPath))
    GTEST_SKIP() << render::kDefaultFontPath << " is not installed";
  const std::string tnd = File("c.tnd", std::string("\x18TUNDRA24\x06\xdb\xff\x12\x34\x56\xff") +
                                            std::string("\x00\x00\x00", 3) + " ");
  const testsupport::PngImage image = Png({"--columns", "2", tnd});
  ASSERT_EQ(image.width, 16);
  EXPECT_EQ(image.At(3, 5), (platform::Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(image.At(11, 5), (platform::Rgb{0, 0, 0}));
}

}  // namespace
