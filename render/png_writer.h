// SPDX-License-Identifier: MIT
// PNG files of palette images (16 colours at most, 4 bits a pixel) and of 24-bit colour,
// compressed with zlib. Rows are given from the top, pixels from the left: packed two a byte
// (the left one in the high nibble), or three bytes a pixel (red, green, blue), for the writer
// that takes them as they come; one palette index a byte for the encoder of a whole image.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/pc/cp437.h"

namespace render {

// A PNG written as its rows come, so that its memory stays flat whatever its height: each row
// is compressed as it is added, and the compressed chunks wait (in memory, past kSpillBytes in
// an unnamed temporary file) until the height is known and the file can be written whole.
class PngRowWriter {
 public:
  // The compressed bytes held in memory before they move to a temporary file.
  static constexpr size_t kSpillBytes = 1 << 20;

  // An image width pixels wide (1 or more) with the palette's 1 to 16 colours, or of 24-bit
  // colour when the palette is empty.
  PngRowWriter(int width, std::span<const platform::Rgb> palette);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  // The bytes of one packed row: (width + 1) / 2, or width * 3 for 24-bit colour.
  size_t RowBytes() const { return rowBytes_; }
  // Adds the next row (RowBytes() bytes, indices below the palette's size; the low nibble
  // of an odd width's last byte is ignored). False once the writer has failed; Error() says
  // why.
  bool AddRow(std::span<const uint8_t> packed);
  uint64_t Rows() const { return rows_; }

  // Writes the whole file of the rows added (at least one) through write, which is given
  // the bytes in order and answers false when it cannot take them. False when it fails;
  // Error() then says why (empty when write failed).
  bool Finish(const std::function<bool(std::string_view)>& write);
  const std::string& Error() const { return error_; }

 private:
  // Compresses what the stream holds, flush as deflate takes it; false on failure.
  bool Deflate(int flush);
  // Keeps one IDAT chunk of the compressed bytes.
  bool KeepChunk(std::string_view data);

  size_t rowBytes_;
  int width_;
  std::string palette_;  // PLTE's bytes
  z_stream stream_{};
  bool streamOpen_ = false;
  std::string filtered_;  // one row with its filter byte
  std::string out_;       // compressed bytes not yet made a chunk
  std::string chunks_;    // IDAT chunks, until they spill
  std::FILE* spill_ = nullptr;
  uint64_t rows_ = 0;
  std::string error_;
};

// The bytes of a PNG file of a width x height image (both 1 or more) whose pixel i is
// palette[pixels[i]]; pixels holds width * height indices below palette.size(), and the
// palette has 1 to 16 colours. Empty when zlib finds no memory to compress with.
std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels);

}  // namespace render
