// SPDX-License-Identifier: MIT
// Painting a page a row of cells at a time into the rows of a PNG.
#include "render/page_picture.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "render/output_file.h"
#include "render/png_writer.h"
#include "render/printed_page.h"

namespace render {
namespace {

// The line glyphs, whose 8th column a 9-pixel cell repeats.
bool IsLineGlyph(uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

}  // namespace

// Rows() is raised to 1 so a page without rows still has a height; WritePagePng adds blank pixel
// rows to match. For example, 80 columns by 25 rows without a font, at nine pixels, gives 720 x
// 400.
PictureSize PagePictureSize(const canvas::Page& page, bool ninePixels) {
  PictureSize size;
  size.cellWidth = ninePixels ? 9 : 8;
  size.glyphHeight = page.font ? page.font->height : kGlyphHeight;
  size.width = page.Width() * size.cellWidth;
  size.height = std::max(page.Rows(), 1) * size.glyphHeight;
  return size;
}

bool WritePagePng(const canvas::Page& page, const Cp437Glyphs& vgaGlyphs, bool ninePixels,
                  const std::string& path, std::string& message) {
  const PictureSize size = PagePictureSize(page, ninePixels);
  // A page of the 16 colours alone is stored as a palette image, a sixth of the bytes.
  const bool indexed = !page.HasColours();
  // An empty palette is what switches the writer to 24-bit colour, so this choice and the row
  // layout below must both follow indexed.
  PngRowWriter png(size.width, indexed ? std::span<const canvas::Rgb>(PaletteOf(page))
                                       : std::span<const canvas::Rgb>());
  const size_t pixelBytes = indexed ? 1 : 3;
  const size_t rowBytes = size_t(size.width) * pixelBytes;
  // One row of cells, overwritten for each page row. Indexed pixels take a whole byte here and are
  // packed two a byte only in add.
  std::vector<uint8_t> pixels(rowBytes * size_t(size.glyphHeight));
  std::vector<uint8_t> packed(png.RowBytes());
  // Adds a row of pixels as the writer stores it.
  const auto add = [&](std::span<const uint8_t> row) {
    if (!indexed) return png.AddRow(row);
    // The nibbles are ORed in, so the previous row's must be cleared first. Indices 1, 2, 3 become
    // 0x12 0x30.
    std::fill(packed.begin(), packed.end(), 0);
    for (size_t x = 0; x < row.size(); ++x)
      packed[x / 2] |= uint8_t((row[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
    return png.AddRow(packed);
  };
  const canvas::Font* font = page.font ? &*page.font : nullptr;
  bool written = true;
  for (int row = 0; row < page.Rows() && written; ++row) {
    for (int column = 0; column < page.Width(); ++column) {
      const canvas::Cell cell = page.At(row, column);
      // The background's and the foreground's pixel, as stored.
      uint8_t shades[2][3] = {};
      // An indexed pixel is a palette index in the first byte alone; pixelBytes keeps the other
      // two from being copied.
      if (indexed) {
        const AttributeColours colours = AttributeColoursOf(page, cell.attribute);
        shades[0][0] = colours.background;
        shades[1][0] = colours.foreground;
      } else {
        const CellLook look = LookOf(page, row, column);
        for (const auto& [shade, rgb] : {std::pair{0, look.background}, {1, look.foreground}}) {
          shades[shade][0] = rgb.r;
          shades[shade][1] = rgb.g;
          shades[shade][2] = rgb.b;
        }
      }
      int glyph = cell.character;
      // With bit 3 set, character 0x41 takes glyph 321, whose bits start at byte 321 * 16 = 5136
      // in a font 16 high.
      if (font && font->glyphCount == 512 && (cell.attribute & 0x08)) glyph += 256;
      for (int y = 0; y < size.glyphHeight; ++y) {
        const uint8_t bits = font ? font->bits[size_t(glyph) * size_t(font->height) + size_t(y)]
                                  : vgaGlyphs[cell.character][size_t(y)];
        uint8_t* out = pixels.data() + size_t(y) * rowBytes +
                       size_t(column) * size_t(size.cellWidth) * pixelBytes;
        for (int x = 0; x < size.cellWidth; ++x) {
          // The 9th column has no bit of its own: 0xC4 with bits 0xFF lights all nine pixels,
          // while 0x41 leaves the last one background.
          const bool lit =
              x < 8 ? (bits & (0x80 >> x)) != 0 : IsLineGlyph(cell.character) && (bits & 0x01) != 0;
          std::copy_n(shades[lit ? 1 : 0], pixelBytes, out + size_t(x) * pixelBytes);
        }
      }
    }
    for (int y = 0; y < size.glyphHeight && written; ++y)
      written = add(std::span(pixels).subspan(size_t(y) * rowBytes, rowBytes));
  }
  // The loop above added nothing, and Finish needs at least one row.
  if (page.Rows() == 0) {
    std::fill(pixels.begin(), pixels.end(), 0);
    for (int y = 0; y < size.glyphHeight && written; ++y)
      written = add(std::span(pixels).subspan(size_t(y) * rowBytes, rowBytes));
  }
  // Finish runs only once every row was accepted; after a failed row, path is not touched.
  if (written && WriteOutputFile(
                     path, [&](const auto& put) { return png.Finish(put); }, message))
    return true;
  // The writer's own error takes precedence. It is empty when only put failed, and then
  // WriteOutputFile's reason stays.
  if (!png.Error().empty()) message = png.Error();
  return false;
}

}  // namespace render
