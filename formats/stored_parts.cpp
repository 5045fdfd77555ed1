// SPDX-License-Identifier: MIT
// Palettes, fonts and the nearest attribute of 24-bit colours, for the decoders.
#include "formats/stored_parts.h"

#include <vector>

namespace formats {

// Turns stored palette and glyph bytes into canvas types, and a pair of 24-bit colours into a
// 16-colour attribute.
canvas::Palette StoredPalette(std::span<const uint8_t, 48> stored) {
  canvas::Palette palette{};
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = StoredColour(stored, i);
  return palette;
}

std::optional<canvas::Font> TakeFont(ByteReader& in, int height, int glyphCount) {
  canvas::Font font;
  font.height = height;
  font.glyphCount = glyphCount;
  // Sized first, because Take fills the span it is given: 16 * 256 = 4096 bytes for an 8x16 font.
  font.bits.resize(size_t(height) * size_t(glyphCount));
  if (!in.Take(font.bits)) return std::nullopt;
  return font;
}

canvas::Cell NearestCell(uint8_t character, canvas::Rgb foreground, canvas::Rgb background) {
  // Background 15 on foreground 7 gives 0xF7.
  return canvas::Cell{character, static_cast<uint8_t>(canvas::NearestVgaColour(foreground) |
                                                      canvas::NearestVgaColour(background) << 4)};
}

}  // namespace formats
