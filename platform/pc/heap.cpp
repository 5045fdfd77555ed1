// SPDX-License-Identifier: MIT
// The budgeted run-time heap: accounting over host allocations.
#include "platform/pc/heap.h"

#include <cassert>
#include <cstdlib>

namespace platform {

// Counts each live block against a budget while the memory itself comes from malloc. The map keeps
// the size given at allocation, which Free uses to take back exactly what Allocate charged. Blocks
// still live at the end are released by the destructor.
RuntimeHeap::RuntimeHeap(uint32_t budgetBytes) : budgetBytes_(budgetBytes) {}

RuntimeHeap::~RuntimeHeap() {
  for (auto& [block, size] : blocks_)
    std::free(block);
}

uint32_t RuntimeHeap::Cost(uint32_t sizeBytes) {
  // The sum is 64 bits wide so that it cannot wrap: 1 costs 8, 9 costs 16, and 0xFFFFFFFF
  // saturates instead of costing 0.
  uint64_t rounded = (uint64_t{sizeBytes} + kGranuleBytes - 1) / kGranuleBytes * kGranuleBytes;
  return rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

uint32_t RuntimeHeap::LargestFreeBlock() const {
  uint32_t free = FreeBytes();
  // 20 free bytes give 16, since a 17-byte block would cost 24.
  return free - free % kGranuleBytes;
}

void* RuntimeHeap::Allocate(uint32_t sizeBytes) {
  if (sizeBytes == 0) sizeBytes = 1;
  for (;;) {
    if (Cost(sizeBytes) <= LargestFreeBlock()) {
      void* block = std::malloc(sizeBytes);
      if (block != nullptr) {
        usedBytes_ += Cost(sizeBytes);
        blocks_.emplace(block, sizeBytes);
        return block;
      }
    }
    // Reached on a short budget or a failed malloc; kRetry goes round and tests both again.
    FailureAnswer answer = failure_ ? failure_(sizeBytes) : FailureAnswer::kRunError;
    if (answer == FailureAnswer::kReturnNull) return nullptr;
    if (answer == FailureAnswer::kRunError) {
      if (runError_) runError_(203);
      std::abort();  // a run-time error function never returns
    }
  }
}

void RuntimeHeap::Free(void* block, uint32_t sizeBytes) {
  if (block == nullptr) return;
  auto it = blocks_.find(block);
  assert(it != blocks_.end() && "freeing a block the heap did not give");
  if (it == blocks_.end()) return;
  // A request for 0 bytes was recorded as 1, so it may be freed with 0.
  assert((it->second == sizeBytes || (sizeBytes == 0 && it->second == 1)) &&
         "freeing a block with another size than it was allocated with");
  (void)sizeBytes;
  usedBytes_ -= Cost(it->second);
  std::free(block);
  blocks_.erase(it);
}

}  // namespace platform
