// SPDX-License-Identifier: MIT
// Console fonts in the PC Screen Font formats (PSF1 and PSF2) and the code page 437 glyph set
// made from one. Glyph rows are top row first; in each row byte bit 7 is the leftmost pixel.
// Only fonts of 8 x 16 pixel glyphs are taken: the size of a VGA text mode character cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace render {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;

// The 16 rows of one 8-pixel-wide glyph.
using GlyphRows = std::array<uint8_t, kGlyphHeight>;

// A glyph for each code page 437 character byte.
using Cp437Glyphs = std::array<GlyphRows, 256>;

struct PsfFont {
  std::vector<GlyphRows> glyphs;
  // The first glyph listed for each code point; empty when the font has no Unicode table.
  std::unordered_map<char32_t, uint32_t> glyphOf;
};

// Reads a font from the bytes of a PSF1 or PSF2 file (already decompressed). False with a
// one-line reason when the bytes are not such a font, are cut short, or the glyphs are not
// 8 x 16. A Unicode table cut short or with malformed entries is taken as far as it reads.
bool ParsePsf(std::span<const uint8_t> bytes, PsfFont* font, std::string* error);

// Picks the glyph of each code page 437 character by its Unicode code point through the
// font's Unicode table; a font without a table is taken to be laid out in code page 437
// order (glyph n for byte n), as the VGA's own font is, and then needs 256 glyphs or more.
// A character the table lacks gets the font's replacement glyph (U+FFFD, else "?"), or a
// blank when it has neither; the blank U+00A0 falls back on the space first. Returns how
// many characters lacked a glyph, or -1 (with a reason) when the font cannot serve at all.
int Cp437GlyphsOf(const PsfFont& font, Cp437Glyphs* glyphs, std::string* error);

}  // namespace render
