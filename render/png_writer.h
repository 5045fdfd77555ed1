// SPDX-License-Identifier: MIT
// PNG files of palette images: 16 colours at most, 4 bits a pixel, compressed with zlib.
// Pixels are given row by row from the top-left, one palette index per byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/pc/cp437.h"

namespace render {

// The bytes of a PNG file of a width x height image (both 1 or more) whose pixel i is
// palette[pixels[i]]; pixels holds width * height indices below palette.size(), and the
// palette has 1 to 16 colours. Empty when zlib finds no memory to compress with.
std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels);

}  // namespace render
