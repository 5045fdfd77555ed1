// SPDX-License-Identifier: MIT
// Painting a page a row of cells at a time into the rows of a PNG.
#include "render/page_picture.h"

#include <cstdint>
#include <vector>

#include "render/png_writer.h"
#include "render/printed_page.h"

namespace render {
namespace {

// The line glyphs, whose 8th column a 9-pixel cell repeats.
bool IsLineGlyph(uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

}  // namespace

PictureSize PagePictureSize(const canvas::Page& page, bool ninePixels) {
  PictureSize size;
  size.cellWidth = ninePixels ? 9 : 8;
  size.glyphHeight = page.font ? page.font->height : kGlyphHeight;
  size.width = page.Width() * size.cellWidth;
  size.height = std::max(page.Rows(), 1) * size.glyphHeight;
  return size;
}

std::string PagePng(const canvas::Page& page, const Cp437Glyphs& vgaGlyphs, bool ninePixels) {
  const PictureSize size = PagePictureSize(page, ninePixels);
  RgbPngEncoder png(size.width, size.height);
  std::vector<uint8_t> pixels(size_t(size.width) * 3 * size_t(size.glyphHeight));
  const canvas::Font* font = page.font ? &*page.font : nullptr;
  for (int row = 0; row < page.Rows(); ++row) {
    for (int column = 0; column < page.Width(); ++column) {
      const canvas::Cell cell = page.At(row, column);
      const CellLook look = LookOf(page, row, column);
      int glyph = cell.character;
      if (font && font->glyphCount == 512 && (cell.attribute & 0x08)) glyph += 256;
      for (int y = 0; y < size.glyphHeight; ++y) {
        const uint8_t bits = font ? font->bits[size_t(glyph) * size_t(font->height) + size_t(y)]
                                  : vgaGlyphs[cell.character][size_t(y)];
        uint8_t* out =
            pixels.data() +
            (size_t(y) * size_t(size.width) + size_t(column) * size_t(size.cellWidth)) * 3;
        for (int x = 0; x < size.cellWidth; ++x) {
          const bool lit =
              x < 8 ? (bits & (0x80 >> x)) != 0 : IsLineGlyph(cell.character) && (bits & 0x01) != 0;
          const canvas::Rgb& colour = lit ? look.foreground : look.background;
          out[3 * x] = colour.r;
          out[3 * x + 1] = colour.g;
          out[3 * x + 2] = colour.b;
        }
      }
    }
    for (int y = 0; y < size.glyphHeight; ++y)
      png.AddRow(
          std::span(pixels).subspan(size_t(y) * size_t(size.width) * 3, size_t(size.width) * 3));
  }
  return png.Finish();
}

}  // namespace render
