// SPDX-License-Identifier: MIT
// The rows a picture has scrolled off the top of the screen, kept outside the PC's memory so
// that a person can look back at them: 80-column rows of two bytes a cell (character, then
// attribute), oldest first, the newest kMaxRows at most. Row i is the i-th oldest kept, 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class RowHistory {
 public:
  static constexpr size_t kMaxRows = 10000;
  static constexpr size_t kRowBytes = 80 * 2;

  // Where a row dropped to make room goes first (none at first): a one-shot drawing that
  // wants every row of a picture passes the oldest on instead of losing it.
  using DroppedRow = std::function<void(std::span<const uint8_t, kRowBytes>)>;
  void PassDroppedRowsTo(DroppedRow dropped) { dropped_ = std::move(dropped); }

  // Keeps a row (kRowBytes bytes); when kMaxRows are kept already, the oldest is dropped.
  // Memory grows with the rows kept, a block of kBlockRows at a time, up to kMaxRows rows; what
  // is kept is never copied to grow.
  void Add(std::span<const uint8_t, kRowBytes> row);
  // Drops every row; the memory stays for the next picture.
  void Clear() {
    first_ = 0;
    size_ = 0;
  }

  size_t Size() const { return size_; }
  // Row i, oldest first; i < Size().
  std::span<const uint8_t, kRowBytes> Row(size_t i) const {
    const size_t slot = (first_ + i) % kMaxRows;
    return std::span<const uint8_t, kRowBytes>(
        blocks_[slot / kBlockRows].get() + slot % kBlockRows * kRowBytes, kRowBytes);
  }

 private:
  static constexpr size_t kBlockRows = 500;  // kMaxRows is a whole number of blocks

  // Slots of kRowBytes, kBlockRows to a block: a ring once it holds kMaxRows.
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t first_ = 0;  // the slot of the oldest row
  size_t size_ = 0;
  DroppedRow dropped_;
};

// The rows a person sees of a page whose view is moved rowsUp rows up (at most Size()) through
// the whole picture, the history above the page: rows rows from the rowsUp-th newest row of the
// history on, the page's first rows after the history's newest where the view reaches them.
// page: at least rows rows of kRowBytes; out is set to rows rows of kRowBytes.
void ComposeView(const RowHistory& history, size_t rowsUp, std::span<const uint8_t> page,
                 size_t rows, std::vector<uint8_t>& out);

}  // namespace platform
