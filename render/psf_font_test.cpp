// SPDX-License-Identifier: MIT
// PSF fonts: both formats with and without Unicode tables, sequences in the tables, the code
// page 437 pick with its fallbacks, and the files that are refused.
#include "render/psf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/cp437.h"
#include "tests/support/psf_fixture.h"

namespace render {
namespace {

using testsupport::EncodePsf;
using testsupport::FixtureGlyph;
using testsupport::PatternRows;
using testsupport::PsfVersion;

std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

class PsfBothVersions : public testing::TestWithParam<PsfVersion> {};
INSTANTIATE_TEST_SUITE_P(Psf, PsfBothVersions, testing::Values(PsfVersion::k1, PsfVersion::k2),
                         [](const testing::TestParamInfo<PsfVersion>& param) {
                           return param.param == PsfVersion::k1 ? "Psf1" : "Psf2";
                         });

TEST_P(PsfBothVersions, GlyphsArePickedThroughTheUnicodeTable) {
  const std::string bytes = EncodePsf(GetParam(), testsupport::ReversedCp437Glyphs());
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Span(bytes), &font, &error)) << error;
  ASSERT_EQ(font.glyphs.size(), 256u);
  Cp437Glyphs glyphs;
  ASSERT_EQ(Cp437GlyphsOf(font, &glyphs, &error), 0) << error;
  for (int b = 1; b < 256; ++b) {
    GlyphRows expected = PatternRows(b);
    if (b == 0xDB) expected.fill(0xFF);
    if (b == 0x20) expected.fill(0x00);
    EXPECT_EQ(glyphs[size_t(b)], expected) << "byte " << b;
  }
  EXPECT_EQ(glyphs[0], GlyphRows{}) << "byte 0 is shown as a space";
}

TEST_P(PsfBothVersions, CombiningSequencesAreNotTakenForSingleCharacters) {
  // Glyph 1 is A with a sequence A + ring; glyph 2 is only listed as the sequence of the
  // ring above, so U+00C5 (byte 0x8F) must not find glyph 2 through the sequence.
  std::vector<FixtureGlyph> glyphs(256);
  for (int n = 0; n < 256; ++n)
    glyphs[size_t(n)].rows = PatternRows(n);
  glyphs[1].codePoints = {U'A'};
  glyphs[1].sequence = {U'A', U'\u030A'};
  glyphs[2].sequence = {U'\u00C5', U'\u0301'};
  glyphs[3].codePoints = {U'\uFFFD'};
  glyphs[4].codePoints = {U'\u00C5'};
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Span(EncodePsf(GetParam(), glyphs)), &font, &error)) << error;
  Cp437Glyphs picked;
  Cp437GlyphsOf(font, &picked, &error);
  EXPECT_EQ(picked['A'], PatternRows(1));
  EXPECT_EQ(picked[0x8F], PatternRows(4));
  EXPECT_EQ(font.glyphOf.count(U'\u030A'), 0u);
  EXPECT_EQ(font.glyphOf.count(U'\u0301'), 0u);
}

TEST_P(PsfBothVersions, FontWithoutTableIsInCodePageOrder) {
  std::vector<FixtureGlyph> glyphs(512);
  for (int n = 0; n < 512; ++n)
    glyphs[size_t(n)].rows = PatternRows(n);
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Span(EncodePsf(GetParam(), glyphs, false)), &font, &error)) << error;
  EXPECT_EQ(font.glyphs.size(), 512u);
  EXPECT_TRUE(font.glyphOf.empty());
  Cp437Glyphs picked;
  ASSERT_EQ(Cp437GlyphsOf(font, &picked, &error), 0) << error;
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(picked[size_t(b)], PatternRows(b)) << "byte " << b;
}

