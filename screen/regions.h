// SPDX-License-Identifier: MIT
// Saved screen regions: the cells of a rectangle of the write cell array copied into a heap
// block (row after row from the top, each cell character then attribute, no header) and put
// back. Rectangles are 1-based screen coordinates, inclusive; the caller keeps them.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace screen {

// A saved region: the caller's pointer to the block, null when none is held.
using SavedRegion = uint8_t*;

// The size in bytes of the block for a rectangle, computed in 16 bits.
uint16_t SavedRegionBytes(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);

// Copies the rectangle into buffer. With allocate, a block is taken from the run-time heap
// first; when the heap's largest free block is too small, answers false and changes nothing
// (buffer keeps its value). Without allocate, buffer must hold at least the rectangle's size.
bool SaveRegion(Screen& screen, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                bool allocate, SavedRegion& buffer);

// Copies the rectangle back from buffer; with release, frees the block (its size recomputed
// from the rectangle, which must be the one it was saved with) and sets buffer to null.
void RestoreRegion(Screen& screen, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                   bool release, SavedRegion& buffer);

}  // namespace screen
