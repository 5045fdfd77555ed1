// SPDX-License-Identifier: MIT
// Code page 437 as the PC text screen shows it, and the VGA text palette: the glyph of each
// character byte as a Unicode code point (0x00 and 0xFF are blanks) and its UTF-8 form, and the
// RGB value and 16-colour terminal number of each of the 16 PC colours (PC colour order:
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 bright).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// Unicode code point of the glyph of each character byte.
extern const std::array<char32_t, 256> kCp437Glyphs;

// The UTF-8 bytes of the glyph of a character byte (1 to 3 bytes).
std::string_view Cp437Utf8(uint8_t character);

// The character byte whose glyph is the code point, or -1 when code page 437 has none. For
// the blank glyphs U+0020 answers 0x20 and U+00A0 answers 0xFF.
int Cp437FromCodePoint(char32_t codePoint);

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The VGA text palette, by PC colour number.
extern const std::array<Rgb, 16> kVgaPalette;

// The ANSI colour (0-7, SGR 30+n / 40+n) that stands for a PC colour on a 16-colour terminal;
// PC colours 8-15 are the bright forms of the same ANSI colour (SGR 90+n / 100+n).
constexpr uint8_t AnsiColourOfPc(uint8_t pcColour) {
  constexpr uint8_t kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColour & 7];
}

}  // namespace platform
