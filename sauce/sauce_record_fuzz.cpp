// SPDX-License-Identifier: MIT
// Fuzzes the SAUCE reader with any bytes as a file: it must never read outside them, must read
// the same through its reader function as from the bytes, and must keep what it reports
// within the record's own bounds (text without controls, comments only as the count says).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "sauce/sauce_record.h"

namespace {

bool SoundText(const std::string& text, size_t fieldBytes) {
  return text.size() <= fieldBytes &&
         std::none_of(text.begin(), text.end(),
                      [](char c) {
                        const auto b = static_cast<uint8_t>(c);
                        return b < 0x20 || b == 0x7F;
                      }) &&
         (text.empty() || text.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const std::optional<sauce::SauceRecord> record = sauce::ReadSauce(file);

  const std::optional<sauce::SauceRecord> throughReader =
      sauce::ReadSauce(size, [&](uint64_t offset, std::span<uint8_t> buffer) -> size_t {
        if (offset > size || buffer.size() > size - offset) __builtin_trap();
        std::memcpy(buffer.data(), data + offset, buffer.size());
        return buffer.size();
      });
  if (throughReader != record) __builtin_trap();
  if (!record) return 0;

  if (size < sauce::kRecordBytes) __builtin_trap();
  if (!SoundText(record->title, 35) || !SoundText(record->author, 20) ||
      !SoundText(record->group, 20) || !SoundText(record->font, 22)) {
    __builtin_trap();
  }
  if (!record->comments.empty() && record->comments.size() != record->commentLines) {
    __builtin_trap();
  }
  for (const std::string& line : record->comments)
    if (!SoundText(line, sauce::kCommentLineBytes)) __builtin_trap();
  if (record->date && (record->date->month < 1 || record->date->month > 12 ||
                       record->date->day < 1 || record->date->day > 31)) {
    __builtin_trap();
  }
  if (record->IceColours() && !record->HasAnsiFlags()) __builtin_trap();
  return 0;
}
