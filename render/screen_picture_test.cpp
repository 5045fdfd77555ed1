// SPDX-License-Identifier: MIT
// Painting a screen: the picture's size, each cell's glyph in its colours, bright colours and
// the blink bit, the leftmost pixel from bit 7; and the PNG of the picture.
#include "render/screen_picture.h"

#include <gtest/gtest.h>

#include "tests/support/png_reader.h"
#include "tests/support/psf_fixture.h"

namespace render {
namespace {

// Every cell is a space in light grey on black. A cell takes two bytes, character then attribute,
// so 25 rows need 25 * 80 * 2 = 4000 bytes. blink keeps the default of Frame.
platform::Frame BlankFrame(int rows) {
  platform::Frame frame;
  frame.rows = uint16_t(rows);
  frame.columns = 80;
  frame.cells.resize(size_t(rows) * 80 * 2);
  for (size_t i = 0; i < frame.cells.size(); i += 2) {
    frame.cells[i] = 0x20;
    frame.cells[i + 1] = 0x07;
  }
  return frame;
}

// Works only for frames 80 columns wide, and does not check the position. Row 3, column 79 is cell
// 319: its character is at byte 638, its attribute at 639.
void Put(platform::Frame& frame, int row, int column, uint8_t character, uint8_t attribute) {
  frame.cells[size_t(row * 80 + column) * 2] = character;
  frame.cells[size_t(row * 80 + column) * 2 + 1] = attribute;
}

Cp437Glyphs PatternGlyphs() {
  Cp437Glyphs glyphs;
  for (int b = 0; b < 256; ++b)
    glyphs[size_t(b)] = testsupport::PatternRows(b);
  // Blank, so that a space shows nothing but its background; the check of the space beside the
  // cells relies on it.
  glyphs[0x20] = {};
  return glyphs;
}

TEST(ScreenPicture, IsEightByEightyAndSixteenPixelsARow) {
  for (int rows : {25, 50, 255}) {
    const ScreenPicture picture = PaintScreen(BlankFrame(rows), PatternGlyphs());
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, rows * 16);
    EXPECT_EQ(picture.pixels.size(), size_t(640 * 16 * rows));
  }
}

// The expected colours are written out rather than asked of ColoursOf. The low four bits of the
// attribute are the foreground: 0x1E gives 14 on 1. With blinking on, bit 7 is left out of the
// background, so 0xE2 gives 6, not 14.
TEST(ScreenPicture, EachCellIsItsGlyphInItsColours) {
  struct Case {
    const char* name;
    int row, column;
    uint8_t character, attribute;
    uint8_t foreground, background;
  } cases[] = {
      {"yellow on blue", 0, 0, 'A', 0x1E, 14, 1},
      {"bright white on red, last column", 3, 79, 0xB0, 0x4F, 15, 4},
      {"blinking green on brown: foreground shown, background without bit 7", 24, 40, 0xDB, 0xE2, 2,
       6},
      {"black on light grey", 10, 13, 0x01, 0x70, 0, 7},
  };
  platform::Frame frame = BlankFrame(25);
  for (const Case& c : cases)
    Put(frame, c.row, c.column, c.character, c.attribute);
  // The same glyphs paint the picture and give the expected pixels.
  const Cp437Glyphs glyphs = PatternGlyphs();
  const ScreenPicture picture = PaintScreen(frame, glyphs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool on = glyphs[c.character][size_t(y)] & (0x80 >> x);
        ASSERT_EQ(picture.At(c.column * 8 + x, c.row * 16 + y), on ? c.foreground : c.background)
            << "pixel " << x << "," << y;
      }
    }
  }
  // A space beside them, light grey on black: all black.
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x)
      ASSERT_EQ(picture.At(x, y), 0);
}

// Decodes the PNG again and compares its size, palette and every colour number with the picture it
// was made from.
TEST(ScreenPicture, PngHasTheVgaPaletteAndThePixels) {
  platform::Frame frame = BlankFrame(25);
  Put(frame, 12, 0, 'Z', 0x9C);
  const ScreenPicture picture = PaintScreen(frame, PatternGlyphs());
  testsupport::PngImage image;
  std::string error;
  ASSERT_TRUE(testsupport::DecodePalettePng(ScreenPng(picture), &image, &error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
  EXPECT_EQ(image.palette,
            std::vector<platform::Rgb>(platform::kVgaPalette.begin(), platform::kVgaPalette.end()));
  EXPECT_EQ(image.indices, picture.pixels);
}

// The packed rows the PNG of a whole picture is written from hold PaintScreen's pixels, two a
// byte, for every character and attribute with blinking on and off.
TEST(ScreenPicture, PackedRowsArePaintScreensPixelsTwoAByte) {
  for (bool blink : {true, false}) {
    SCOPED_TRACE(blink);
    // 65536 cells, one for each pair of character and attribute, fill 819 rows and part of
    // another, hence the + 1: 820 rows, with the last 64 cells left blank.
    platform::Frame frame = BlankFrame(256 * 256 / 80 + 1);
    frame.blink = blink;
    // The high byte of i is the character and the low byte the attribute: 0x41E2 puts 'A' with
    // attribute 0xE2.
    for (int i = 0; i < 256 * 256; ++i)
      Put(frame, i / 80, i % 80, uint8_t(i >> 8), uint8_t(i));
    const ScreenPicture picture = PaintScreen(frame, PatternGlyphs());
    // 640 pixels at two a byte are 320 bytes a pixel row. PaintPackedRow asserts exactly this
    // size, 16 * 320 = 5120 bytes; the buffer is reused for each row of cells.
    std::vector<uint8_t> packed(size_t(kGlyphHeight) * 320);
    for (int row = 0; row < frame.rows; ++row) {
      PaintPackedRow(std::span(frame.cells).subspan(size_t(row) * 160, 160), blink, PatternGlyphs(),
                     packed);
      for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < 640; ++x) {
          // Pixel 5 is in byte 2 and, being odd, in its low nibble; pixel 4 is in the high nibble
          // of the same byte.
          const uint8_t pair = packed[size_t(y) * 320 + size_t(x) / 2];
          const int colour = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
          ASSERT_EQ(colour, picture.At(x, row * kGlyphHeight + y))
              << "pixel " << x << "," << row * kGlyphHeight + y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace render
