// SPDX-License-Identifier: MIT
// Test support: small console fonts made in the test, in the PSF1 and PSF2 formats, plain or
// gzip-compressed. Each glyph lists the code points the font's Unicode table gives it.
#pragma once

#include <string>
#include <vector>

#include "render/psf_font.h"

namespace testsupport {

struct FixtureGlyph {
  render::GlyphRows rows{};
  std::vector<char32_t> codePoints;  // single characters
  std::vector<char32_t> sequence;    // one combining sequence after them; empty for none
};

enum class PsfVersion { k1, k2 };

// A glyph pattern that differs from glyph to glyph: row y of glyph n is n * 7 + y + 1.
render::GlyphRows PatternRows(int n);

// The bytes of a font file. PSF1 needs 256 or 512 glyphs; withTable false leaves the table
// out (the code points are then ignored).
std::string EncodePsf(PsfVersion version, const std::vector<FixtureGlyph>& glyphs,
                      bool withTable = true);

// A font of 256 glyphs in the reverse of code page 437 order: glyph 255 - b is the glyph of
// the character byte b, with PatternRows(b) as its rows (so a picture shows which byte each
// glyph came from), mapped by its code point in the table; full block and space are solid
// and empty as in the VGA font.
std::vector<FixtureGlyph> ReversedCp437Glyphs();

// The bytes compressed as one gzip member.
std::string Gzip(const std::string& bytes);

}  // namespace testsupport
