// SPDX-License-Identifier: MIT
// PNG encoding: signature, IHDR, PLTE, one IDAT of zlib data, IEND; each chunk with its CRC-32.
// Every row uses filter type 0: the image's long runs of one colour compress well without one.
#include "render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace render {
namespace {

void AppendBe32(std::string& out, uint32_t value) {
  out += char(value >> 24);
  out += char(value >> 16);
  out += char(value >> 8);
  out += char(value);
}

void AppendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  AppendBe32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
  AppendBe32(out, uint32_t(crc));
}

// The signature and the IHDR chunk of an image of 8-bit channels or palette indices of
// bitDepth bits.
std::string Start(int width, int height, char bitDepth, char colourType) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBe32(header, uint32_t(width));
  AppendBe32(header, uint32_t(height));
  header += bitDepth;
  header += colourType;
  header += char(0);  // deflate
  header += char(0);  // filter method 0
  header += char(0);  // no interlace
  AppendChunk(out, "IHDR", header);
  return out;
}

// The PLTE chunk's bytes of a palette.
std::string PaletteBytes(std::span<const platform::Rgb> palette) {
  std::string colours;
  for (const platform::Rgb& rgb : palette) {
    colours += char(rgb.r);
    colours += char(rgb.g);
    colours += char(rgb.b);
  }
  return colours;
}

constexpr char kPaletteColours = 3;
constexpr char kRgbColours = 2;

}  // namespace

std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels) {
  assert(width > 0 && height > 0 && !palette.empty() && palette.size() <= 16);
  assert(pixels.size() == size_t(width) * size_t(height));
  std::string out = Start(width, height, 4, kPaletteColours);

  AppendChunk(out, "PLTE", PaletteBytes(palette));

  // Two pixels a byte, the left one in the high nibble; each row starts with its filter byte.
  const size_t rowBytes = 1 + (size_t(width) + 1) / 2;
  std::vector<Bytef> raw(rowBytes * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    Bytef* row = raw.data() + size_t(y) * rowBytes + 1;
    const uint8_t* in = pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x)
      row[x / 2] |= Bytef((in[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
  }
  uLongf packedBytes = compressBound(uLong(raw.size()));
  std::string packed(packedBytes, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedBytes, raw.data(),
                uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};  // only when zlib has no memory: the buffer is compressBound's size
  packed.resize(packedBytes);
  AppendChunk(out, "IDAT", packed);
  AppendChunk(out, "IEND", "");
  return out;
}

// The zlib stream of a RowPngEncoder.
struct RowPngEncoder::Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&stream);
  }
};

namespace {
// Compressed bytes go into IDAT chunks of this size as they come.
constexpr size_t kChunkBytes = 1 << 20;

}  // namespace

RowPngEncoder::RowPngEncoder(int width, int height, std::span<const platform::Rgb> palette)
    : width_(width),
      height_(height),
      indexed_(!palette.empty()),
      packed_(1 + (indexed_ ? (size_t(width) + 1) / 2 : size_t(width) * 3), 0),
      deflater_(std::make_unique<Deflater>()) {
  assert(width > 0 && height > 0 && palette.size() <= 16);
  out_ = Start(width, height, indexed_ ? 4 : 8, indexed_ ? kPaletteColours : kRgbColours);
  if (indexed_) AppendChunk(out_, "PLTE", PaletteBytes(palette));
  // zlib's default level: a tall picture at the best one takes several times as long for a
  // few per cent less; run-length matching alone is faster still but makes files five times
  // as large.
  deflater_->open = deflateInit(&deflater_->stream, Z_DEFAULT_COMPRESSION) == Z_OK;
  failed_ = !deflater_->open;
}

RowPngEncoder::~RowPngEncoder() = default;

void RowPngEncoder::Deflate(std::span<const uint8_t> bytes, bool last) {
  if (failed_) return;
  z_stream& z = deflater_->stream;
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = uInt(bytes.size());
  Bytef buffer[65536];
  int result = Z_OK;
  do {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) {
      failed_ = true;
      return;
    }
    idat_.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
  } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
  while (idat_.size() >= kChunkBytes || (last && !idat_.empty())) {
    const size_t n = std::min(idat_.size(), kChunkBytes);
    AppendChunk(out_, "IDAT", idat_.substr(0, n));
    idat_.erase(0, n);
  }
}

void RowPngEncoder::AddRow(std::span<const uint8_t> row) {
  const size_t pixels = size_t(width_);
  assert(row.size() == pixels * (indexed_ ? 1 : 3));
  if (rows_ == height_) return;
  ++rows_;
  if (indexed_) {
    // Two pixels a byte, the left one in the high nibble.
    std::fill(packed_.begin() + 1, packed_.end(), 0);
    for (size_t x = 0; x < pixels; ++x)
      packed_[1 + x / 2] |= uint8_t((row[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
  } else {
    std::copy_n(row.begin(), pixels * 3, packed_.begin() + 1);
  }
  Deflate(packed_, false);
}

std::string RowPngEncoder::Finish() {
  std::fill(packed_.begin(), packed_.end(), 0);
  while (rows_ < height_) {
    ++rows_;
    Deflate(packed_, false);
  }
  Deflate({}, true);
  if (failed_) return {};
  AppendChunk(out_, "IEND", "");
  return std::move(out_);
}

}  // namespace render
