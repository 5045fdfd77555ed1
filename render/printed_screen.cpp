// SPDX-License-Identifier: MIT
// The printed forms of a screen; the colour form is what an xterm-like terminal shows with
// the PC's own palette.
#include "render/printed_screen.h"

#include <cstdint>
#include <cstdio>

#include "platform/pc/cp437.h"

namespace render {
namespace {

// blink: bit 7 blinks; else it gives a bright background.
void AppendSgrColour(std::string& out, uint8_t attribute, bool blink) {
  const platform::Rgb& fg = platform::kVgaPalette[attribute & 0x0F];
  const platform::Rgb& bg = platform::kVgaPalette[(attribute >> 4) & (blink ? 0x07 : 0x0F)];
  char text[64];
  int length = std::snprintf(text, sizeof text, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", fg.r, fg.g,
                             fg.b, bg.r, bg.g, bg.b, blink && (attribute & 0x80) ? ";5" : "");
  out.append(text, static_cast<size_t>(length));
}

}  // namespace

std::string PrintInColour(const platform::Frame& frame) {
  std::string out;
  for (int row = 0; row < frame.rows; ++row) {
    int current = -1;
    for (int column = 0; column < frame.columns; ++column) {
      const uint8_t attribute = frame.AttrAt(row, column);
      if (attribute != current) AppendSgrColour(out, attribute, frame.blink);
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
