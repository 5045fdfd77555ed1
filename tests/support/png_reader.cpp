// SPDX-License-Identifier: MIT
// Test support: the PNG decoder, through zlib's uncompress for the image data.
#include "tests/support/png_reader.h"

#include <zlib.h>

#include <cstdlib>

namespace testsupport {
namespace {

// Decodes a PNG held in memory in two passes. The first walks the chunks, checks each one's length
// and CRC, takes the size and palette and joins the image data; the second inflates that data,
// undoes each row's filter and stores the pixels. Both public functions share this path and differ
// only in the colour type they demand. The first problem found ends the work with its reason, and
// the image may then be partly filled.
uint32_t Be32(std::string_view bytes, size_t at) {
  auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b is taken. Ties must go to a, then
// b, as the encoder settles them the same way.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Answers false so that a caller can set the reason and leave in one return statement.
bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// Decodes a palette PNG (colourType 3) or a 24-bit one (colourType 2).
bool Decode(std::string_view bytes, uint8_t colourType, PngImage* image, std::string* error);

}  // namespace

bool DecodePalettePng(std::string_view bytes, PngImage* image, std::string* error) {
  return Decode(bytes, 3, image, error);
}

bool DecodeRgbPng(std::string_view bytes, PngImage* image, std::string* error) {
  return Decode(bytes, 2, image, error);
}

namespace {

bool Decode(std::string_view bytes, uint8_t colourType, PngImage* image, std::string* error) {
  *image = {};
  // The length is given explicitly, and a shorter input yields a shorter piece that simply
  // compares unequal.
  if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8))
    return Fail(error, "no PNG signature");
  std::string compressed;
  bool seenHeader = false, seenEnd = false;
  for (size_t at = 8; !seenEnd;) {
    // Twelve bytes are the least a chunk takes: length, type and CRC. This test comes first so
    // that the subtraction in the next one cannot wrap below zero.
    if (at + 12 > bytes.size()) return Fail(error, "a chunk is cut short");
    const uint32_t length = Be32(bytes, at);
    if (length > bytes.size() - at - 12) return Fail(error, "a chunk is cut short");
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::string_view data = bytes.substr(at + 8, length);
    // The CRC covers the four type bytes and the data, but not the length field.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), uInt(length + 4));
    if (Be32(bytes, at + 8 + length) != crc) return Fail(error, "bad CRC in " + std::string(type));
    // From here on, at points to the next chunk, which is what the IEND test relies on.
    at += 12 + size_t(length);
    if (!seenHeader && type != "IHDR") return Fail(error, "IHDR is not first");
    if (type == "IHDR") {
      if (seenHeader || length != 13) return Fail(error, "bad IHDR");
      seenHeader = true;
      image->width = int(Be32(data, 0));
      image->height = int(Be32(data, 4));
      image->bitDepth = uint8_t(data[8]);
      // A size of 2^31 or more turns negative in the conversion to int, so it is refused here as
      // well.
      if (image->width <= 0 || image->height <= 0) return Fail(error, "empty image");
      if (uint8_t(data[9]) != colourType)
        return Fail(error, colourType == 3 ? "not a palette image" : "not a 24-bit colour image");
      if (image->bitDepth != 8 &&
          (colourType != 3 ||
           (image->bitDepth != 1 && image->bitDepth != 2 && image->bitDepth != 4)))
        return Fail(error, "bad bit depth");
      if (data[10] != 0 || data[11] != 0 || data[12] != 0)
        return Fail(error, "unknown compression, filter method or interlace");
    } else if (type == "PLTE") {
      // The palette may not have more colours than the bit depth can index: at depth 2, at most 4
      // entries or 12 bytes.
      if (length == 0 || length % 3 != 0 || length / 3 > (1u << image->bitDepth))
        return Fail(error, "bad PLTE");
      for (size_t i = 0; i < length; i += 3)
        image->palette.push_back({uint8_t(data[i]), uint8_t(data[i + 1]), uint8_t(data[i + 2])});
    } else if (type == "IDAT") {
      if (colourType == 3 && image->palette.empty()) return Fail(error, "IDAT before PLTE");
      // The image data is one zlib stream that may be split at any byte, so the pieces are joined
      // before inflating.
      compressed += data;
    } else if (type == "IEND") {
      seenEnd = true;
      if (at != bytes.size()) return Fail(error, "bytes after IEND");
    } else if (!(type[0] & 0x20)) {
      // A capital first letter (bit 0x20 clear) marks a chunk that a decoder must understand.
      // Others, such as tEXt, are skipped once their CRC has matched.
      return Fail(error, "unknown critical chunk " + std::string(type));
    }
  }
  const size_t channels = colourType == 2 ? 3 : 1;
  // Rows are rounded up to whole bytes: 10 pixels at depth 4 are 40 bits, so 5 bytes.
  const size_t rowBytes = (size_t(image->width) * channels * size_t(image->bitDepth) + 7) / 8;
  const size_t height = size_t(image->height);
  // Each row has a filter byte in front. The one spare byte at the end lets a stream that is a
  // byte too long inflate, so that the size test below reports it.
  std::vector<uint8_t> raw((rowBytes + 1) * height + 1);
  uLongf rawLength = uLongf(raw.size());
  if (uncompress(raw.data(), &rawLength, reinterpret_cast<const Bytef*>(compressed.data()),
                 uLong(compressed.size())) != Z_OK)
    return Fail(error, "the image data does not inflate");
  if (rawLength != (rowBytes + 1) * height) return Fail(error, "the image data has a wrong size");

  // The row above the first one counts as zeros.
  std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
  const size_t left = channels;  // the filters look back a pixel, or a byte below 8 bits
  image->indices.reserve(size_t(image->width) * height);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* in = raw.data() + y * (rowBytes + 1);
    const uint8_t filter = in[0];
    if (filter > 4) return Fail(error, "bad filter type");
    for (size_t i = 0; i < rowBytes; ++i) {
      // The left neighbour comes from current, already restored in this same pass, so bytes must
      // be handled from left to right.
      const int a = i >= left ? current[i - left] : 0;
      const int b = previous[i];
      const int c = i >= left ? previous[i - left] : 0;
      const int predictor = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : Paeth(a, b, c);
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      current[i] = uint8_t(in[1 + i] + predictor);
    }
    for (int x = 0; colourType == 2 && x < image->width; ++x)
      image->rgb.push_back(
          {current[3 * size_t(x)], current[3 * size_t(x) + 1], current[3 * size_t(x) + 2]});
    for (int x = 0; colourType == 3 && x < image->width; ++x) {
      const size_t bit = size_t(x) * size_t(image->bitDepth);
      // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit 10, which
      // is byte 1 shifted right by 4.
      const int shift = 8 - image->bitDepth - int(bit % 8);
      const uint8_t index = uint8_t((current[bit / 8] >> shift) & ((1 << image->bitDepth) - 1));
      if (index >= image->palette.size()) return Fail(error, "a pixel outside the palette");
      image->indices.push_back(index);
    }
    // The restored row becomes the one above; the old buffer is fully overwritten before it is
    // read.
    previous.swap(current);
  }
  return true;
}

}  // namespace
}  // namespace testsupport
