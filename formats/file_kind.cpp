// SPDX-License-Identifier: MIT
// Recognising a file's kind and reading what its record says of its page. Offsets are bytes
// from the file's start.
#include "formats/file_kind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "canvas/page.h"

namespace formats {
namespace {

constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kEscape = 0x1B;
// A file tagged again and again keeps each older record inside its data; this many are taken
// off, which is more than any tool has left.
constexpr int kMostRecords = 16;
// ArtWorx: the version byte, then a palette of 64 entries of three 6-bit values.
constexpr size_t kArtworxPaletteBytes = 192;
constexpr size_t kArtworxHeaderBytes = 1 + kArtworxPaletteBytes + 4096;

struct Extension {
  std::string_view text;
  Kind kind;
};
constexpr Extension kExtensions[] = {
    {"ans", Kind::kAnsi},       {"asc", Kind::kAnsi},    {"ice", Kind::kAnsi},
    {"nfo", Kind::kAnsi},       {"diz", Kind::kAnsi},    {"bin", Kind::kBinaryText},
    {"xb", Kind::kXBin},        {"adf", Kind::kArtworx}, {"idf", Kind::kIceDraw},
    {"tnd", Kind::kTundraDraw}, {"pcb", Kind::kPcBoard},
};

Kind KindOfExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
    return Kind::kUnknown;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  for (const Extension& e : kExtensions)
    if (e.text == extension) return e.kind;
  return Kind::kUnknown;
}

// The kind a record names.
Kind KindOfRecord(const sauce::SauceRecord& record) {
  switch (record.dataType) {
    case sauce::kBinaryText:
      return Kind::kBinaryText;
    case sauce::kXBin:
      return Kind::kXBin;
    case sauce::kCharacter:
      switch (record.fileType) {
        case sauce::kAscii:
        case sauce::kAnsi:
        case sauce::kAnsimation:
          return Kind::kAnsi;
        case 4:
          return Kind::kPcBoard;
        case 8:
          return Kind::kTundraDraw;
        default:
          return Kind::kUnknown;
      }
    default:
      return Kind::kUnknown;
  }
}

bool Starts(std::span<const uint8_t> bytes, std::string_view signature) {
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// The kind the file's first bytes show: the XBin, TundraDraw and iCE Draw signatures, an
// ArtWorx version byte with a sound palette after it (6-bit values, not all zero), or the ESC
// that ANSI art begins with.
Kind KindOfSignature(uint64_t fileSize, const sauce::ReadAtFunction& readAt) {
  std::array<uint8_t, 1 + kArtworxPaletteBytes> head{};
  const size_t got = readAt(0, std::span(head).first(std::min<uint64_t>(fileSize, head.size())));
  const std::span<const uint8_t> bytes = std::span(head).first(got);
  using namespace std::string_view_literals;
  if (Starts(bytes, "XBIN\x1A"sv)) return Kind::kXBin;
  if (Starts(bytes, "\x18TUNDRA24"sv)) return Kind::kTundraDraw;
  if (Starts(bytes,
             "\x04"
             "1.4"sv) ||
      Starts(bytes,
             "\x04"
             "1.3"sv))
    return Kind::kIceDraw;
  if (!bytes.empty() && bytes[0] == kEscape) return Kind::kAnsi;
  if (fileSize >= kArtworxHeaderBytes && got == head.size() && bytes[0] == 1) {
    const std::span<const uint8_t> palette = bytes.subspan(1);
    if (std::all_of(palette.begin(), palette.end(), [](uint8_t v) { return v <= 0x3F; }) &&
        std::any_of(palette.begin(), palette.end(), [](uint8_t v) { return v != 0; }))
      return Kind::kArtworx;
  }
  return Kind::kUnknown;
}

// Where the data ends: before the record and its comment block, and the end-of-file byte
// before them, again while an older record ends there.
uint64_t DataEnd(uint64_t fileSize, const sauce::ReadAtFunction& readAt) {
  uint64_t end = fileSize;
  for (int i = 0; i < kMostRecords; ++i) {
    const std::optional<sauce::SauceRecord> record = sauce::ReadSauce(end, readAt);
    if (!record) break;
    end -= sauce::kRecordBytes;
    if (!record->comments.empty())
      end -= sauce::kCommentIdBytes + record->comments.size() * sauce::kCommentLineBytes;
    uint8_t last = 0;
    if (end > 0 && readAt(end - 1, std::span(&last, 1)) == 1 && last == kEndOfFile) --end;
  }
  return end;
}

int RecordWidth(const FileFacts& facts) {
  const int fallback = facts.kind == Kind::kBinaryText ? 160 : 80;
  if (!facts.record) return fallback;
  const sauce::SauceRecord& r = *facts.record;
  int width = 0;
  if (r.dataType == sauce::kBinaryText) {
    // ACiDDraw wrote FileType 1 and the half width in TInfo1.
    width = (r.fileType == 1 && r.tInfo1 > 0) ? 2 * r.tInfo1 : 2 * r.fileType;
  } else if (r.dataType == sauce::kCharacter) {
    width = r.tInfo1;
  }
  return (width >= 1 && width <= canvas::kMaxColumns) ? width : fallback;
}

}  // namespace

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kAnsi:
      return "ANSI";
    case Kind::kBinaryText:
      return "BIN";
    case Kind::kXBin:
      return "XBin";
    case Kind::kArtworx:
      return "ADF";
    case Kind::kIceDraw:
      return "IDF";
    case Kind::kTundraDraw:
      return "TundraDraw";
    case Kind::kPcBoard:
      return "PCBoard";
    case Kind::kUnknown:
      break;
  }
  return "unknown";
}

