// SPDX-License-Identifier: MIT
// Fuzzes the recognising of a file's kind and the decoders of the scene's formats: the input's
// first byte picks the file's name (one extension a kind, or none) and a page width, the rest
// is the file, decoded as the kind it is recognised as. Nothing outside the file may be asked for,
// and nothing at or beyond its data's end by a decoder; the page's cells, colours, font and bound
// must hold together.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "formats/decode.h"
#include "formats/file_kind.h"

namespace {

constexpr std::string_view kNames[] = {"x.bin", "x.xb",  "x.adf", "x.idf",
                                       "x.tnd", "x.pcb", "x.ans", "x"};
constexpr int kWidths[] = {80, 1, 3, 160, 4096};

void Check(bool sound) {
  if (!sound) __builtin_trap();
}

// A reader of the file that traps when asked for a byte at or beyond end.
sauce::ReadAtFunction Within(std::span<const uint8_t> file, uint64_t end) {
  return [file, end](uint64_t offset, std::span<uint8_t> buffer) -> size_t {
    Check(offset <= end && buffer.size() <= end - offset);
    std::memcpy(buffer.data(), file.data() + offset, buffer.size());
    return buffer.size();
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  const int width = kWidths[data[0] / std::size(kNames) % std::size(kWidths)];
  const std::span<const uint8_t> file(data + 1, size - 1);

  formats::FileFacts facts = formats::Recognise(name, file.size(), Within(file, file.size()));
  Check(facts.dataBytes <= file.size());
  Check(facts.width >= 1 && facts.width <= canvas::kMaxColumns);
  // The width a --columns option gives, for the kinds that take it.
  if (data[0] >= 128) facts.width = width;

  const canvas::Page page = formats::DecodePage(facts, Within(file, facts.dataBytes));
  Check(page.Width() >= 1 && page.Width() <= canvas::kMaxColumns);
  Check(page.Rows() >= 0 && page.Rows() <= page.MaxRows());
  Check(page.HeldBytes() <= canvas::kMaxPageBytes);
  if (page.font) {
    Check(page.font->height >= 1 && page.font->height <= 32);
    Check(page.font->glyphCount == 256 || page.font->glyphCount == 512);
    Check(page.font->bits.size() == size_t(page.font->height) * size_t(page.font->glyphCount));
  }
  // Rows are left out only at the bound.
  Check(page.omittedRows == 0 || page.Rows() == page.MaxRows());
  // Cells as they are stored take two bytes each; the last row may be cut short.
  if (facts.kind == formats::Kind::kBinaryText || facts.kind == formats::Kind::kArtworx)
    Check(size_t(page.Rows()) * size_t(page.Width()) < facts.dataBytes / 2 + size_t(page.Width()));
  if (facts.kind != formats::Kind::kTundraDraw) Check(!page.HasColours());
  return 0;
}
