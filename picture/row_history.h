// SPDX-License-Identifier: MIT
// The rows a picture has scrolled off the top of the screen, kept outside the PC's memory so
// that a person can look back at them: rows of Columns() cells of two bytes (character, then
// attribute), oldest first, the newest kMaxRows at most. Row i is the i-th oldest kept, 0-based.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace picture {

class RowHistory {
 public:
  static constexpr size_t kMaxRows = 10000;
  static constexpr size_t kBlockRows = 500;  // kMaxRows is a whole number of blocks

  // Where the memory of a block of kBlockRows rows comes from: null when there is none.
  using BlockAllocator = std::unique_ptr<uint8_t[]> (*)(size_t bytes);
  // The heap's, answering null instead of failing the program.
  static std::unique_ptr<uint8_t[]> HeapBlock(size_t bytes);

  // Rows of columns cells.
  explicit RowHistory(size_t columns, BlockAllocator allocate = HeapBlock)
      : columns_(columns), allocate_(allocate) {}

  size_t Columns() const { return columns_; }
  size_t RowBytes() const { return columns_ * 2; }

  // Where a row dropped goes first (none at first): a one-shot drawing that wants every row of
  // a picture passes it on instead of losing it. Rows are dropped oldest first, also when
  // memory runs out (and a row that finds no memory at all is passed on as it comes).
  using DroppedRow = std::function<void(std::span<const uint8_t>)>;
  void PassDroppedRowsTo(DroppedRow dropped) { dropped_ = std::move(dropped); }

  // Keeps a row (RowBytes() bytes); when kMaxRows are kept already, the oldest is dropped.
  // Memory grows with the rows kept, a block of kBlockRows at a time, up to kMaxRows rows; what
  // is kept is never copied to grow. When a block cannot be had, the rows kept so far make the
  // ring: the newest of them are kept, the oldest dropped, and the picture goes on.
  void Add(std::span<const uint8_t> row);
  // Drops every row; the memory stays for the next picture, which may grow it again.
  void Clear() {
    first_ = 0;
    size_ = 0;
    ringRows_ = kMaxRows;
  }

  size_t Size() const { return size_; }
  // Row i, oldest first; i < Size().
  std::span<const uint8_t> Row(size_t i) const {
    const size_t slot = (first_ + i) % ringRows_;
    return {blocks_[slot / kBlockRows].get() + slot % kBlockRows * RowBytes(), RowBytes()};
  }

 private:
  size_t columns_;
  BlockAllocator allocate_;
  // Slots of RowBytes(), kBlockRows to a block: a ring once it holds ringRows_.
  std::array<std::unique_ptr<uint8_t[]>, kMaxRows / kBlockRows> blocks_;
  size_t blockCount_ = 0;
  size_t ringRows_ = kMaxRows;  // fewer when memory ran out before kMaxRows
  size_t first_ = 0;            // the slot of the oldest row
  size_t size_ = 0;
  DroppedRow dropped_;
};

// What the display shows besides the page: a tall picture's rows that scrolled off the top
// of the screen, and how far the view is moved up into them.
struct View {
  const RowHistory* history = nullptr;  // null: the page alone
  // 0: the page as it is; n: the newest n rows of the history above the page's first rows,
  // the page's last n rows out of view. At most history->Size(), and past it by the rows of
  // the page a shorter view leaves out of sight: the view moves on up through the page's
  // first rows, which stay.
  int rowsUp = 0;
};

// The rows a person sees of a page whose view is moved rowsUp rows up (at most Size()) through
// the whole picture, the history above the page: rows rows from the rowsUp-th newest row of the
// history on, the page's first rows after the history's newest where the view reaches them.
// page: at least rows rows of the history's RowBytes(); out is set to rows rows of them.
void ComposeView(const RowHistory& history, size_t rowsUp, std::span<const uint8_t> page,
                 size_t rows, std::vector<uint8_t>& out);

}  // namespace picture
