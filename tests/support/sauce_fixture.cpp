// SPDX-License-Identifier: MIT
// SAUCE records made from their fields; offsets count from the record's first byte.
#include "tests/support/sauce_fixture.h"

#include <algorithm>
#include <cstring>

namespace testsupport {
namespace {

// Builds SAUCE test data as byte strings, by writing text and numbers over a zeroed record at
// fixed offsets. Put and PutNumber do no bounds check on the record, so each offset plus size must
// stay inside it. Tagged joins data and record, while a comment block is made separately.
void Put(std::string& record, size_t at, size_t size, const std::string& text, char pad) {
  const std::string field = text.substr(0, size);
  std::memcpy(&record[at], field.data(), field.size());
  std::memset(&record[at + field.size()], pad, size - field.size());
}

void PutNumber(std::string& record, size_t at, uint32_t value, int bytes) {
  // Low byte first: 80 in two bytes becomes 0x50, 0x00.
  for (int i = 0; i < bytes; ++i)
    record[at + size_t(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string SauceRecordBytes(const SauceFields& f) {
  std::string r(sauce::kRecordBytes, '\0');
  Put(r, 0, 7, "SAUCE00", ' ');
  Put(r, 7, 35, f.title, f.pad);
  Put(r, 42, 20, f.author, f.pad);
  Put(r, 62, 20, f.group, f.pad);
  Put(r, 82, 8, f.date, ' ');
  PutNumber(r, 90, f.fileSize, 4);
  r[94] = static_cast<char>(f.dataType);
  r[95] = static_cast<char>(f.fileType);
  PutNumber(r, 96, f.tInfo1, 2);
  PutNumber(r, 98, f.tInfo2, 2);
  PutNumber(r, 100, f.tInfo3, 2);
  PutNumber(r, 102, f.tInfo4, 2);
  r[104] = static_cast<char>(f.commentLines);
  r[105] = static_cast<char>(f.flags);
  // The last field ends the record exactly: 106 + 22 = 128.
  Put(r, 106, 22, f.font, '\0');
  return r;
}

std::string SauceComments(const std::vector<std::string>& lines) {
  std::string block = "COMNT";
  // Each line fills one fixed slot: "Hi" gets 62 spaces after it, and a line over 64 bytes is cut.
  // The record's commentLines is not derived from this and is set by the caller.
  for (const std::string& line : lines)
    block += line.substr(0, sauce::kCommentLineBytes) +
             std::string(sauce::kCommentLineBytes - std::min(line.size(), sauce::kCommentLineBytes),
                         ' ');
  return block;
}

SauceFields RecordOf(uint8_t dataType, uint8_t fileType, uint16_t tInfo1, uint8_t flags) {
  SauceFields f;
  f.dataType = dataType;
  f.fileType = fileType;
  f.tInfo1 = tInfo1;
  f.flags = flags;
  return f;
}

std::string Tagged(const std::string& data, const SauceFields& fields) {
  // The record's fileSize is taken from the fields, not from the length of data.
  return data + "\x1A" + SauceRecordBytes(fields);
}

}  // namespace testsupport
