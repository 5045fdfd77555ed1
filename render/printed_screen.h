// SPDX-License-Identifier: MIT
// A screen printed as lines of text, one line per row of the frame, each ended by '\n': in
// 24-bit colour, as text, or as cell bytes. Rows and columns are 0-based.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/frame.h"
#include "platform/terminal/terminal_colours.h"

namespace render {

// Each row's glyphs as UTF-8, each run of cells of one attribute after an SGR sequence that
// resets and sets the attribute's colours from the VGA palette as termshow's presenter sends
// them at the depth of codes, 24-bit colour by default (foreground bits 0-3, background bits
// 4-6) and blink (5) for bit 7, or, where the frame's blinking is off, the bright background
// of bits 4-7; at ColourDepth::kNone no colour, but the monochrome adapter's look as termshow
// shows it on a terminal without colour (bold, underline, reverse; a glyph in black, or white
// on white, as a blank; presenter_cells.h) and blink (5) for bit 7; each row ends with ESC [ 0 m.
std::string PrintInColour(const platform::Frame& frame, const platform::ColourCodes& codes = {
                                                            platform::ColourDepth::kDirect, true});

// Each row's glyphs as UTF-8, trailing spaces removed.
std::string PrintAsText(const platform::Frame& frame);

// Each row's cells as four lowercase hex digits (character, attribute) separated by spaces,
// then the line "cursor ROW COLUMN", the row counted from the frame's first row (a whole
// picture's history rows above the page count), after rowsBefore rows printed before the
// frame's.
std::string PrintAsCells(const platform::Frame& frame, uint64_t rowsBefore = 0);

}  // namespace render
