// SPDX-License-Identifier: MIT
// An editor's page printed as lines of text, one line a row of the page, each ended by '\n':
// in 24-bit colour, as text, or as cell bytes. Rows and columns are 0-based.
#pragma once

#include <string>

#include "canvas/page.h"
#include "platform/terminal/terminal_colours.h"

namespace render {

// The colours a cell of the page shows (canvas/page), as the picture and the printing take them.
using canvas::AttributeColours;
using canvas::AttributeColoursOf;
using canvas::CellLook;
using canvas::LookOf;
using canvas::PaletteOf;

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
