// SPDX-License-Identifier: MIT
// The object base, checked allocation and the shared containers.
#include "screen/objects.h"

#include <algorithm>
#include <cassert>

namespace screen {

// Implements the object life cycle, a growable stack of pointers and a linked list that owns its
// nodes. Init and Destroy chain to the parent type, and Destroy does so as its last step because
// the base may free the object's memory there. The containers rely on InitContainers having run,
// since GrowStack can report kNoMemory only if a failed allocation comes back as null.
platform::RuntimeHeap::FailureAnswer HeapFailureAnswer(uint32_t /*requestedBytes*/) {
  return platform::RuntimeHeap::FailureAnswer::kReturnNull;
}

void InitContainers(platform::RuntimeHeap& heap) {
  heap.SetFailureFunction(HeapFailureAnswer);
}

// ---- BaseObject

bool BaseObject::Init() {
  TheScreen().ConstructStatus = 0;
  return true;
}

void BaseObject::Destroy(bool release) {
  if (!release) return;
  assert(OnHeap() && "only an object from NewObject can be released");
  if (!OnHeap()) return;
  platform::RuntimeHeap& heap = Heap();
  // The size is a member, so it must be read before the destructor ends the object.
  uint32_t bytes = heapBytes_;
  void* block = dynamic_cast<void*>(this);  // the start of the most derived object
  this->~BaseObject();
  heap.Free(block, bytes);
}

bool BaseObject::FailInit(uint16_t code) {
  // Destroy is virtual, so this undoes the parts of the derived types as well. The code is stored
  // afterwards so that nothing done while destroying can replace it.
  Destroy(false);
  TheScreen().ConstructStatus = code;
  return false;
}

// ---- PointerStack

bool PointerStack::Init() {
  assert(entries_ == nullptr && "Init on a stack that was built and not destroyed");
  count_ = 0;
  lastError_ = 0;
  return BaseObject::Init();
}

void PointerStack::Destroy(bool release) {
  ReleaseChecked(Heap(), entries_, ArrayBytes(capacity_));
  capacity_ = 0;
  count_ = 0;
  BaseObject::Destroy(release);
}

void PointerStack::Error(uint16_t code) {
  lastError_ = code;
}

bool PointerStack::GrowStack(uint16_t newCapacity) {
  void** fresh = nullptr;
  if (newCapacity != 0) {
    // The new array is obtained before the old one is touched, which keeps the stack whole on
    // failure.
    if (!AllocateChecked(Heap(), fresh, ArrayBytes(newCapacity))) {
      Error(kNoMemory);
      return false;
    }
    std::fill_n(fresh, newCapacity, nullptr);
  }
  // Shrinking drops entries from the top: ten entries cut to capacity 4 leave entries 1 to 4. For
  // capacity 0 the count becomes 0 and the copy is skipped.
  count_ = std::min(count_, newCapacity);
  if (entries_ != nullptr && count_ != 0) std::copy_n(entries_, count_, fresh);
  ReleaseChecked(Heap(), entries_, ArrayBytes(capacity_));
  entries_ = fresh;
  capacity_ = newCapacity;
  return true;
}

void PointerStack::PushEntry(void* entry) {
  if (count_ >= capacity_) {
    // Capacities run 8, 16 and so on to 8192, and then 16380 instead of 16384.
    uint16_t grown = capacity_ == 0      ? uint16_t{8}
                     : capacity_ >= 8190 ? kLargestCapacity
                                         : static_cast<uint16_t>(capacity_ * 2);
    // A full stack of the largest capacity (or more, through GrowStack) cannot grow further.
    if (grown <= count_) {
      Error(kNoMemory);
      return;
    }
    if (!GrowStack(grown)) return;
  }
  entries_[count_++] = entry;
}

void* PointerStack::PopEntry() {
  if (count_ == 0) return nullptr;
  return entries_[--count_];
}

void* PointerStack::TopEntry() const {
  return count_ == 0 ? nullptr : entries_[count_ - 1];
}

void* PointerStack::EntryAt(uint16_t position) const {
  if (position == 0 || position > capacity_) return nullptr;
  return entries_[position - 1];
}

// ---- ListNode and LinkedList

bool ListNode::Init() {
  nextLink = nullptr;
  prevLink = nullptr;
  return BaseObject::Init();
}

bool LinkedList::Init() {
  assert(first_ == nullptr && "Init on a list that was built and not destroyed");
  return BaseObject::Init();
}

void LinkedList::Destroy(bool release) {
  // Each node's link is read before the node is released, and the walk follows the stored links,
  // not the virtual PreviousNode.
  for (ListNode* node = last_; node != nullptr;) {
    ListNode* previous = node->prevLink;  // the node is gone after its Destroy
    node->Destroy(true);
    node = previous;
  }
  first_ = nullptr;
  last_ = nullptr;
  nodeCount_ = 0;
  BaseObject::Destroy(release);
}

ListNode* LinkedList::NextNode(ListNode* node) const {
  return node == nullptr ? nullptr : node->nextLink;
}

ListNode* LinkedList::PreviousNode(ListNode* node) const {
  return node == nullptr ? nullptr : node->prevLink;
}

void LinkedList::AppendNode(ListNode* node) {
  if (node == nullptr) return;
  // In an empty list last_ is null, so the first node gets no predecessor.
  node->prevLink = last_;
  node->nextLink = nullptr;
  if (first_ == nullptr) {
    first_ = node;
  } else {
    last_->nextLink = node;
  }
  last_ = node;
  ++nodeCount_;
}

}  // namespace screen
