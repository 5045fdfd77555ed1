// SPDX-License-Identifier: MIT
// The rows a picture scrolled off the screen: a ring of kMaxRows slots in blocks, grown as
// rows come, and smaller when memory runs out.
#include "picture/row_history.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace picture {

std::unique_ptr<uint8_t[]> RowHistory::HeapBlock(size_t bytes) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]);
}

void RowHistory::Add(std::span<const uint8_t> row) {
  static_assert(kMaxRows % kBlockRows == 0);
  assert(row.size() == RowBytes());
  if (size_ < ringRows_ && size_ == blockCount_ * kBlockRows) {
    // The next slot is in a block not yet had (or had for an earlier picture: kept).
    if (!blocks_[blockCount_]) blocks_[blockCount_] = allocate_(kBlockRows * RowBytes());
    if (blocks_[blockCount_]) {
      ++blockCount_;
    } else {
      ringRows_ = size_;  // what there is becomes the ring
    }
  }
  if (ringRows_ == 0) {  // no memory at all: nothing is kept
    if (dropped_) dropped_(row);
    return;
  }
  size_t slot = first_;
  if (size_ < ringRows_) {
    // Until the ring is whole the rows lie in order from slot 0 and a new one goes at the end.
    slot = size_++;
  } else {
    if (dropped_) dropped_(Row(0));
    first_ = (first_ + 1) % ringRows_;
  }
  std::copy(row.begin(), row.end(),
            blocks_[slot / kBlockRows].get() + slot % kBlockRows * RowBytes());
}

void ComposeView(const RowHistory& history, size_t rowsUp, std::span<const uint8_t> page,
                 size_t rows, std::vector<uint8_t>& out) {
  const size_t rowBytes = history.RowBytes();
  // Row r of the view is row first + r of the whole picture: the history, then the page.
  const size_t first = history.Size() - std::min(rowsUp, history.Size());
  out.resize(rows * rowBytes);
  for (size_t r = 0; r < rows; ++r) {
    const size_t p = first + r;
    const uint8_t* from =
        p < history.Size() ? history.Row(p).data() : page.data() + (p - history.Size()) * rowBytes;
    std::copy_n(from, rowBytes, out.begin() + std::ptrdiff_t(r * rowBytes));
  }
}

}  // namespace picture
