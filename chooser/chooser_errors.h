// SPDX-License-Identifier: MIT
// The error codes and messages of the file chooser. Codes are the 16-bit window error codes:
// 8 and 8501 are hard errors that stay pending, the 2xxxx codes are reported (a tone) and then
// dropped by the keyed window. A DOS error n that leaves a directory list empty becomes
// 20000 + n.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chooser {

constexpr uint16_t kErrInsufficientMemory = 8;
constexpr uint16_t kErrNoMatchingFiles = 20018;
constexpr uint16_t kErrFileNotFound = 20002;
constexpr uint16_t kErrPathNotFound = 20003;
constexpr uint16_t kErrNoItemsToPick = 28200;
constexpr uint16_t kErrTooManyFiles = 22200;
constexpr uint16_t kErrInvalidDrive = 20015;
constexpr uint16_t kErrDriveNotReady = 20152;
// A format too wide for the buffer to hold the least number of entries; no message.
constexpr uint16_t kErrFormatTooWide = 8501;
// The base of the codes made from DOS error numbers.
constexpr uint16_t kDosErrorBase = 20000;

struct ChooserMessage {
  uint16_t code;
  std::string_view text;
};

// The messages, in the order the program keeps them.
inline constexpr std::array<ChooserMessage, 8> kChooserMessages = {{
    {kErrInsufficientMemory, "Insufficient memory"},
    {kErrNoMatchingFiles, "No matching files"},
    {kErrFileNotFound, "File not found"},
    {kErrPathNotFound, "Path not found"},
    {kErrNoItemsToPick, "No items to pick"},
    {kErrTooManyFiles, "Too many files"},
    {kErrInvalidDrive, "Invalid drive"},
    {kErrDriveNotReady, "Drive not ready"},
}};

// The message of a code of the table; empty for any other code.
constexpr std::string_view ChooserErrorMessage(uint16_t code) {
  for (const ChooserMessage& m : kChooserMessages)
    if (m.code == code) return m.text;
  return {};
}

// What an empty list reports for the DOS error of its last find: 2, 3, 15, 18 and 152 give
// their codes of the table with their messages; any other n gives 20000 + n (16 bits) with
// no message.
constexpr ChooserMessage EmptyListError(uint16_t dosError) {
  const auto code = static_cast<uint16_t>(kDosErrorBase + dosError);
  switch (dosError) {
    case 2:
    case 3:
    case 15:
    case 18:
    case 152:
      return {code, ChooserErrorMessage(code)};
    default:
      return {code, {}};
  }
}

}  // namespace chooser
