// SPDX-License-Identifier: MIT
// Fuzzes reading a font file's contents: decompression when they are gzip data, PSF parsing
// and the code page 437 pick must take any bytes without a crash, a read out of bounds or
// memory beyond the font size bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/font_lookup.h"
#include "render/psf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!render::FontBytes(std::vector<uint8_t>(data, data + size), &bytes, &error)) return 0;
  if (bytes.size() > render::kMaxFontBytes) __builtin_trap();
  render::PsfFont font;
  if (!render::ParsePsf(bytes, &font, &error)) return 0;
  for (const auto& [codePoint, glyph] : font.glyphOf) {
    if (glyph >= font.glyphs.size()) __builtin_trap();
  }
  render::Cp437Glyphs glyphs;
  const int missing = render::Cp437GlyphsOf(font, &glyphs, &error);
  if (missing > 256) __builtin_trap();
  return 0;
}
