// SPDX-License-Identifier: MIT
// PNG files of palette images: 16 colours at most, 4 bits a pixel, compressed with zlib.
// Pixels are given row by row from the top-left, one palette index per byte. And PNG files of
// 24-bit colour, made a row at a time, so that a tall picture is never held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/pc/cp437.h"

namespace render {

// The bytes of a PNG file of a width x height image (both 1 or more) whose pixel i is
// palette[pixels[i]]; pixels holds width * height indices below palette.size(), and the
// palette has 1 to 16 colours. Empty when zlib finds no memory to compress with.
std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels);

// A PNG file of a width x height image of 24-bit colour (both 1 or more), given a row at a time
// from the top: each row width * 3 bytes, red, green and blue of each pixel from the left.
class RgbPngEncoder {
 public:
  RgbPngEncoder(int width, int height);
  ~RgbPngEncoder();
  RgbPngEncoder(const RgbPngEncoder&) = delete;
  RgbPngEncoder& operator=(const RgbPngEncoder&) = delete;

  // The next row; the rows after the height-th are not taken.
  void AddRow(std::span<const uint8_t> rgb);
  // The bytes of the file once every row is given; empty when zlib found no memory.
  std::string Finish();

 private:
  struct Deflater;
  void Deflate(std::span<const uint8_t> bytes, bool last);

  int width_;
  int height_;
  int rows_ = 0;
  bool failed_ = false;
  std::string out_;
  std::string idat_;  // compressed bytes not yet in a chunk
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace render
