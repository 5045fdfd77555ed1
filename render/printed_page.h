// SPDX-License-Identifier: MIT
// An editor's page printed as lines of text, one line a row of the page, each ended by '\n':
// in 24-bit colour, as text, or as cell bytes. Rows and columns are 0-based.
#pragma once

#include <string>

#include "canvas/page.h"
#include "platform/terminal/terminal_colours.h"

namespace render {

// The colours a cell of the page shows, from the cell's own colours where it has them, else
// from the page's palette (the VGA's without one of its own): the foreground of bits 0-3 (0-2
// where a font of 512 glyphs takes bit 3), the background of bits 4-6, or of bits 4-7 where
// the page's bit 7 is a bright background; blink where it blinks.
// The palette of the page: the file's own, else the VGA's.
const canvas::Palette& PaletteOf(const canvas::Page& page);
// The palette indices of the colours an attribute shows on the page, and whether it blinks.
struct AttributeColours {
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool blink = false;
};
AttributeColours AttributeColoursOf(const canvas::Page& page, uint8_t attribute);

struct CellLook {
  canvas::Rgb foreground;
  canvas::Rgb background;
  bool blink = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOf(const canvas::Page& page, int row, int column);

// Each row's glyphs as UTF-8, each run of cells that look alike after an SGR sequence that
// resets and sets their colours, and blink (5); each row ends with ESC [ 0 m. The colours at
// the codes' depth: exact in 24-bit form, the nearest of the xterm palette's cube and greys at
// 256, the nearest of the 16 PC colours as the codes set them at 16 and 8 (a bright
// foreground as bold at 8), none at all without colour.
std::string PrintPageInColour(const canvas::Page& page, const platform::ColourCodes& codes = {
                                                            platform::ColourDepth::kDirect, true});

// Each row's glyphs as UTF-8, trailing spaces removed.
std::string PrintPageAsText(const canvas::Page& page);

// Each row's cells as four lowercase hex digits (character, attribute), separated by spaces.
std::string PrintPageAsCells(const canvas::Page& page);

}  // namespace render
