// SPDX-License-Identifier: MIT
// The pieces the binary formats store alike: little- and big-endian numbers, palettes of
// 6-bit VGA DAC values, fonts of 8-pixel glyphs. Offsets count from the start of the bytes
// given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "canvas/page.h"
#include "formats/byte_reader.h"

namespace formats {

inline uint16_t LittleEndian16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline uint32_t BigEndian32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

// Entry i of a palette stored as R, G, B 6-bit values, three bytes an entry.
inline canvas::Rgb StoredColour(std::span<const uint8_t> palette, size_t i) {
  return canvas::DacColour(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

// The 16 colours of a palette stored as 48 bytes.
canvas::Palette StoredPalette(std::span<const uint8_t, 48> stored);

// A font of glyphCount glyphs of height bytes read from in; absent when the data ends first.
std::optional<canvas::Font> TakeFont(ByteReader& in, int height, int glyphCount);

// A cell written where the attribute's colours are given as 24-bit colours: the attribute
// made of the nearest of the 16 colours (background 8-15 in bit 7), the colours kept.
canvas::Cell NearestCell(uint8_t character, canvas::Rgb foreground, canvas::Rgb background);

}  // namespace formats
