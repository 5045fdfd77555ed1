// SPDX-License-Identifier: MIT
// Painting cells into pixels, and the picture's PNG form.
#include "render/screen_picture.h"

#include <array>
#include <cassert>
#include <cstring>

#include "platform/pc/cp437.h"
#include "platform/pc/text_screen.h"
#include "render/png_writer.h"

namespace render {
namespace {

// For each glyph row byte, the four packed bytes of its eight pixels with 0xF where a bit is
// set (the leftmost pixel from bit 7, in the first byte's high nibble).
constexpr std::array<std::array<uint8_t, 4>, 256> kNibbleMasks = [] {
  std::array<std::array<uint8_t, 4>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if ((bits & (0x80 >> x)) != 0)
        masks[size_t(bits)][size_t(x / 2)] |= uint8_t(x % 2 == 0 ? 0xF0 : 0x0F);
    }
  }
  return masks;
}();

}  // namespace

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

void PaintPackedRow(std::span<const uint8_t> cells, bool blink, const Cp437Glyphs& glyphs,
                    std::span<uint8_t> out) {
  const size_t columns = cells.size() / 2;
  const size_t rowBytes = columns * kGlyphWidth / 2;
  assert(out.size() == rowBytes * size_t{kGlyphHeight});
  for (size_t column = 0; column < columns; ++column) {
    const GlyphRows& glyph = glyphs[cells[column * 2]];
    const platform::CellColours colours = platform::ColoursOf(cells[column * 2 + 1], blink);
    // Every byte of four pixels of one colour: the colour number in both nibbles.
    const uint32_t foreground = uint32_t(colours.foreground) * 0x11111111U;
    const uint32_t background = uint32_t(colours.background) * 0x11111111U;
    uint8_t* at = out.data() + column * (kGlyphWidth / 2);
    for (size_t y = 0; y < size_t{kGlyphHeight}; ++y, at += rowBytes) {
      uint32_t mask = 0;
      std::memcpy(&mask, kNibbleMasks[glyph[y]].data(), 4);
      const uint32_t pixels = (mask & foreground) | (~mask & background);
      std::memcpy(at, &pixels, 4);
    }
  }
}

}  // namespace render
