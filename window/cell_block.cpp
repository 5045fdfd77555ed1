// SPDX-License-Identifier: MIT
// Cell blocks and off-screen buffers on the run-time heap.
#include "window/cell_block.h"

#include <algorithm>

#include "window/errors.h"
#include "window/window_layer.h"

namespace window {

using screen::CellArray;

// ---- CellBlock

uint32_t CellBlock::RectBytes(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // In 32 bits: a 16-bit product would wrap for rectangles above 32767 cells and give a
  // buffer smaller than its rectangle.
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  // An inverted rectangle gives 0 instead of a negative size. (19, 4, 51, 21) is 33 x 18 cells, so
  // 1188 bytes.
  return width > 0 && height > 0 ? static_cast<uint32_t>(width * height * 2) : 0;
}

bool CellBlock::InitRect(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (!BaseObject::Init()) return false;
  layer_ = &layer;
  // Only the order and the lower limit are checked here, not the size of the screen. The fields
  // below are stored after the check, so a refused rectangle leaves the old one in place.
  if (x1 < 1 || y1 < 1 || x2 < x1 || y2 < y1) return FailInit(kErrBadRectangle);
  rectX1 = x1;
  rectY1 = y1;
  rectX2 = x2;
  rectY2 = y2;
  hasCells = false;
  status = 0;
  return true;
}

bool CellBlock::Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (!InitRect(layer, x1, y1, x2, y2)) return false;
  if (!AllocateBuffer(RectBytes())) return FailInit(screen::kNoMemory);
  return true;
}

bool CellBlock::Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
                     uint8_t* cells) {
  if (!InitRect(layer, x1, y1, x2, y2)) return false;
  ownsBuffer = false;
  buffer = cells;
  // The caller's array must hold at least this many bytes, 8 for a 2 x 2 rectangle, because
  // CopyCells bounds its copies by this number and not by the array's real size.
  bufferBytes_ = cells != nullptr ? RectBytes() : 0;
  return true;
}

void CellBlock::Destroy(bool release) {
  ReleaseBuffer();
  rectX1 = rectY1 = rectX2 = rectY2 = 1;
  hasCells = false;
  status = 0;
  BaseObject::Destroy(release);
}

void CellBlock::ReleaseBuffer() {
  // The size handed back is the one remembered at allocation. RectBytes() would be wrong here,
  // since SetRectFresh and SetRectKeeping have already stored the new rectangle when they get to
  // this point. A buffer given by the caller is only forgotten.
  if (ownsBuffer) screen::ReleaseChecked(Heap(), buffer, bufferBytes_);
  buffer = nullptr;
  bufferBytes_ = 0;
  ownsBuffer = false;
}

bool CellBlock::AllocateBuffer(uint32_t bytes) {
  // The old buffer goes back before the new one is asked for, so the heap never has to hold both,
  // but its cells are lost. SetRectKeeping therefore allocates for itself.
  ReleaseBuffer();
  if (!screen::AllocateChecked(Heap(), buffer, bytes)) return false;
  bufferBytes_ = bytes;
  ownsBuffer = true;
  return true;
}

// Both directions use the write cell array in force, so while an OffscreenBuffer is redirecting,
// the cells come from and go to that buffer. hasCells is not touched: this class only clears it,
// and a caller that relies on it must set it.
void CellBlock::CopyCells(bool toBuffer) {
  if (buffer == nullptr || layer_ == nullptr) return;
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  const CellArray block{0, std::span<uint8_t>(buffer, bufferBytes_)};
  const uint16_t width = static_cast<uint16_t>(rectX2 - rectX1 + 1);
  for (int row = rectY1; row <= rectY2; ++row) {
    // Rows are packed without gaps: in a block 11 columns wide the second row starts at byte 22.
    const uint16_t blockOffset = static_cast<uint16_t>((row - rectY1) * width * 2);
    const uint16_t screenOffset = s.CellOffset(static_cast<uint16_t>(row), rectX1);
    if (toBuffer) {
      s.MoveCells(s.state.WriteSegment, screenOffset, block, blockOffset, width);
    } else {
      s.MoveCells(block, blockOffset, s.state.WriteSegment, screenOffset, width);
    }
  }
}

