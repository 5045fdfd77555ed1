// SPDX-License-Identifier: MIT
// The printed forms of a page; the colour form is what a 24-bit terminal shows.
#include "render/printed_page.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/pc/cp437.h"

namespace render {
namespace {

// The SGR parameters of a colour at the codes' depth; empty without colour.
std::string Colour(const platform::ColourCodes& codes, canvas::Rgb rgb, bool background) {
  switch (codes.Depth()) {
    case platform::ColourDepth::kDirect:
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb.r) + ";" +
             std::to_string(rgb.g) + ";" + std::to_string(rgb.b);
    case platform::ColourDepth::k256:
      return std::string(background ? "48;5;" : "38;5;") +
             std::to_string(platform::NearestXterm256(rgb));
    case platform::ColourDepth::k16:
    case platform::ColourDepth::k8: {
      const uint8_t pc = canvas::NearestVgaColour(rgb);
      if (!background) return codes.Foreground(pc) + (codes.BoldFor(pc) ? ";1" : "");
      // A bright background as the terminal shows it: its dark form where it has none.
      return codes.Background(codes.BackgroundSet(pc));
    }
    case platform::ColourDepth::kNone:
      break;
  }
  return {};
}

void AppendSgr(std::string& out, const CellLook& look, const platform::ColourCodes& codes) {
  out += "\x1b[0";
  for (const std::string& colour :
       {Colour(codes, look.foreground, false), Colour(codes, look.background, true)})
    if (!colour.empty()) out += ";" + colour;
  out += look.blink ? ";5m" : "m";
}

// The row's glyphs as UTF-8 appended to out.
void AppendGlyphs(std::string& out, const canvas::Page& page, int row) {
  for (int column = 0; column < page.Width(); ++column)
    out += platform::Cp437Utf8(page.At(row, column).character);
}

}  // namespace

std::string PrintPageInColour(const canvas::Page& page, const platform::ColourCodes& codes) {
  std::string out;
  for (int row = 0; row < page.Rows(); ++row) {
    std::optional<CellLook> current;
    for (int column = 0; column < page.Width(); ++column) {
      const CellLook look = LookOf(page, row, column);
      if (look != current) AppendSgr(out, look, codes);
      current = look;
      // Without colour a glyph in its background's colour, which the picture does not show,
      // is not shown.
      const bool unseen =
          codes.Depth() == platform::ColourDepth::kNone && look.foreground == look.background;
      out += platform::Cp437Utf8(unseen ? ' ' : page.At(row, column).character);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

std::string PrintPageAsText(const canvas::Page& page) {
  std::string out;
  for (int row = 0; row < page.Rows(); ++row) {
    const size_t start = out.size();
    AppendGlyphs(out, page, row);
    const size_t last = out.find_last_not_of(' ');
    out.resize(last == std::string::npos || last < start ? start : last + 1);
    out += '\n';
  }
  return out;
}

std::string PrintPageAsCells(const canvas::Page& page) {
  std::string out;
  char word[8];
  for (int row = 0; row < page.Rows(); ++row) {
    for (int column = 0; column < page.Width(); ++column) {
      const canvas::Cell cell = page.At(row, column);
      std::snprintf(word, sizeof word, "%s%02x%02x", column == 0 ? "" : " ", cell.character,
                    cell.attribute);
      out += word;
    }
    out += '\n';
  }
  return out;
}

}  // namespace render
