// Reading a font file: the whole file, inflated through zlib when it starts with the gzip
// magic bytes, with a bound on the decompressed size; then PSF parsing and the glyph pick.
#include "render/font_lookup.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
  out->assign(kMaxFontBytes + 1, 0);
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = uInt(in.size());
  stream.next_out = out->data();
  stream.avail_out = uInt(out->size());
  int status = Z_OK;
  while (status == Z_OK) {
    status = inflate(&stream, Z_NO_FLUSH);
    // A member that ends with more input after it: the next member follows.
    if (status == Z_STREAM_END && stream.avail_in > 0) status = inflateReset(&stream);
    if (status == Z_OK && stream.avail_out == 0) break;
    if (status == Z_BUF_ERROR) break;
  }
  const size_t produced = out->size() - stream.avail_out;
  inflateEnd(&stream);
  if (produced > kMaxFontBytes) {
    *error = "the file is too large for a console font";
    return false;
  }
  if (status != Z_STREAM_END) {
    *error = "the compressed font is damaged or cut short";
    return false;
  }
  out->resize(produced);
  return true;
}

}  // namespace

bool LoadCp437Font(const std::string& path, Cp437Glyphs* glyphs, int* missing, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes, error)) return false;
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
    std::vector<uint8_t> inflated;
    if (!Gunzip(bytes, &inflated, error)) return false;
    bytes.swap(inflated);
  }
  PsfFont font;
  if (!ParsePsf(bytes, &font, error)) return false;
  *missing = Cp437GlyphsOf(font, glyphs, error);
  return *missing >= 0;
}

}  // namespace render