void CellBlock::SaveCells() {
  CopyCells(true);
}

void CellBlock::RestoreCells() {
  CopyCells(false);
}

// Reading clears the code, so a failure is handed over once. A later success does not reset it.
uint16_t CellBlock::TakeStatus() {
  uint16_t code = status;
  status = 0;
  return code;
}

void CellBlock::SetRectFresh(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  // Taken before the fields change, as RectBytes() computes from them.
  const uint32_t oldBytes = RectBytes();
  rectX1 = x1;
  rectY1 = y1;
  rectX2 = x2;
  rectY2 = y2;
  hasCells = false;
  // Only the byte count matters: going from 4 x 3 to 6 x 2 needs 24 bytes both times and keeps the
  // buffer, whose old bytes hasCells now marks as stale. A missing buffer is tried for again even
  // at the same size.
  if (RectBytes() == oldBytes && buffer != nullptr) return;
  if (!AllocateBuffer(RectBytes())) status = screen::kNoMemory;
}

void CellBlock::SetRectKeeping(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fill,
                               uint8_t attribute) {
  const int oldWidth = rectX2 - rectX1 + 1;
  const int oldHeight = rectY2 - rectY1 + 1;
  const int width = x2 - x1 + 1;
  const int height = y2 - y1 + 1;
  rectX1 = x1;
  rectY1 = y1;
  rectX2 = x2;
  rectY2 = y2;
  // Compared by width and height, not by bytes, because another row length would put the cells in
  // the wrong places. A mere move keeps buffer and hasCells.
  if (width == oldWidth && height == oldHeight) return;
  uint8_t* fresh = nullptr;
  const uint32_t bytes = RectBytes();
  // The old buffer is still needed for the copy, so the heap must hold both for a while. If it
  // cannot, the old one is dropped too, because its rows no longer fit the stored rectangle.
  if (!screen::AllocateChecked(Heap(), fresh, bytes)) {
    ReleaseBuffer();
    hasCells = false;
    status = screen::kNoMemory;
    return;
  }
  // Needed only when a side grows. Otherwise the old cells copied below cover the whole new
  // buffer.
  if (width > oldWidth || height > oldHeight) {
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
      fresh[i] = fill;
      fresh[i + 1] = attribute;
    }
  }
  if (buffer != nullptr) {
    const int rows = std::min(oldHeight, height);
    const int cells = std::min(oldWidth, width);
    for (int row = 0; row < rows; ++row) {
      // The two row lengths differ: from 3 x 2 to 4 x 3, the second row is read at byte 6 and
      // written at byte 8.
      const uint32_t from = static_cast<uint32_t>(row * oldWidth * 2);
      const uint32_t to = static_cast<uint32_t>(row * width * 2);
      const uint32_t count = static_cast<uint32_t>(cells * 2);
      if (from + count <= bufferBytes_) std::copy_n(buffer + from, count, fresh + to);
    }
  }
  // Must come before the new size is stored, since it frees the old buffer by bufferBytes_. From
  // here the block owns its buffer, even if the old one was the caller's.
  ReleaseBuffer();
  buffer = fresh;
  bufferBytes_ = bytes;
  ownsBuffer = true;
}

// ---- OffscreenBuffer

