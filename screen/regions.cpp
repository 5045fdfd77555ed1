// SPDX-License-Identifier: MIT
// Saved screen regions, copied row by row between the write cell array and a heap block.
#include "screen/regions.h"

namespace screen {

// Copies a rectangle of screen cells to a block and back, both ways through CopyRows, which moves
// one row per step. SavedRegionBytes gives the size for the allocation, the bounds of the copy and
// the release, so these agree only while the caller passes the same rectangle; 80 columns by 25
// rows make 4000 bytes.
uint16_t SavedRegionBytes(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  uint16_t width = static_cast<uint16_t>(right - left + 1);
  return static_cast<uint16_t>((bottom - top + 1) * width * 2);
}

namespace {

void CopyRows(Screen& screen, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
              uint8_t* buffer, bool toBuffer) {
  const uint16_t width = static_cast<uint16_t>(right - left + 1);
  // Segment 0 tells the snow rule that the block is not colour text memory, which is 0xB800.
  CellArray block{0, std::span<uint8_t>(buffer, SavedRegionBytes(left, top, right, bottom))};
  for (int row = top; row <= bottom; ++row) {
    uint16_t blockOffset = static_cast<uint16_t>((row - top) * width * 2);
    uint16_t screenOffset = screen.CellOffset(static_cast<uint16_t>(row), left);
    if (toBuffer) {
      screen.MoveCells(screen.state.WriteSegment, screenOffset, block, blockOffset, width);
    } else {
      screen.MoveCells(block, blockOffset, screen.state.WriteSegment, screenOffset, width);
    }
  }
}

}  // namespace

bool SaveRegion(Screen& screen, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                bool allocate, SavedRegion& buffer) {
  if (allocate) {
    uint16_t size = SavedRegionBytes(left, top, right, bottom);
    // Asked before Allocate, which on a heap without a failure answer would end the program
    // instead of returning null.
    if (size > screen.Heap().LargestFreeBlock()) return false;
    void* block = screen.Heap().Allocate(size);
    if (block == nullptr) return false;
    buffer = static_cast<uint8_t*>(block);
  }
  CopyRows(screen, left, top, right, bottom, buffer, true);
  return true;
}

void RestoreRegion(Screen& screen, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                   bool release, SavedRegion& buffer) {
  if (buffer == nullptr) return;
  CopyRows(screen, left, top, right, bottom, buffer, false);
  if (release) {
    screen.Heap().Free(buffer, SavedRegionBytes(left, top, right, bottom));
    // With the pointer null, a second restore returns at once.
    buffer = nullptr;
  }
}

}  // namespace screen