TEST(PsfFont, CharactersWithoutGlyphGetTheReplacementOrABlank) {
  struct Case {
    const char* name;
    std::vector<char32_t> extra;  // code points of glyph 2, beside A on glyph 1
    GlyphRows expected;
  } cases[] = {
      {"replacement character", {U'\uFFFD', U'?'}, PatternRows(2)},
      {"question mark", {U'?'}, PatternRows(2)},
      {"neither", {U'x'}, GlyphRows{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FixtureGlyph> glyphs(3);
    for (int n = 0; n < 3; ++n)
      glyphs[size_t(n)].rows = PatternRows(n);
    glyphs[0].codePoints = {U' '};
    glyphs[1].codePoints = {U'A'};
    glyphs[2].codePoints = c.extra;
    PsfFont font;
    std::string error;
    ASSERT_TRUE(ParsePsf(Span(EncodePsf(PsfVersion::k2, glyphs)), &font, &error)) << error;
    Cp437Glyphs picked;
    // Found: the space for 0x00 and 0x20, A, the character of glyph 2, and for 0xFF, the
    // no-break space, the space it falls back on.
    EXPECT_EQ(Cp437GlyphsOf(font, &picked, &error), 256 - 5);
    EXPECT_EQ(picked['A'], PatternRows(1));
    EXPECT_EQ(picked[0x20], PatternRows(0));
    EXPECT_EQ(picked[0xFF], PatternRows(0));
    EXPECT_EQ(picked[0xDB], c.expected);
  }
}

TEST(PsfFont, TableCutShortOrMalformedIsTakenAsFarAsItReads) {
  std::vector<FixtureGlyph> glyphs(256);
  glyphs[1].codePoints = {U'A'};
  glyphs[2].codePoints = {U'\u2591'};
  glyphs[3].codePoints = {U'B'};
  std::string psf2 = EncodePsf(PsfVersion::k2, glyphs);
  // Glyph 1's entry "A" 0xFF becomes a stray continuation byte, an overlong lead with nothing
  // after it, then A: the good character is still found.
  const size_t table = 32 + 256 * 16;
  ASSERT_EQ(psf2[table + 1], 'A');
  psf2.insert(table + 1, "\x80\xe2");
  psf2.resize(psf2.size() - 200);  // cut inside the table, after glyph 3's entry
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Span(psf2), &font, &error)) << error;
  EXPECT_EQ(font.glyphOf.at(U'A'), 1u);
  EXPECT_EQ(font.glyphOf.at(U'\u2591'), 2u);
  EXPECT_EQ(font.glyphOf.at(U'B'), 3u);

  std::string psf1 = EncodePsf(PsfVersion::k1, glyphs);
  psf1.resize(4 + 256 * 16 + 7);  // glyph 0's end, glyph 1's A and end, half a code
  ASSERT_TRUE(ParsePsf(Span(psf1), &font, &error)) << error;
  EXPECT_EQ(font.glyphOf.at(U'A'), 1u);
  EXPECT_EQ(font.glyphOf.count(U'\u2591'), 0u);
}

TEST(PsfFont, WhatIsNotAUsableFontIsRefusedWithAReason) {
  std::vector<FixtureGlyph> glyphs256(256);
  const std::string psf1 = EncodePsf(PsfVersion::k1, glyphs256);
  const std::string psf2 = EncodePsf(PsfVersion::k2, glyphs256);
  auto patched = [](std::string bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + size_t(i)] = char(value >> (8 * i));
    return bytes;
  };
  std::string psf1Height14 = psf1;
  psf1Height14[3] = 14;
  const std::vector<FixtureGlyph> few(128);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a PSF"},
      {"text", "hello, this is no font at all, just words", "not a PSF"},
      {"PSF1 of 8x14 glyphs", psf1Height14, "8x14"},
      {"PSF1 cut short", psf1.substr(0, 4 + 255 * 16), "cut short"},
      {"PSF2 of 9x16 glyphs", patched(psf2, 28, 9), "9x16"},
      {"PSF2 glyph size not 16 bytes", patched(psf2, 20, 32), "16 bytes"},
      {"PSF2 glyph count beyond the file", patched(psf2, 16, 0xFFFFFFFF), "cut short"},
      {"PSF2 without glyphs", patched(psf2, 16, 0), "no glyphs"},
      {"PSF2 header size below 32", patched(psf2, 8, 16), "header"},
      {"PSF2 header size beyond the file", patched(psf2, 8, 0x7FFFFFFF), "header"},
      {"PSF2 header alone", psf2.substr(0, 31), "not a PSF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsfFont font;
    std::string error;
    EXPECT_FALSE(ParsePsf(Span(c.bytes), &font, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A font of fewer than 256 glyphs without a table cannot stand for code page 437.
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Span(EncodePsf(PsfVersion::k2, few, false)), &font, &error)) << error;
  Cp437Glyphs picked;
  EXPECT_EQ(Cp437GlyphsOf(font, &picked, &error), -1);
  EXPECT_NE(error.find("256 glyphs"), std::string::npos) << error;
}

}  // namespace
}  // namespace render
