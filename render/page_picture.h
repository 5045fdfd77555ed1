// SPDX-License-Identifier: MIT
// An editor's page as a picture: each cell drawn with its glyph in the colours it shows
// (render/printed_page's CellLook: the cells' own 24-bit colours, the file's palette), with the
// file's own font where it has one (8 pixels by its height, the second 256 glyphs of a font of
// 512 where attribute bit 3 is set), else the VGA-style 8x16 console font. Cells are 8 pixels
// wide, or 9 where the letter spacing asks for it: the 9th column repeats the 8th for the line
// glyphs 0xC0-0xDF and is background for the others, as the VGA draws them. Pixel (x, y),
// 0-based from the top-left, belongs to cell column x / cell width and row y / glyph height.
#pragma once

#include <string>

#include "canvas/page.h"
#include "render/psf_font.h"

namespace render {

// The picture's size in pixels: the page's columns and rows (one row at least) in cells.
struct PictureSize {
  int cellWidth = 8;
  int glyphHeight = 16;
  int width = 0;
  int height = 0;
};
PictureSize PagePictureSize(const canvas::Page& page, bool ninePixels);

// Paints the page a row of cells at a time into a PNG (a palette image of the page's 16
// colours, or of 24-bit colour where cells have colours of their own; a page without rows is
// one blank row) and writes it to path as render/output_file writes (- for standard output).
// False with the reason in message when it cannot.
bool WritePagePng(const canvas::Page& page, const Cp437Glyphs& vgaGlyphs, bool ninePixels,
                  const std::string& path, std::string& message);

}  // namespace render
