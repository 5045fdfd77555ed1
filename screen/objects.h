// SPDX-License-Identifier: MIT
// The object base of the system, checked allocation on the run-time heap, and the shared
// containers: a growable stack of pointers and a doubly linked list of objects. Stack
// positions are 1-based (entry 1 is the bottom); sizes are bytes of the run-time heap.
//
// The object pattern, followed by every object type of the system (windows, frames, headers,
// the choice list, the file chooser):
//
// - Single inheritance from BaseObject. Each type declares its virtual operations in the
//   slot order of its design; slot 0 is Destroy(release), the destructor operation.
// - Two-step construction. The C++ constructor takes the Screen, cannot fail, and leaves the
//   object safe to destroy: every pointer null, every count 0, every embedded object
//   constructed the same way. The construction proper is a member named Init (not virtual;
//   each type has its own arguments) returning true on success. Init first runs its parent's
//   Init (in the end BaseObject::Init, which sets ConstructStatus to 0), then builds its own
//   part. When its own part fails it calls FailInit(code): the whole object is destroyed
//   with Destroy(false) and the code left in ConstructStatus. An Init whose parent's Init
//   failed returns false at once, leaving the parent's code.
// - Destroy(release) undoes what Init built, in the order the type's design gives, then calls
//   its parent's Destroy(release) as its last act and touches nothing afterwards: with
//   release set, BaseObject::Destroy ends the C++ lifetime and returns the memory to the heap.
//   Destroy leaves the object in the state its C++ constructor gave it, so destroying twice
//   is harmless and a destroyed object can be built again with Init. The C++ destructors
//   release nothing: Destroy is the one way to give resources back.
// - Where objects live: embedded in another object (a window's frames), in storage the
//   program holds (the file chooser), or on the run-time heap. Embedded and held objects are
//   constructed by C++, built with Init and ended with Destroy(false). Heap objects come from
//   NewObject and end with Destroy(true) (DisposeObject), never with delete.
// - Every object reaches the Screen it was constructed with (and through it the machine, the
//   heap and ConstructStatus) with TheScreen(); there are no globals.
// - Operations on built objects never throw: a container calls its error operation, a window
//   records an error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/pc/heap.h"
#include "screen/screen.h"

namespace screen {

// The "not enough memory" code of constructions and containers.
constexpr uint16_t kNoMemory = 8;

// ---- checked allocation

// Allocates bytes from the heap into block; block is null when the heap cannot give them
// (with the heap-failure answer installed). True exactly when block is not null.
template <class T>
bool AllocateChecked(platform::RuntimeHeap& heap, T*& block, uint32_t bytes) {
  block = static_cast<T*>(heap.Allocate(bytes));
  return block != nullptr;
}

// Releases a block allocated with bytes and sets block to null; nothing when it is null.
template <class T>
void ReleaseChecked(platform::RuntimeHeap& heap, T*& block, uint32_t bytes) {
  if (block == nullptr) return;
  heap.Free(const_cast<std::remove_const_t<T>*>(block), bytes);
  block = nullptr;
}

// The heap-failure function of the program: every request the heap cannot meet gives the
// caller null, whatever its size.
platform::RuntimeHeap::FailureAnswer HeapFailureAnswer(uint32_t requestedBytes);

// Start-up of the containers: installs HeapFailureAnswer, so that no failed allocation ends
// the program with run-time error 203. Runs after the screen layer's start-up.
void InitContainers(platform::RuntimeHeap& heap);

// ---- the object base

class BaseObject {
 public:
  explicit BaseObject(Screen& screen) : screen_(&screen) {}
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;
  virtual ~BaseObject() = default;

  // The construction of the base part: ConstructStatus := 0. Never fails.
  bool Init();

  // Slot 0. Ends the object: with release set, also ends its C++ lifetime and returns its
  // memory to the heap; only objects from NewObject may be released.
  virtual void Destroy(bool release);

  Screen& TheScreen() const { return *screen_; }
  platform::RuntimeHeap& Heap() const { return screen_->Heap(); }
  // True for an object that NewObject placed on the heap.
  bool OnHeap() const { return heapBytes_ != 0; }

 protected:
  // Ends a failed Init: destroys the object (Destroy(false)), leaves code in
  // ConstructStatus, and gives false for Init to return.
  bool FailInit(uint16_t code);

 private:
  template <class T, class... A>
  friend T* NewObject(Screen& screen, A&&... initArguments);