bool OffscreenBuffer::Init(WindowLayer& layer, uint16_t columns, uint16_t rows) {
  if (!BaseObject::Init()) return false;
  layer_ = &layer;
  const uint32_t bytes = uint32_t{rows} * columns * 2;
  // The limit keeps the size in the 16 bits of vsBytes and the row offsets of CopyScreen in 16
  // bits too: 2 x 16376 cells are 65504 bytes and pass, 2 x 16377 are 65508 and fail.
  if (bytes == 0 || bytes > 65506) return FailInit(kErrBadRectangle);
  if (!screen::AllocateChecked(Heap(), vsBlock, bytes + 15)) return FailInit(screen::kNoMemory);
  vsOwnsBlock = true;
  vsColumns = columns;
  vsRows = rows;
  vsBytes = static_cast<uint16_t>(bytes);
  vsSegment = kOffscreenSegment;
  const screen::Screen& s = TheScreen();
  for (uint32_t i = 0; i < bytes; i += 2) {
    vsBlock[i] = s.settings.ScrollFillChar;
    vsBlock[i + 1] = s.state.TextAttribute;
  }
  return true;
}

void OffscreenBuffer::Destroy(bool release) {
  // Done before the block is freed, or the screen would go on writing into freed memory. If the
  // writes have since been pointed elsewhere, that newer target is left alone.
  if (redirecting_ && IsRedirecting()) EndRedirect();
  redirecting_ = false;
  if (vsOwnsBlock) screen::ReleaseChecked(Heap(), vsBlock, uint32_t{vsBytes} + 15);
  vsBlock = nullptr;
  vsOwnsBlock = false;
  vsColumns = vsRows = vsBytes = vsSegment = 0;
  BaseObject::Destroy(release);
}

CellArray OffscreenBuffer::Cells() const {
  if (vsBlock == nullptr) return CellArray{};
  return CellArray{vsSegment, std::span<uint8_t>(vsBlock, vsBytes)};
}

// Asks the screen where writes go now, while redirecting_ only tells that saved values are waiting
// to be put back.
bool OffscreenBuffer::IsRedirecting() const {
  return vsBlock != nullptr && TheScreen().state.WriteSegment == Cells();
}

void OffscreenBuffer::Redirect() {
  if (vsBlock == nullptr) return;
  screen::ScreenState& state = TheScreen().state;
  // There is one set of saved values, so each Redirect needs its EndRedirect before the next.
  // Buffers redirected one over another must end in reverse order, as each puts back what it
  // found.
  savedWriteSegment = state.WriteSegment;
  savedWriteColumns = state.WriteColumns;
  savedWriteRows = state.WriteRows;
  state.WriteSegment = Cells();
  state.WriteColumns = vsColumns;
  state.WriteRows = vsRows;
  redirecting_ = true;
}

void OffscreenBuffer::EndRedirect() {
  if (!redirecting_) return;
  screen::ScreenState& state = TheScreen().state;
  state.WriteSegment = savedWriteSegment;
  state.WriteColumns = savedWriteColumns;
  state.WriteRows = savedWriteRows;
  redirecting_ = false;
}

// Works on the write array in force, so CopyScreenIn belongs before Redirect and CopyScreenOut
// after EndRedirect. In between, the buffer would be copied onto itself.
void OffscreenBuffer::CopyScreen(bool in) {
  if (vsBlock == nullptr || layer_ == nullptr) return;
  screen::Screen& s = TheScreen();
  PointerHidden hidden(layer_->TheMouse());
  const CellArray cells = Cells();
  // Screen and buffer may differ in size, so only the part they share is copied. The buffer's row
  // offset still uses its full vsColumns.
  const uint16_t columns = std::min(s.state.ScreenColumns, vsColumns);
  const uint16_t rows = std::min(s.state.ScreenRows, vsRows);
  for (uint16_t row = 1; row <= rows; ++row) {
    const uint16_t screenOffset = s.CellOffset(row, 1);
    const uint16_t bufferOffset = static_cast<uint16_t>((row - 1) * vsColumns * 2);
    if (in) {
      s.MoveCells(s.state.WriteSegment, screenOffset, cells, bufferOffset, columns);
    } else {
      s.MoveCells(cells, bufferOffset, s.state.WriteSegment, screenOffset, columns);
    }
  }
}

void OffscreenBuffer::CopyScreenIn() {
  CopyScreen(true);
}

void OffscreenBuffer::CopyScreenOut() {
  CopyScreen(false);
}

}  // namespace window
