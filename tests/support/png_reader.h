// SPDX-License-Identifier: MIT
// Test support: a small PNG decoder for palette images (colour type 3, bit depths 1 to 8) and
// 24-bit colour images (colour type 2, bit depth 8), every filter type, no interlace, strict
// about the format: signature, chunk order, every chunk's CRC-32, the zlib stream's Adler-32.
// Pixels are 0-based from the top-left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/cp437.h"

namespace testsupport {

struct PngImage {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  std::vector<platform::Rgb> palette;
  std::vector<uint8_t> indices;    // palette index of each pixel, row by row
  std::vector<platform::Rgb> rgb;  // of a 24-bit colour image: each pixel, row by row

  platform::Rgb At(int x, int y) const {
    const size_t i = size_t(y) * size_t(width) + size_t(x);
    return rgb.empty() ? palette[indices[i]] : rgb[i];
  }
};

// Decodes the bytes of a PNG file. False with the reason when they are not a valid palette
// PNG of the kind above.
bool DecodePalettePng(std::string_view bytes, PngImage* image, std::string* error);
// The same for a 24-bit colour PNG.
bool DecodeRgbPng(std::string_view bytes, PngImage* image, std::string* error);

}  // namespace testsupport
