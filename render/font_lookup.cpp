// SPDX-License-Identifier: MIT
// Reading a font file: the whole file, inflated through zlib when it starts with the gzip
// magic bytes, with a bound on the decompressed size; then PSF parsing and the glyph pick.
#include "render/font_lookup.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace render {
namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  bytes->clear();
  uint8_t block[16384];
  bool ok = true;
  for (;;) {
    const size_t count = std::fread(block, 1, sizeof block, file);
    bytes->insert(bytes->end(), block, block + count);
    if (bytes->size() > kMaxFontBytes) {
      *error = "the file is too large for a console font";
      ok = false;
      break;
    }
    if (count < sizeof block) {
      if (std::ferror(file)) {
        *error = std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  return ok;
}

// Inflates gzip data (one member or more) into *out, at most kMaxFontBytes.
bool Gunzip(const std::vector<uint8_t>& in, std::vector<uint8_t>* out, std::string* error) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    *error = "zlib cannot start";
    return false;
  }
  constexpr size_t kChunkBytes = 64 << 10;
  out->clear();
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = uInt(in.size());
  int status = Z_OK;
  bool tooLarge = false;
  while (status == Z_OK) {
    if (stream.avail_out == 0) {
      if (out->size() > kMaxFontBytes) {
        tooLarge = true;
        break;
      }
      const size_t used = out->size();
      out->resize(used + kChunkBytes);
      stream.next_out = out->data() + used;
      stream.avail_out = uInt(kChunkBytes);
    }
    status = inflate(&stream, Z_NO_FLUSH);
    // A member that ends with more input after it: the next member follows.
    if (status == Z_STREAM_END && stream.avail_in > 0) status = inflateReset(&stream);
  }
  out->resize(out->size() - stream.avail_out);
  inflateEnd(&stream);
  if (tooLarge || out->size() > kMaxFontBytes) {
    *error = "the file is too large for a console font";
    return false;
  }
  if (status != Z_STREAM_END) {
    *error = "the compressed font is damaged or cut short";
    return false;
  }
  return true;
}

}  // namespace

bool FontBytes(std::vector<uint8_t> contents, std::vector<uint8_t>* font, std::string* error) {
  if (contents.size() < 2 || contents[0] != 0x1F || contents[1] != 0x8B) {
    *font = std::move(contents);
    return true;
  }
  return Gunzip(contents, font, error);
}

bool LoadCp437Font(const std::string& path, Cp437Glyphs* glyphs, int* missing, std::string* error) {
  std::vector<uint8_t> contents, bytes;
  if (!ReadWholeFile(path, &contents, error)) return false;
  if (!FontBytes(std::move(contents), &bytes, error)) return false;
  PsfFont font;
  if (!ParsePsf(bytes, &font, error)) return false;
  *missing = Cp437GlyphsOf(font, glyphs, error);
  return *missing >= 0;
}

}  // namespace render
