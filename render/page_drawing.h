// SPDX-License-Identifier: MIT
// A file drawn as an art editor lays it out, without a terminal (termshow-render --canvas):
// its kind recognised, a file of the scene's binary and BBS formats decoded into a page, any
// other file drawn by the console's driver on a page as wide as the file says (or as asked),
// growing downward. Rows and columns are 0-based from the page's top left.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "canvas/page.h"
#include "formats/file_kind.h"
#include "platform/file_page.h"
#include "sauce/ice_choice.h"

namespace render {

using PageSettings = platform::PageSettings;
using PageDrawing = platform::FilePage;

// Draws the file (open for reading: a regular file is read where its bytes are, any other
// stream read whole first, up to 256 MiB) named name (its extension is looked at; "-" has
// none) on a page. False when the file cannot be read or the stream is longer; message then
// says why.
bool DrawPage(std::FILE* file, const std::string& name, const PageSettings& settings,
              PageDrawing& drawing, std::string& message);

// What was found, as "Name: value" lines after the record's (render/printed_sauce): Format
// (the kind's name; "unknown" for a file drawn as ANSI text that nothing names), Found by
// (SAUCE record, extension, signature, nothing), Page (columns x rows, and the rows left out
// beyond the bound), Palette (the file's own or VGA), Page font (the file's own with its size
// and glyphs; else VGA 8x16, in place of the font the record names where that is another),
// Cell width (8 or 9 pixels).
std::string PrintPageFacts(const PageDrawing& drawing);

}  // namespace render
