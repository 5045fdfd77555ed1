// SPDX-License-Identifier: MIT
// The data of a file read front to back through its reader function, a block at a time, for
// the decoders: never a byte at or beyond the data's end, never more than one block held.
// Positions are bytes from the file's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sauce/sauce_record.h"

namespace formats {

class ByteReader {
 public:
  static constexpr size_t kBlockBytes = 64 * 1024;

  // Reads [from, end) of the file through readAt, which must outlive the reader.
  ByteReader(const sauce::ReadAtFunction& readAt, uint64_t from, uint64_t end);

  uint64_t Position() const { return position_; }
  // Bytes left before the end (the file may still end sooner if it cannot be read).
  uint64_t Left() const { return end_ - position_; }

  // The next byte into b; false at the end.
  bool Next(uint8_t& b) {
    if (next_ == block_.size() && !Fill()) return false;
    b = block_[next_++];
    ++position_;
    return true;
  }
  // The next out.size() bytes; false, with nothing consumed past the end, when fewer are left.
  bool Take(std::span<uint8_t> out);

 private:
  bool Fill();

  const sauce::ReadAtFunction& readAt_;
  uint64_t position_;
  uint64_t end_;
  std::vector<uint8_t> block_;
  size_t next_ = 0;
};

}  // namespace formats
