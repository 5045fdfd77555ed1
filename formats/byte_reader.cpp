// SPDX-License-Identifier: MIT
// Block reads of a file's data for the decoders. A read that answers short ends the data
// there: the file ended sooner or cannot be read further.
#include "formats/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace formats {

ByteReader::ByteReader(const sauce::ReadAtFunction& readAt, uint64_t from, uint64_t end)
    : readAt_(readAt), position_(std::min(from, end)), end_(end) {}

bool ByteReader::Fill() {
  const uint64_t want = std::min<uint64_t>(kBlockBytes, end_ - position_);
  if (want == 0) return false;
  block_.resize(want);
  const size_t got = readAt_(position_, block_);
  block_.resize(std::min<size_t>(got, want));
  next_ = 0;
  if (block_.empty()) {
    end_ = position_;
    return false;
  }
  if (got < want) end_ = position_ + got;
  return true;
}

bool ByteReader::Take(std::span<uint8_t> out) {
  if (out.size() > Left()) return false;
  size_t done = 0;
  while (done < out.size()) {
    if (next_ == block_.size() && !Fill()) return false;
    const size_t n = std::min(out.size() - done, block_.size() - next_);
    std::memcpy(out.data() + done, block_.data() + next_, n);
    next_ += n;
    done += n;
    position_ += n;
  }
  return true;
}

}  // namespace formats
