// SPDX-License-Identifier: MIT
// Test support: SAUCE records and comment blocks made byte for byte from their fields, for the
// reader's tests and termshow-render's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sauce/sauce_record.h"

namespace testsupport {

// The fields of a record. Text is padded with pad to its field's size (the font always with
// NULs) and cut to it; the date is padded with spaces.
struct SauceFields {
  std::string title = "Title";
  std::string author = "Author";
  std::string group = "Group";
  std::string date = "19960314";
  uint32_t fileSize = 0;
  uint8_t dataType = sauce::kCharacter;
  uint8_t fileType = sauce::kAnsi;
  uint16_t tInfo1 = 80;
  uint16_t tInfo2 = 25;
  uint16_t tInfo3 = 0;
  uint16_t tInfo4 = 0;
  uint8_t commentLines = 0;
  uint8_t flags = 0;
  std::string font = "IBM VGA";
  char pad = ' ';
};

// The 128 bytes of a record ("SAUCE00" and the fields at their offsets).
std::string SauceRecordBytes(const SauceFields& fields);

// A comment block: "COMNT", then each line padded with spaces to 64 bytes.
std::string SauceComments(const std::vector<std::string>& lines);

// The fields of a record of the data type and file type, TInfo1 and TFlags; the others as
// SauceFields has them.
SauceFields RecordOf(uint8_t dataType, uint8_t fileType, uint16_t tInfo1 = 0, uint8_t flags = 0);

// A file as tools tag it: the data, an end-of-file byte, the record.
std::string Tagged(const std::string& data, const SauceFields& fields);

}  // namespace testsupport
