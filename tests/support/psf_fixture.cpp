// SPDX-License-Identifier: MIT
// Test support: encoding fixture fonts and gzip data.
#include "tests/support/psf_fixture.h"

#include <zlib.h>

#include "platform/pc/cp437.h"

namespace testsupport {
namespace {

// Lowest byte first, whatever the host's byte order: 32 becomes 20 00 00 00 in hex.
void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out += char(value >> (8 * i));
}

void AppendLe16(std::string& out, uint16_t value) {
  out += char(value);
  out += char(value >> 8);
}

// The lead byte carries the top bits and each further byte six more: U+2588 becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Values wrap at 256: row 3 of glyph 36 is 252 + 3 + 1, stored as 0.
render::GlyphRows PatternRows(int n) {
  render::GlyphRows rows;
  for (int y = 0; y < render::kGlyphHeight; ++y)
    rows[size_t(y)] = uint8_t(n * 7 + y + 1);
  return rows;
}

std::string EncodePsf(PsfVersion version, const std::vector<FixtureGlyph>& glyphs, bool withTable) {
  std::string out;
  if (version == PsfVersion::k1) {
    // The PSF1 header is four bytes: two of magic, the mode and the glyph height. Mode bit 0x01
    // says 512 glyphs and 0x02 that a table follows; any count but 512 is announced as 256.
    out += "\x36\x04";
    out += char((glyphs.size() == 512 ? 0x01 : 0x00) | (withTable ? 0x02 : 0x00));
    out += char(16);
  } else {
    // The magic and the seven fields after it are four bytes each, which makes the header size of
    // 32 written below.
    out += "\x72\xb5\x4a\x86";
    AppendLe32(out, 0);   // version
    AppendLe32(out, 32);  // header size
    AppendLe32(out, withTable ? 1 : 0);
    AppendLe32(out, uint32_t(glyphs.size()));
    AppendLe32(out, 16);  // bytes per glyph
    AppendLe32(out, 16);  // height
    AppendLe32(out, 8);   // width
  }
  for (const FixtureGlyph& glyph : glyphs)
    out.append(reinterpret_cast<const char*>(glyph.rows.data()), glyph.rows.size());
  if (!withTable) return out;
  // Table entries carry no glyph number, so they must come in the same order as the bitmaps above.
  for (const FixtureGlyph& glyph : glyphs) {
    if (version == PsfVersion::k1) {
      for (char32_t c : glyph.codePoints)
        AppendLe16(out, uint16_t(c));
      if (!glyph.sequence.empty()) {
        // PSF1 tables are 16-bit units: 0xFFFE opens a sequence and 0xFFFF ends the glyph's entry.
        // Code points must therefore lie below 0xFFFE.
        AppendLe16(out, 0xFFFE);
        for (char32_t c : glyph.sequence)
          AppendLe16(out, uint16_t(c));
      }
      AppendLe16(out, 0xFFFF);
    } else {
      for (char32_t c : glyph.codePoints)
        AppendUtf8(out, c);
      if (!glyph.sequence.empty()) {
        // PSF2 tables are UTF-8, in which the bytes FE and FF never occur, so they can mark the
        // sequence and the end of the entry.
        out += '\xfe';
        for (char32_t c : glyph.sequence)
          AppendUtf8(out, c);
      }
      out += '\xff';
    }
  }
  return out;
}

std::vector<FixtureGlyph> ReversedCp437Glyphs() {
  std::vector<FixtureGlyph> glyphs(256);
  for (int b = 0; b < 256; ++b) {
    // Byte 0x41 (65), for example, lands at index 190, so a reader that ignores the table picks
    // the wrong glyph.
    FixtureGlyph& glyph = glyphs[size_t(255 - b)];
    glyph.rows = PatternRows(b);
    if (b == 0xDB) glyph.rows.fill(0xFF);
    if (b == 0x20) glyph.rows.fill(0x00);
    // Byte 0 is shown as a space as well: only the space itself carries U+0020.
    if (b != 0) glyph.codePoints = {platform::kCp437Glyphs[size_t(b)]};
  }
  return glyphs;
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after the initialisation because it depends on the stream's settings.
  // It gives room for the single deflate call with Z_FINISH to complete.
  std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  // Cuts the buffer down to the bytes written, which may include zeros.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace testsupport
