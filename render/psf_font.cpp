// SPDX-License-Identifier: MIT
// PSF1 and PSF2 fonts: header, glyph bitmaps and Unicode table; the code page 437 glyph set.
#include "render/psf_font.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace render {
namespace {

// Turns the bytes of a console font into 256 glyphs in code page 437 order, in two steps. ParsePsf
// tells the format by its magic bytes, checks the glyph size, copies the bitmaps and then reads
// the Unicode table, if there is one, into glyphOf. Cp437GlyphsOf looks up each character's code
// point there. It indexes font.glyphs without a check, relying on the table readers to stop at the
// glyph count, so that each number in glyphOf has a bitmap.
constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
// Either bit alone announces a table.
constexpr uint8_t kPsf1ModeTable = 0x02 | 0x04;
constexpr uint32_t kPsf2FlagTable = 0x01;
constexpr size_t kPsf2HeaderBytes = 32;

// The caller makes sure that four bytes exist at this offset. Each byte is widened before its
// shift, since a set top bit shifted by 24 would not fit an int.
uint32_t Le32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

void Map(PsfFont* font, char32_t codePoint, uint32_t glyph) {
  font->glyphOf.emplace(codePoint, glyph);  // the first glyph listed wins
}

// PSF1 table: for each glyph, 16-bit little-endian code points up to 0xFFFF; 0xFFFE starts
// the glyph's combining sequences, which are not single characters and are skipped.
void ReadPsf1Table(std::span<const uint8_t> table, uint32_t glyphCount, PsfFont* font) {
  uint32_t glyph = 0;
  bool inSequence = false;
  // An odd last byte is ignored, and a table that ends early leaves the remaining glyphs without
  // code points.
  for (size_t at = 0; at + 1 < table.size() && glyph < glyphCount; at += 2) {
    const uint16_t value = uint16_t(table[at] | table[at + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      Map(font, value, glyph);
    }
  }
}

// PSF2 table: for each glyph, UTF-8 characters up to the byte 0xFF; 0xFE starts sequences.
void ReadPsf2Table(std::span<const uint8_t> table, uint32_t glyphCount, PsfFont* font) {
  uint32_t glyph = 0;
  bool inSequence = false;
  size_t at = 0;
  while (at < table.size() && glyph < glyphCount) {
    const uint8_t lead = table[at];
    if (lead == 0xFF) {
      ++glyph;
      inSequence = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      inSequence = true;
      ++at;
      continue;
    }
    int length = lead < 0x80             ? 1
                 : (lead & 0xE0) == 0xC0 ? 2
                 : (lead & 0xF0) == 0xE0 ? 3
                 : (lead & 0xF8) == 0xF0 ? 4
                                         : 0;
    // Each path through the loop moves at least one byte on, so damaged data cannot stall it.
    if (length == 0 || at + size_t(length) > table.size()) {
      ++at;  // a stray byte: skipped
      continue;
    }
    // The mask keeps the lead byte's payload bits, 0x0F for three bytes. E2 96 88 starts as 2,
    // becomes 0x96 and ends as 0x2588, the full block.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    bool wellFormed = true;
    for (int i = 1; i < length; ++i) {
      const uint8_t next = table[at + size_t(i)];
      wellFormed &= (next & 0xC0) == 0x80;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    // Only the lead byte is skipped: a 0xFF among the bytes after it must still be seen as the
    // glyph's end, or later characters would go to the wrong glyph.
    if (!wellFormed) {
      ++at;
      continue;
    }
    // Characters inside a sequence are decoded too, just to step over them.
    if (!inSequence) Map(font, codePoint, glyph);
    at += size_t(length);
  }
}

bool ReadGlyphs(std::span<const uint8_t> bytes, size_t offset, uint64_t count, PsfFont* font,
                std::string* error) {
  if (count == 0) {
    *error = "the font has no glyphs";
    return false;
  }
  // count is 64 bits wide, so a 32-bit count from a header cannot wrap when multiplied by 16.
  // Testing before the resize keeps a false count from asking for a huge allocation.
  if (offset + count * kGlyphHeight > bytes.size()) {
    *error = "the font file is cut short";
    return false;
  }
  font->glyphs.resize(size_t(count));
  for (size_t g = 0; g < count; ++g)
    std::copy_n(bytes.begin() + ptrdiff_t(offset + g * kGlyphHeight), kGlyphHeight,
                font->glyphs[g].begin());
  return true;
}

}  // namespace

// font is emptied first and filled only once the checks have passed, so it holds no glyphs when
// this returns false.
bool ParsePsf(std::span<const uint8_t> bytes, PsfFont* font, std::string* error) {
  *font = {};
  if (bytes.size() >= 4 &&
      std::equal(std::begin(kPsf1Magic), std::end(kPsf1Magic), bytes.begin())) {
    const uint8_t mode = bytes[2];
    const uint8_t height = bytes[3];
    if (height != kGlyphHeight) {
      *error = "the font's glyphs are 8x" + std::to_string(height) + ", not 8x16";
      return false;
    }
    const uint32_t count = (mode & kPsf1Mode512) ? 512 : 256;
    if (!ReadGlyphs(bytes, 4, count, font, error)) return false;
    // The table follows the bitmaps, at 4 + 256 * 16 = 4100 or 4 + 512 * 16 = 8196. ReadGlyphs has
    // already shown that the file reaches that far.
    if (mode & kPsf1ModeTable)
      ReadPsf1Table(bytes.subspan(4 + size_t{count} * height), count, font);
    return true;
  }
  if (bytes.size() >= kPsf2HeaderBytes &&
      std::equal(std::begin(kPsf2Magic), std::end(kPsf2Magic), bytes.begin())) {
    const uint32_t headerBytes = Le32(bytes, 8);
    const uint32_t flags = Le32(bytes, 12);
    const uint32_t count = Le32(bytes, 16);
    const uint32_t glyphBytes = Le32(bytes, 20);
    const uint32_t height = Le32(bytes, 24);
    const uint32_t width = Le32(bytes, 28);
    if (width != kGlyphWidth || height != kGlyphHeight) {
      *error = "the font's glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
               ", not 8x16";
      return false;
    }
    if (glyphBytes != kGlyphHeight) {
      *error = "the font's glyphs are not stored as 16 bytes each";
      return false;
    }
    // Glyphs start where the header says it ends, so a header longer than 32 bytes is accepted.
    if (headerBytes < kPsf2HeaderBytes || headerBytes > bytes.size()) {
      *error = "the font's header is damaged";
      return false;
    }
    if (!ReadGlyphs(bytes, headerBytes, count, font, error)) return false;
    if (flags & kPsf2FlagTable)
      ReadPsf2Table(bytes.subspan(headerBytes + size_t{count} * kGlyphHeight), count, font);
    return true;
  }
  *error = "not a PSF console font";
  return false;
}

// Returns how many characters had no glyph of their own, or -1 with error set.
int Cp437GlyphsOf(const PsfFont& font, Cp437Glyphs* glyphs, std::string* error) {
  // With no code points mapped, a glyph's number is taken as its character code, and none counts
  // as missing.
  if (font.glyphOf.empty()) {
    if (font.glyphs.size() < 256) {
      *error = "the font has neither a Unicode table nor 256 glyphs in code page 437 order";
      return -1;
    }
    std::copy_n(font.glyphs.begin(), 256, glyphs->begin());
    return 0;
  }
  auto find = [&font](char32_t codePoint) -> const GlyphRows* {
    auto it = font.glyphOf.find(codePoint);
    return it == font.glyphOf.end() ? nullptr : &font.glyphs[it->second];
  };
  const GlyphRows* replacement = find(U'\uFFFD');
  if (replacement == nullptr) replacement = find(U'?');
  static constexpr GlyphRows kBlank{};
  int missing = 0;
  for (int character = 0; character < 256; ++character) {
    const char32_t codePoint = platform::kCp437Glyphs[size_t(character)];
    const GlyphRows* glyph = find(codePoint);
    // A font without a no-break space lends its plain space, which does not count as missing.
    if (glyph == nullptr && codePoint == U'\u00A0') glyph = find(U' ');
    if (glyph == nullptr) {
      ++missing;
      glyph = replacement != nullptr ? replacement : &kBlank;
    }
    (*glyphs)[size_t(character)] = *glyph;
  }
  return missing;
}

}  // namespace render