FileFacts Recognise(std::string_view name, uint64_t fileSize, const sauce::ReadAtFunction& readAt) {
  FileFacts facts;
  facts.record = sauce::ReadSauce(fileSize, readAt);
  const Kind byExtension = KindOfExtension(name);
  // The character types ASCII and ANSi are what tools write when they know no better, also
  // into ArtWorx and iCE Draw files, which have no type of their own: for those the extension
  // says more.
  const bool generic = byExtension == Kind::kArtworx || byExtension == Kind::kIceDraw;
  if (facts.record && !(generic && KindOfRecord(*facts.record) == Kind::kAnsi)) {
    facts.kind = KindOfRecord(*facts.record);
    facts.foundBy = FoundBy::kSauce;
  }
  if (facts.kind == Kind::kUnknown && byExtension != Kind::kUnknown) {
    facts.kind = byExtension;
    facts.foundBy = FoundBy::kExtension;
  }
  if (facts.kind == Kind::kUnknown) {
    facts.kind = KindOfSignature(fileSize, readAt);
    facts.foundBy = facts.kind == Kind::kUnknown ? FoundBy::kNothing : FoundBy::kSignature;
  }

  facts.dataBytes = DataEnd(fileSize, readAt);
  // FileSize leaves out the padding some tools put after the cells.
  if (facts.record && facts.record->fileSize != 0 &&
      (facts.kind == Kind::kBinaryText || facts.kind == Kind::kArtworx))
    facts.dataBytes = std::min<uint64_t>(facts.dataBytes, facts.record->fileSize);
  facts.width = RecordWidth(facts);
  facts.ice = facts.record && facts.record->IceColours();
  facts.ninePixels = facts.record && facts.record->Spacing() == sauce::LetterSpacing::kNinePixels;
  return facts;
}

sauce::ReadAtFunction ReaderOf(std::span<const uint8_t> bytes) {
  return [bytes](uint64_t offset, std::span<uint8_t> buffer) -> size_t {
    if (offset >= bytes.size()) return 0;
    const size_t n = std::min<uint64_t>(buffer.size(), bytes.size() - offset);
    std::memcpy(buffer.data(), bytes.data() + offset, n);
    return n;
  };
}

}  // namespace formats
