// SPDX-License-Identifier: MIT
// Reading the SAUCE record and its comment block from a file's last bytes. Offsets count from
// the record's first byte unless said otherwise.
#include "sauce/sauce_record.h"

#include <algorithm>
#include <string_view>

namespace sauce {
namespace {

constexpr std::string_view kRecordId = "SAUCE";
constexpr std::string_view kCommentId = "COMNT";

// Reads a little-endian pair: bytes 0x50 0x01 give 0x0150. There is no bounds check, so the caller
// must know that at + 1 lies inside record.
uint16_t Word(std::span<const uint8_t> record, size_t at) {
  return static_cast<uint16_t>(record[at] | record[at + 1] << 8);
}

// The low word comes first, so bytes 78 56 34 12 (hex) give 0x12345678. The high word is widened
// to unsigned before the shift, which keeps a set top bit out of a signed int.
uint32_t DoubleWord(std::span<const uint8_t> record, size_t at) {
  return static_cast<uint32_t>(Word(record, at)) | static_cast<uint32_t>(Word(record, at + 2))
                                                       << 16;
}

// The size test must come first: std::equal takes its length from id alone and would run past
// shorter bytes.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view id) {
  return bytes.size() >= id.size() && std::equal(id.begin(), id.end(), bytes.begin(),
                                                 [](char c, uint8_t b) { return uint8_t(c) == b; });
}

// A text field: the bytes before its first NUL or other control character (below 0x20, or
// 0x7F), trailing spaces removed.
std::string Text(std::span<const uint8_t> field) {
  // With no control character in the field, end is the field's end and all of it is text.
  const auto end =
      std::find_if(field.begin(), field.end(), [](uint8_t b) { return b < 0x20 || b == 0x7F; });
  std::string text(field.begin(), end);
  // Trimming comes after the cut, so the space in "Title \x01" goes too. Leading and inner spaces
  // stay.
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// CCYYMMDD, when its eight bytes are digits of a date that exists.
std::optional<Date> ParseDate(std::span<const uint8_t> field) {
  int digits[8];
  for (size_t i = 0; i < 8; ++i) {
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    digits[i] = field[i] - '0';
  }
  const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  const int month = digits[4] * 10 + digits[5];
  const int day = digits[6] * 10 + digits[7];
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (year == 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  return Date{static_cast<uint16_t>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day)};
}

}  // namespace

std::optional<uint16_t> SauceRecord::Width() const {
  if (dataType == kCharacter || dataType == kXBin) return tInfo1;
  // The product fits: the largest fileType, 255, gives 510.
  if (dataType == kBinaryText) return static_cast<uint16_t>(fileType * 2);
  return std::nullopt;
}

std::optional<uint16_t> SauceRecord::Height() const {
  if (dataType == kCharacter || dataType == kXBin) return tInfo2;
  return std::nullopt;
}

bool SauceRecord::HasAnsiFlags() const {
  // fileType is unsigned, so this one comparison covers exactly 0, 1 and 2.
  return (dataType == kCharacter && fileType <= kAnsimation) || dataType == kBinaryText;
}

std::optional<LetterSpacing> SauceRecord::Spacing() const {
  if (!HasAnsiFlags()) return std::nullopt;
  // The shift binds tighter than the mask: flags 0x13 give 9, then 1, kEightPixels. Two bits
  // cannot leave the enum's four values.
  return static_cast<LetterSpacing>(flags >> 1 & 0x03);
}

std::optional<AspectRatio> SauceRecord::Aspect() const {
  if (!HasAnsiFlags()) return std::nullopt;
  // Flags 0x13 shifted by 3 give 2, kSquare.
  return static_cast<AspectRatio>(flags >> 3 & 0x03);
}

std::optional<SauceRecord> ReadSauce(std::span<const uint8_t> tail) {
  // last() requires at least this many bytes, and the subtraction for the comment block below
  // relies on it too.
  if (tail.size() < kRecordBytes) return std::nullopt;
  const std::span<const uint8_t> record = tail.last(kRecordBytes);
  if (!StartsWith(record, kRecordId)) return std::nullopt;

  SauceRecord r;
  r.title = Text(record.subspan(7, 35));
  r.author = Text(record.subspan(42, 20));
  r.group = Text(record.subspan(62, 20));
  r.date = ParseDate(record.subspan(82, 8));
  r.fileSize = DoubleWord(record, 90);
  r.dataType = record[94];
  r.fileType = record[95];
  r.tInfo1 = Word(record, 96);
  r.tInfo2 = Word(record, 98);
  r.tInfo3 = Word(record, 100);
  r.tInfo4 = Word(record, 102);
  r.commentLines = record[104];
  r.flags = record[105];
  r.font = Text(record.subspan(106, 22));

  // The comment block stands right before the record, when the bytes before it hold all of it.
  const size_t blockBytes = kCommentIdBytes + size_t{r.commentLines} * kCommentLineBytes;
  const size_t before = tail.size() - kRecordBytes;
  // Sizes are compared before subtracting because before - blockBytes is unsigned and would wrap.
  // Four lines need 5 + 4 * 64 = 261 bytes. A count that does not fit costs only the comments, not
  // the record.
  if (r.commentLines > 0 && blockBytes <= before) {
    const std::span<const uint8_t> block = tail.subspan(before - blockBytes, blockBytes);
    if (StartsWith(block, kCommentId)) {
      for (size_t line = 0; line < r.commentLines; ++line)
        r.comments.push_back(
            Text(block.subspan(kCommentIdBytes + line * kCommentLineBytes, kCommentLineBytes)));
    }
  }
  return r;
}

std::optional<SauceRecord> ReadSauce(uint64_t fileSize, const ReadAtFunction& readAt) {
  // The minimum is taken in 64 bits, so narrowing to size_t cannot cut a large file size: the
  // result is at most 16453.
  const size_t tailBytes = static_cast<size_t>(std::min<uint64_t>(fileSize, kMaxTailBytes));
  // Too short a file is answered without calling readAt.
  if (tailBytes < kRecordBytes) return std::nullopt;
  std::vector<uint8_t> tail(tailBytes);
  // A short read leaves the end of the zero-filled buffer unset, and that is where the record
  // would be, so the partial tail is not parsed.
  if (readAt(fileSize - tailBytes, tail) != tailBytes) return std::nullopt;
  return ReadSauce(tail);
}

}  // namespace sauce
