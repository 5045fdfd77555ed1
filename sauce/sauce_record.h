// SPDX-License-Identifier: MIT
// The SAUCE record of an art file: the 128 bytes at the very end of the file that name the
// picture, its artist and group, its size in characters and how it is meant to be shown, and
// the comment block that may stand before them. Offsets count from the first byte of the
// record; numbers are little-endian; text is code page 437 bytes as the record holds them,
// without their padding. Files in the wild are damaged in every way: the reader takes what is
// sound, reports the rest as absent and never looks outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sauce {

constexpr size_t kRecordBytes = 128;
constexpr size_t kCommentIdBytes = 5;  // "COMNT"
constexpr size_t kCommentLineBytes = 64;
constexpr size_t kMaxCommentLines = 255;
// The most bytes at the end of a file that the record and its comment block take.
constexpr size_t kMaxTailBytes =
    kRecordBytes + kCommentIdBytes + kMaxCommentLines * kCommentLineBytes;

// DataType values.
enum DataType : uint8_t {
  kNoData = 0,
  kCharacter = 1,
  kBitmap = 2,
  kVector = 3,
  kAudio = 4,
  kBinaryText = 5,
  kXBin = 6,
  kArchive = 7,
  kExecutable = 8,
};

// FileType values of the Character data type that carry the ANSI flags.
enum CharacterType : uint8_t { kAscii = 0, kAnsi = 1, kAnsimation = 2 };

// The letter spacing and aspect ratio of the ANSI flags (bits 1-2 and 3-4 of TFlags).
enum class LetterSpacing : uint8_t { kNoPreference, kEightPixels, kNinePixels, kInvalid };
enum class AspectRatio : uint8_t { kNoPreference, kLegacy, kSquare, kInvalid };

// A calendar date, as sound CCYYMMDD digits give it.
struct Date {
  uint16_t year = 0;
  uint8_t month = 0;  // 1-12
  uint8_t day = 0;    // 1-31, within the month
  bool operator==(const Date&) const = default;
};

struct SauceRecord {
  // Title, Author and Group (offsets 7, 42, 62) and the font name TInfoS (offset 106): the
  // bytes before the first NUL or other control character (below 0x20, or 0x7F), which ends
  // the sound part of a field, trailing spaces removed; empty when nothing is left.
  std::string title;
  std::string author;
  std::string group;
  std::string font;
  std::optional<Date> date;  // offset 82; absent unless eight digits of a real date
  uint32_t fileSize = 0;     // offset 90, as the record says it (often wrong)
  uint8_t dataType = kNoData;
  uint8_t fileType = 0;
  uint16_t tInfo1 = 0;
  uint16_t tInfo2 = 0;
  uint16_t tInfo3 = 0;
  uint16_t tInfo4 = 0;
  uint8_t commentLines = 0;  // offset 104, the count the record gives
  uint8_t flags = 0;         // offset 105, TFlags
  // The comment lines, each taken as the text fields are; none when the block is not where the
  // count says, lacks its "COMNT", or would start before the file.
  std::vector<std::string> comments;

  // The width and height in characters: TInfo1 and TInfo2 for Character and XBin, twice the
  // FileType (and no height) for BinaryText; absent for the other data types.
  std::optional<uint16_t> Width() const;
  std::optional<uint16_t> Height() const;
  // Whether TFlags holds the ANSI flags: for Character ASCII, ANSi and ANSiMation, and
  // BinaryText.
  bool HasAnsiFlags() const;
  // iCE colours (non-blink mode, bit 0): attribute bit 7 selects a bright background instead
  // of blinking. Only where the ANSI flags are held.
  bool IceColours() const { return HasAnsiFlags() && (flags & 0x01) != 0; }
  // Bits 1-2 and 3-4, where the ANSI flags are held.
  std::optional<LetterSpacing> Spacing() const;
  std::optional<AspectRatio> Aspect() const;

  bool operator==(const SauceRecord&) const = default;
};

// The record of a file, from its last bytes: tail is the whole file, or at least its last
// kMaxTailBytes. Absent when the last 128 bytes do not begin with "SAUCE" (a file of fewer
// bytes has none).
std::optional<SauceRecord> ReadSauce(std::span<const uint8_t> tail);

// Reads up to buffer.size() bytes of the file from offset into buffer and answers how many it
// read: fewer only at the end of the file or when the file cannot be read.
using ReadAtFunction = std::function<size_t(uint64_t offset, std::span<uint8_t> buffer)>;

// The record of a file of fileSize bytes read through readAt, which is asked for the file's
// last bytes once. Absent as above, and when those bytes cannot all be read.
std::optional<SauceRecord> ReadSauce(uint64_t fileSize, const ReadAtFunction& readAt);

}  // namespace sauce
