// SPDX-License-Identifier: MIT
// PNG files of palette images: 16 colours at most, 4 bits a pixel, compressed with zlib.
// Pixels are given row by row from the top-left, one palette index per byte. And PNG files of
// a palette or of 24-bit colour made a row at a time, so that a tall picture is never held
// whole.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/pc/cp437.h"

namespace render {

// The bytes of a PNG file of a width x height image (both 1 or more) whose pixel i is
// palette[pixels[i]]; pixels holds width * height indices below palette.size(), and the
// palette has 1 to 16 colours. Empty when zlib finds no memory to compress with.
std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels);

// A PNG file of a width x height image (both 1 or more) made a row at a time from the top: of
// 16 colours at most (a palette given; each row width palette indices, one a byte, stored 4
// bits a pixel) or of 24-bit colour (no palette; each row width * 3 bytes, red, green and blue
// of each pixel from the left).
class RowPngEncoder {
 public:
  RowPngEncoder(int width, int height, std::span<const platform::Rgb> palette = {});
  ~RowPngEncoder();
  RowPngEncoder(const RowPngEncoder&) = delete;
  RowPngEncoder& operator=(const RowPngEncoder&) = delete;

  // The next row; the rows after the height-th are not taken.
  void AddRow(std::span<const uint8_t> row);
  // The bytes of the file once every row is given (rows not given are of palette index or
  // colour 0); empty when zlib found no memory.
  std::string Finish();

 private:
  struct Deflater;
  void Deflate(std::span<const uint8_t> bytes, bool last);

  int width_;
  int height_;
  bool indexed_;
  int rows_ = 0;
  bool failed_ = false;
  std::string out_;
  std::string idat_;             // compressed bytes not yet in a chunk
  std::vector<uint8_t> packed_;  // a row as stored, its filter byte first
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace render
