// SPDX-License-Identifier: MIT
// A text screen as a picture: each cell of a frame drawn with its code page 437 glyph, 8 x 16
// pixels, in its VGA colours. Pixel (x, y) of the picture, 0-based from the top-left, belongs
// to cell column x / 8 and row y / 16. A blinking cell is drawn in the phase that shows its
// foreground; its background is colour bits 4-6 alone, as the PC shows it with blink on (with
// the frame's blinking off, bits 4-7: a bright background for bit 7).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/frame.h"
#include "render/psf_font.h"

namespace render {

struct ScreenPicture {
  int width = 0;   // frame columns * 8
  int height = 0;  // frame rows * 16
  // PC colour number (0-15) of each pixel, row by row.
  std::vector<uint8_t> pixels;

  uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

ScreenPicture PaintScreen(const platform::Frame& frame, const Cp437Glyphs& glyphs);

// The picture as a PNG file with the VGA text palette; empty when zlib finds no memory.
std::string ScreenPng(const ScreenPicture& picture);

// One row of cells (character, attribute; columns of them) painted as its kGlyphHeight pixel
// rows, packed two pixels a byte (the left one in the high nibble) as a PNG of 4-bit colour
// numbers holds them: pixel row y at out[y * columns * 4]. The pixels are PaintScreen's;
// blink as the frame's. out holds kGlyphHeight * columns * 4 bytes.
void PaintPackedRow(std::span<const uint8_t> cells, bool blink, const Cp437Glyphs& glyphs,
                    std::span<uint8_t> out);

}  // namespace render
