// SPDX-License-Identifier: MIT
// The run-time heap of the emulated program: one budget of bytes that every allocation of the
// program's own objects draws from, with the largest-free-block query and the heap-failure
// answer of the language run-time. Sizes are byte counts; blocks are real host allocations, so
// AddressSanitizer sees every access outside them.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace platform {

class RuntimeHeap {
 public:
  // What the heap-failure function answers: end the program with run-time error 203, give the
  // caller null, or try the allocation again.
  enum class FailureAnswer : uint8_t { kRunError = 0, kReturnNull = 1, kRetry = 2 };
  using FailureFunction = std::function<FailureAnswer(uint32_t requestedBytes)>;
  // Called when the failure answer is kRunError; it does not return.
  using RunErrorFunction = std::function<void(uint8_t code)>;

  // Every block costs its size rounded up to this granule, as on the run-time it stands for.
  static constexpr uint32_t kGranuleBytes = 8;

  explicit RuntimeHeap(uint32_t budgetBytes);
  ~RuntimeHeap();
  RuntimeHeap(const RuntimeHeap&) = delete;
  RuntimeHeap& operator=(const RuntimeHeap&) = delete;

  // Allocates sizeBytes (at least 1). When the budget cannot hold it, asks the failure
  // function; without one installed the answer is kRunError, as at program start.
  void* Allocate(uint32_t sizeBytes);
  // Releases a block; sizeBytes must be the size it was allocated with. Null is ignored.
  void Free(void* block, uint32_t sizeBytes);

  // The largest block that Allocate can give now, in bytes.
  uint32_t LargestFreeBlock() const;
  // Free bytes in all.
  uint32_t FreeBytes() const { return budgetBytes_ - usedBytes_; }
  uint32_t UsedBytes() const { return usedBytes_; }
  // Number of blocks allocated and not freed.
  size_t LiveBlocks() const { return blocks_.size(); }

  void SetFailureFunction(FailureFunction f) { failure_ = std::move(f); }
  void SetRunErrorFunction(RunErrorFunction f) { runError_ = std::move(f); }
  // Changes the budget; used by tests before the program runs.
  void SetBudget(uint32_t budgetBytes) { budgetBytes_ = budgetBytes; }

 private:
  static uint32_t Cost(uint32_t sizeBytes);

  uint32_t budgetBytes_;
  uint32_t usedBytes_ = 0;
  std::unordered_map<void*, uint32_t> blocks_;
  FailureFunction failure_;
  RunErrorFunction runError_;
};

}  // namespace platform
