// SPDX-License-Identifier: MIT
// Painting cells into pixels, and the picture's PNG form.
#include "render/screen_picture.h"

#include "platform/pc/cp437.h"
#include "platform/pc/text_screen.h"
#include "render/png_writer.h"

namespace render {

ScreenPicture PaintScreen(const platform::Frame& frame, const Cp437Glyphs& glyphs) {
  ScreenPicture picture;
  picture.width = frame.columns * kGlyphWidth;
  picture.height = frame.rows * kGlyphHeight;
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const GlyphRows& glyph = glyphs[frame.CharAt(row, column)];
      const platform::CellColours colours =
          platform::ColoursOf(frame.AttrAt(row, column), frame.blink);
      const uint8_t foreground = colours.foreground;
      const uint8_t background = colours.background;
      for (int y = 0; y < kGlyphHeight; ++y) {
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
