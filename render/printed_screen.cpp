// SPDX-License-Identifier: MIT
// The printed forms of a screen; the colour form is what an xterm-like terminal shows with
// the PC's own palette, and without colour what termshow shows on a terminal without colour.
#include "render/printed_screen.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/pc/cp437.h"
#include "platform/pc/text_screen.h"
#include "platform/terminal/presenter_cells.h"
#include "platform/terminal/terminal_colours.h"

namespace render {
namespace {

// The colours of an attribute as the presenter sends them at the codes' depth (bold for a
// bright foreground at 8 colours, a bright background as the terminal shows it), and blink (5)
// for a blinking cell.
void AppendSgrColour(std::string& out, uint8_t attribute, bool blink,
                     const platform::ColourCodes& codes) {
  const platform::CellColours colours = platform::ColoursOf(attribute, blink);
  out += "\x1b[0";
  if (codes.BoldFor(colours.foreground)) out += ";1";
  out += ';';
  out += codes.Foreground(colours.foreground);
  out += ';';
  out += codes.Background(codes.BackgroundSet(colours.background));
  if (colours.blinks) out += ";5";
  out += 'm';
}

// A cell without colour as the presenter shows it on a terminal without colour (the
// monochrome adapter's look: bold, underline, reverse, a glyph in black not seen), and blink
// (5) for a blinking cell: its SGR sequence and its glyph.
void AppendMonochrome(std::string& out, std::string& current, uint8_t character, uint8_t attribute,
                      bool blink) {
  namespace presenter = platform::presenter;
  const presenter::MonochromeCell look = presenter::MonochromeLook(character, attribute, false);
  std::string sgr = "\x1b[0";
  if (look.flags & presenter::kBold) sgr += ";1";
  if (look.flags & presenter::kUnderline) sgr += ";4";
  if (look.flags & presenter::kReverse) sgr += ";7";
  if (platform::ColoursOf(attribute, blink).blinks) sgr += ";5";
  sgr += 'm';
  if (sgr != current) out += sgr;
  current = std::move(sgr);
  out += platform::Cp437Utf8(look.glyph);
}

}  // namespace

std::string PrintInColour(const platform::Frame& frame, const platform::ColourCodes& codes) {
  const bool colour = codes.Depth() != platform::ColourDepth::kNone;
  std::string out;
  std::string sgr;
  for (int row = 0; row < frame.rows; ++row) {
    int current = -1;
    sgr.clear();
    for (int column = 0; column < frame.columns; ++column) {
      const uint8_t attribute = frame.AttrAt(row, column);
      if (!colour) {
        AppendMonochrome(out, sgr, frame.CharAt(row, column), attribute, frame.blink);
        continue;
      }
      if (attribute != current) AppendSgrColour(out, attribute, frame.blink, codes);
      current = attribute;
      out += platform::Cp437Utf8(frame.CharAt(row, column));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

std::string PrintAsText(const platform::Frame& frame) {
  std::string out;
  for (int row = 0; row < frame.rows; ++row) {
    const size_t start = out.size();
    for (int column = 0; column < frame.columns; ++column)
      out += platform::Cp437Utf8(frame.CharAt(row, column));
    // The search covers all of out, not just this row. For a blank row it finds the previous row's
    // newline, or nothing in the first row; both cases cut back to start.
    const size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < start ? start : last + 1);
    out += '\n';
  }
  return out;
}

std::string PrintAsCells(const platform::Frame& frame, uint64_t rowsBefore) {
  std::string out;
  for (int row = 0; row < frame.rows; ++row) {
    char word[8];
    for (int column = 0; column < frame.columns; ++column) {
      std::snprintf(word, sizeof word, "%s%02x%02x", column == 0 ? "" : " ",
                    frame.CharAt(row, column), frame.AttrAt(row, column));
      out += word;
    }
    out += '\n';
  }
  out += "cursor " +
         std::to_string(rowsBefore + frame.rowsAbovePage + (frame.cursorPosition >> 8)) + " " +
         std::to_string(frame.cursorPosition & 0xFF) + "\n";
  return out;
}

}  // namespace render