  Screen* screen_;
  uint32_t heapBytes_ = 0;  // the size of the heap block holding the object; 0 when none
};

// Builds a T on the run-time heap: allocates sizeof(T), constructs it with the screen, and
// calls its Init with initArguments. Null when the heap cannot hold the object
// (ConstructStatus left as it was) or when Init fails (the object destroyed and its memory
// released; ConstructStatus holds the code).
template <class T, class... A>
T* NewObject(Screen& screen, A&&... initArguments) {
  static_assert(std::is_base_of_v<BaseObject, T>, "only objects are built with NewObject");
  static_assert(alignof(T) <= alignof(std::max_align_t));
  static_assert(sizeof(T) <= UINT32_MAX);
  void* block = nullptr;
  if (!AllocateChecked(screen.Heap(), block, sizeof(T))) return nullptr;
  T* object = new (block) T(screen);
  static_cast<BaseObject*>(object)->heapBytes_ = sizeof(T);
  if (!object->Init(std::forward<A>(initArguments)...)) {
    object->Destroy(true);
    return nullptr;
  }
  return object;
}

// Destroys and releases a heap object and sets the pointer to null; nothing when it is null.
template <class T>
void DisposeObject(T*& object) {
  if (object == nullptr) return;
  object->Destroy(true);
  object = nullptr;
}

// ---- PointerStack: a stack of pointers in a heap array that grows on demand

class PointerStack : public BaseObject {
 public:
  // The greatest capacity that pushing grows the array to.
  static constexpr uint16_t kLargestCapacity = 16380;

  explicit PointerStack(Screen& screen) : BaseObject(screen) {}
  // An empty stack with capacity 0 and no array. Never fails.
  bool Init();

  // Slot 0: releases the array; capacity and count become 0.
  void Destroy(bool release) override;
  // Slot 1: the error operation; records the code as the last error.
  virtual void Error(uint16_t code);

  // Pushes entry, first growing the array when it is full (8 slots, then twice as many, at
  // most kLargestCapacity). When the array cannot grow, nothing changes but the last error
  // (kNoMemory).
  void PushEntry(void* entry);
  // The entry at count and count - 1; null on an empty stack. The slot keeps its pointer.
  void* PopEntry();
  // The entry at count, not removed; null on an empty stack.
  void* TopEntry() const;
  // The pointer in slot position (1-based) up to the capacity, popped entries included; null
  // for 0 or above the capacity.
  void* EntryAt(uint16_t position) const;
  uint16_t StackDepth() const { return count_; }
  uint16_t Capacity() const { return capacity_; }
  uint16_t LastError() const { return lastError_; }

  // Replaces the array by one of newCapacity slots (none for 0), keeping the first count
  // entries; count is cut to newCapacity; the other slots are null. Without memory: the
  // error operation with kNoMemory, false, and the stack unchanged.
  bool GrowStack(uint16_t newCapacity);

 private:
  static uint32_t ArrayBytes(uint16_t slots) { return uint32_t{slots} * sizeof(void*); }

  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
  uint16_t lastError_ = 0;
  void** entries_ = nullptr;  // capacity_ slots, entry 1 first
};

// ---- LinkedList of ListNode: a doubly linked list that owns its nodes

// A list element. Types derived from it add their fields and their Destroy.
class ListNode : public BaseObject {
 public:
  explicit ListNode(Screen& screen) : BaseObject(screen) {}
  // Unlinked: both links null. Never fails.
  bool Init();

  ListNode* nextLink = nullptr;
  ListNode* prevLink = nullptr;
};

class LinkedList : public BaseObject {
 public:
  explicit LinkedList(Screen& screen) : BaseObject(screen) {}
  // An empty list. Never fails.
  bool Init();

  // Slot 0: destroys and releases every node, from the last to the first.
  void Destroy(bool release) override;
  // Slot 1: the node after node (null after the last, or for null). The qualified call
  // LinkedList::NextNode is its plain, non-virtual form.
  virtual ListNode* NextNode(ListNode* node) const;
  // Slot 2: the node before node (null before the first, or for null).
  virtual ListNode* PreviousNode(ListNode* node) const;

  // Appends node at the end; null is ignored. The list owns the node from now on, so it must
  // come from NewObject and be in no other list.
  void AppendNode(ListNode* node);
  ListNode* FirstNode() const { return first_; }
  ListNode* LastNode() const { return last_; }
  uint16_t NodeCount() const { return nodeCount_; }

 private:
  ListNode* first_ = nullptr;
  ListNode* last_ = nullptr;
  uint16_t nodeCount_ = 0;
};

}  // namespace screen
