// SPDX-License-Identifier: MIT
// PNG encoding: signature, IHDR, PLTE, IDAT chunks of one zlib stream, IEND; each chunk with
// its CRC-32. Every row uses filter type 0: a text screen's pixel rows repeat within a glyph's
// height, which deflate's matches find without a filter, and its runs of one colour compress
// well without one.
#include "render/png_writer.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <vector>

namespace render {
namespace {

// How hard deflate looks for matches: level 7's lazy matching and chains of 256, but matches
// taken whole up to the longest deflate has (258 bytes, where level 7 stops at 128): a glyph's
// pixel rows repeat in long runs. This keeps the files of tall pictures no larger than a
// reference encoder's in less than its time (bench/RESULTS.md).
constexpr int kLevel = 7;
constexpr int kGoodLength = 8;
constexpr int kMaxLazy = 32;
constexpr int kNiceLength = 258;
constexpr int kMaxChain = 256;
// The compressed bytes of one IDAT chunk.
constexpr size_t kChunkBytes = 64 * 1024;

void AppendBe32(std::string& out, uint32_t value) {
  const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  out.append(bytes, 4);
}

void AppendChunk(std::string& out, const char (&type)[5], std::string_view data) {
  AppendBe32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start));
  AppendBe32(out, uint32_t(crc));
}

}  // namespace

PngRowWriter::PngRowWriter(int width, std::span<const platform::Rgb> palette)
    : rowBytes_(palette.empty() ? size_t(width) * 3 : (size_t(width) + 1) / 2), width_(width) {
  assert(width > 0 && palette.size() <= 16);
  for (const platform::Rgb& rgb : palette) {
    palette_ += char(rgb.r);
    palette_ += char(rgb.g);
    palette_ += char(rgb.b);
  }
  filtered_.assign(1 + rowBytes_, '\0');  // filter type 0 in the first byte
  out_.resize(kChunkBytes);
  if (deflateInit2(&stream_, kLevel, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) == Z_OK) {
    streamOpen_ = true;
    deflateTune(&stream_, kGoodLength, kMaxLazy, kNiceLength, kMaxChain);
  } else {
    error_ = "out of memory";
  }
}

PngRowWriter::~PngRowWriter() {
  if (streamOpen_) deflateEnd(&stream_);
  if (spill_ != nullptr) std::fclose(spill_);
}

bool PngRowWriter::Deflate(int flush) {
  for (;;) {
    stream_.next_out = reinterpret_cast<Bytef*>(out_.data()) + (kChunkBytes - stream_.avail_out);
    const int result = deflate(&stream_, flush);
    if (result == Z_STREAM_ERROR) {
      error_ = "cannot compress";
      return false;
    }
    if (stream_.avail_out == 0) {
      if (!KeepChunk(out_)) return false;
      stream_.avail_out = uInt(kChunkBytes);
      continue;
    }
    if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0) return true;
    if (result == Z_BUF_ERROR) return true;  // nothing more to do until more comes
  }
}

bool PngRowWriter::KeepChunk(std::string_view data) {
  if (data.empty()) return true;
  AppendChunk(chunks_, "IDAT", data);
  if (chunks_.size() < kSpillBytes && spill_ == nullptr) return true;
  if (spill_ == nullptr) spill_ = std::tmpfile();
  if (spill_ == nullptr) return true;  // no temporary file: the chunks stay in memory
  if (std::fwrite(chunks_.data(), 1, chunks_.size(), spill_) != chunks_.size()) {
    error_ = std::string("cannot keep the compressed picture in a temporary file: ") +
             std::strerror(errno);
    return false;
  }
  chunks_.clear();
  return true;
}

bool PngRowWriter::AddRow(std::span<const uint8_t> packed) {
  assert(packed.size() == rowBytes_);
  if (!error_.empty()) return false;
  std::memcpy(filtered_.data() + 1, packed.data(), rowBytes_);
  if (!palette_.empty() && width_ % 2 != 0) filtered_.back() = char(filtered_.back() & 0xF0);
  if (rows_ == 0) stream_.avail_out = uInt(kChunkBytes);
  stream_.next_in = reinterpret_cast<Bytef*>(filtered_.data());
  stream_.avail_in = uInt(filtered_.size());
  ++rows_;
  return Deflate(Z_NO_FLUSH);
}

bool PngRowWriter::Finish(const std::function<bool(std::string_view)>& write) {
  assert(rows_ > 0);
  if (!error_.empty()) return false;
  if (rows_ > 0x7FFFFFFF) {
    error_ = "the picture is taller than a PNG file can be";
    return false;
  }
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  if (!Deflate(Z_FINISH)) return false;
  if (!KeepChunk(std::string_view(out_).substr(0, kChunkBytes - stream_.avail_out))) return false;

  std::string head = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBe32(header, uint32_t(width_));
  AppendBe32(header, uint32_t(rows_));
  header += char(palette_.empty() ? 8 : 4);  // bit depth
  header += char(palette_.empty() ? 2 : 3);  // colour type: RGB, or palette
  header += char(0);                         // deflate
  header += char(0);                         // filter method 0
  header += char(0);                         // no interlace
  AppendChunk(head, "IHDR", header);
  if (!palette_.empty()) AppendChunk(head, "PLTE", palette_);
  if (!write(head)) return false;
  if (spill_ != nullptr) {
    std::rewind(spill_);
    std::vector<char> block(kChunkBytes);
    for (;;) {
      const size_t count = std::fread(block.data(), 1, block.size(), spill_);
      if (count > 0 && !write(std::string_view(block.data(), count))) return false;
      if (count < block.size()) break;
    }
    if (std::ferror(spill_)) {
      error_ = std::string("cannot read the compressed picture back from its temporary file: ") +
               std::strerror(errno);
      return false;
    }
  }
  std::string tail = chunks_;
  AppendChunk(tail, "IEND", "");
  return write(tail);
}

std::string EncodePalettePng(int width, int height, std::span<const platform::Rgb> palette,
                             std::span<const uint8_t> pixels) {
  assert(width > 0 && height > 0);
  assert(pixels.size() == size_t(width) * size_t(height));
  PngRowWriter writer(width, palette);
  std::vector<uint8_t> row(writer.RowBytes());
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* in = pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x)
      row[size_t(x) / 2] |= uint8_t((in[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
    if (!writer.AddRow(row)) return {};
  }
  std::string png;
  if (!writer.Finish([&](std::string_view bytes) {
        png += bytes;
        return true;
      }))
    return {};
  return png;
}

}  // namespace render
