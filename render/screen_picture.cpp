// SPDX-License-Identifier: MIT
// Painting cells into pixels, and the picture's PNG form.
#include "render/screen_picture.h"

#include "platform/pc/cp437.h"
#include "render/png_writer.h"

namespace render {

// Every pixel is written exactly once, since the cells tile the picture without gaps. The frame
// must hold a character and an attribute for each of its rows times columns cells.
ScreenPicture PaintScreen(const platform::Frame& frame, const Cp437Glyphs& glyphs) {
  ScreenPicture picture;
  picture.width = frame.columns * kGlyphWidth;
  picture.height = frame.rows * kGlyphHeight;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const GlyphRows& glyph = glyphs[frame.CharAt(row, column)];
      const uint8_t attribute = frame.AttrAt(row, column);
      const uint8_t foreground = attribute & 0x0F;
      // For attribute 0xE2 the shift gives 14: with blink on the mask leaves 6, with blink off it
      // stays 14.
      const uint8_t background = (attribute >> 4) & (frame.blink ? 0x07 : 0x0F);
      for (int y = 0; y < kGlyphHeight; ++y) {
        // Start of the glyph's row y: cell row 1, column 2, y 3 gives 19 * 640 + 16 = 12176 at 80
        // columns.
        uint8_t* out = &picture.pixels[size_t(row * kGlyphHeight + y) * size_t(picture.width) +
                                       size_t(column * kGlyphWidth)];
        for (int x = 0; x < kGlyphWidth; ++x)
          out[x] = (glyph[size_t(y)] & (0x80 >> x)) ? foreground : background;
      }
    }
  }
  return picture;
}

std::string ScreenPng(const ScreenPicture& picture) {
  return EncodePalettePng(picture.width, picture.height, platform::kVgaPalette, picture.pixels);
}

}  // namespace render
