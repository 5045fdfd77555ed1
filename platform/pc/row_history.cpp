// SPDX-License-Identifier: MIT
// The rows a picture scrolled off the screen: a ring of kMaxRows slots in blocks, grown as
// rows come.
#include "platform/pc/row_history.h"

#include <algorithm>

namespace platform {

void RowHistory::Add(std::span<const uint8_t, kRowBytes> row) {
  static_assert(kMaxRows % kBlockRows == 0);
  size_t slot = first_;
  if (size_ < kMaxRows) {
    // Until the ring is whole the rows lie in order from slot 0 and a new one goes at the end.
    slot = size_++;
    if (slot == blocks_.size() * kBlockRows)
      blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockRows * kRowBytes));
  } else {
    if (dropped_) dropped_(Row(0));
    first_ = (first_ + 1) % kMaxRows;
  }
  std::copy(row.begin(), row.end(),
            blocks_[slot / kBlockRows].get() + slot % kBlockRows * kRowBytes);
}

void ComposeView(const RowHistory& history, size_t rowsUp, std::span<const uint8_t> page,
                 size_t rows, std::vector<uint8_t>& out) {
  constexpr size_t kRowBytes = RowHistory::kRowBytes;
  // Row r of the view is row first + r of the whole picture: the history, then the page.
  const size_t first = history.Size() - std::min(rowsUp, history.Size());
  out.resize(rows * kRowBytes);
  for (size_t r = 0; r < rows; ++r) {
    const size_t p = first + r;
    const uint8_t* from =
        p < history.Size() ? history.Row(p).data() : page.data() + (p - history.Size()) * kRowBytes;
    std::copy_n(from, kRowBytes, out.begin() + std::ptrdiff_t(r * kRowBytes));
  }
}

}  // namespace platform
