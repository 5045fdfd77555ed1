// SPDX-License-Identifier: MIT
// The object base and the shared containers on a headless machine with a small heap: the
// heap-failure answer, construction and its failure paths, stack growth and slots, list order
// and destruction order.
#include "screen/objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/headless_front_end.h"

namespace screen {
namespace {

// Checks the object base, PointerStack and LinkedList largely by what they leave on the heap:
// tests shrink the budget, let a construction or growth fail, then compare live blocks and used
// bytes. Objects reach the heap and ConstructStatus through the fixture's one Screen. A failed
// construction shows both in its null or false result and in ConstructStatus, so several tests
// plant an odd value there first to see whether it gets written. Upper and NamedNode are local
// subjects that make clean-up and destruction order visible.
class ObjectsTest : public ::testing::Test {
 protected:
  // InitContainers has to run before a test exhausts the heap: it makes a refused allocation come
  // back as null, where the bare heap ends the run with run-time error 203.
  ObjectsTest() : machine_(front_, {.heapBudgetBytes = 256 * 1024}), screen_(machine_) {
    InitContainers(Heap());
  }

  platform::RuntimeHeap& Heap() { return machine_.Heap(); }
  // Lets only the given number of bytes more be allocated.
  void AllowMoreBytes(uint32_t bytes) { Heap().SetBudget(Heap().UsedBytes() + bytes); }

  platform::HeadlessFrontEnd front_;
  platform::Machine machine_;
  Screen screen_;
};

// Does without the fixture because the first half needs a heap on which InitContainers has not yet
// run. The same 100 bytes against a budget of 64 end the run with 203 before that call and with 0
// after it.
TEST(HeapFailureAnswer, TurnsRunTimeError203IntoNull) {
  platform::HeadlessFrontEnd front;
  platform::Machine machine(front, {.heapBudgetBytes = 64});
  int exitCode = machine.Run([&] { machine.Heap().Allocate(100); });
  EXPECT_EQ(exitCode, 203);
  EXPECT_EQ(machine.RuntimeErrorText().substr(0, 17), "Runtime error 203");

  InitContainers(machine.Heap());
  void* block = &machine;
  exitCode = machine.Run([&] { EXPECT_FALSE(AllocateChecked(machine.Heap(), block, 100)); });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(machine.Heap().LiveBlocks(), 0u);
}

TEST_F(ObjectsTest, CheckedAllocationAndRelease) {
  uint8_t* block = nullptr;
  ASSERT_TRUE(AllocateChecked(Heap(), block, 40));
  ASSERT_NE(block, nullptr);
  block[39] = 1;
  EXPECT_EQ(Heap().LiveBlocks(), 1u);
  ReleaseChecked(Heap(), block, 40);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
  ReleaseChecked(Heap(), block, 40);  // a null variable: nothing happens
  EXPECT_EQ(Heap().UsedBytes(), 0u);
}

TEST_F(ObjectsTest, ObjectsOnTheHeapAreBuiltAndReleased) {
  screen_.ConstructStatus = 77;
  PointerStack* stack = NewObject<PointerStack>(screen_);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(screen_.ConstructStatus, 0);
  EXPECT_TRUE(stack->OnHeap());
  EXPECT_EQ(&stack->TheScreen(), &screen_);
  // The first push allocates the slot array, hence two live blocks. Entries are plain pointers
  // that the stack does not own, so it can even hold itself.
  stack->PushEntry(stack);
  EXPECT_EQ(Heap().LiveBlocks(), 2u);
  DisposeObject(stack);
  EXPECT_EQ(stack, nullptr);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
  EXPECT_EQ(Heap().UsedBytes(), 0u);
}

TEST_F(ObjectsTest, NoMemoryForTheObjectItselfLeavesConstructStatus) {
  // One byte short of the object, so Init is not reached and the planted 1234 survives.
  AllowMoreBytes(sizeof(PointerStack) - 1);
  screen_.ConstructStatus = 1234;
  EXPECT_EQ(NewObject<PointerStack>(screen_), nullptr);
  EXPECT_EQ(screen_.ConstructStatus, 1234);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
}

// An object of two levels whose construction can fail at every step: the lower level takes
// a buffer; the upper one builds an embedded list with one node, a stack with one entry and
// a buffer of its own, then may refuse its arguments.
class Lower : public BaseObject {
 public:
  explicit Lower(Screen& screen) : BaseObject(screen) {}
  // A refused allocation returns through FailInit, which has to undo earlier steps as well as
  // record the code: the callers here do not destroy the object after a false result, yet the heap
  // must end up empty.
  bool Init(uint32_t bytes) {
    if (!BaseObject::Init()) return false;
    bytes_ = bytes;
    if (!AllocateChecked(Heap(), buffer_, bytes_)) return FailInit(kNoMemory);
    return true;
  }
  void Destroy(bool release) override {
    ReleaseChecked(Heap(), buffer_, bytes_);
    // Comes last: with release set, the base call gives back the object's own storage, so no field
    // may be touched after it.
    BaseObject::Destroy(release);
  }

 private:
  uint8_t* buffer_ = nullptr;
  uint32_t bytes_ = 0;
};

class Upper : public Lower {
 public:
  explicit Upper(Screen& screen) : Lower(screen), list_(screen), stack_(screen) {}
  // A failure in Lower::Init can bring about Destroy before list_ and stack_ have been through
  // their own Init, so Destroy must cope with both as merely constructed.
  bool Init(uint32_t lowerBytes, uint32_t upperBytes, bool refuse) {
    if (!Lower::Init(lowerBytes)) return false;
    list_.Init();
    stack_.Init();
    ListNode* node = NewObject<ListNode>(TheScreen());
    if (node == nullptr) return FailInit(kNoMemory);
    // The list destroys its nodes, so it gets the node before the stack does; if the push then
    // fails, the node already has an owner and is freed with the list.
    list_.AppendNode(node);
    stack_.PushEntry(node);
    if (stack_.LastError() != 0) return FailInit(stack_.LastError());
    if (!AllocateChecked(Heap(), own_, upperBytes)) return FailInit(kNoMemory);
    upperBytes_ = upperBytes;
    if (refuse) return FailInit(8100);
    return true;
  }
  // The embedded stack and list are passed false because they have no heap block of their own. The
  // stack gives back just its array while the list destroys the node both point at, so the node is
  // freed once.
  void Destroy(bool release) override {
    ReleaseChecked(Heap(), own_, upperBytes_);
    stack_.Destroy(false);
    list_.Destroy(false);
    Lower::Destroy(release);
  }

 private:
  LinkedList list_;
  PointerStack stack_;
  uint8_t* own_ = nullptr;
  uint32_t upperBytes_ = 0;
};

TEST_F(ObjectsTest, EveryShortHeapFailsTheConstructionWithNothingLeft) {
  // Sweep the budget from nothing to enough: each run either builds the object or fails
  // with status 8, and a failure gives every byte back.
  bool built = false;
  // Each failed round must leave the heap empty, so the budget alone decides how far the next one
  // gets, and every allocation in turn becomes the first to be refused.
  for (uint32_t budget = 0; !built; budget += platform::RuntimeHeap::kGranuleBytes) {
    ASSERT_LT(budget, 4096u) << "the object never fit";
    Heap().SetBudget(budget);
    screen_.ConstructStatus = 4321;
    Upper* object = NewObject<Upper>(screen_, 100u, 60u, false);
    if (object == nullptr) {
      EXPECT_TRUE(screen_.ConstructStatus == 4321 || screen_.ConstructStatus == kNoMemory)
          << budget;
      // The object's size rounded up to a multiple of 8. Below this cost the object gets no block
      // and 4321 stays; from it upwards Init runs, and its failure stores kNoMemory.
      constexpr uint32_t kObjectCost = (sizeof(Upper) + 7) / 8 * 8;
      EXPECT_EQ(screen_.ConstructStatus == 4321, budget < kObjectCost) << budget;
      EXPECT_EQ(Heap().LiveBlocks(), 0u) << budget;
      EXPECT_EQ(Heap().UsedBytes(), 0u) << budget;
      continue;
    }
    built = true;
    EXPECT_EQ(screen_.ConstructStatus, 0);
    EXPECT_EQ(Heap().LiveBlocks(), 5u);  // object, two buffers, node, stack array
    object->Destroy(true);
    EXPECT_EQ(Heap().LiveBlocks(), 0u);
    EXPECT_EQ(Heap().UsedBytes(), 0u);
  }
}

TEST_F(ObjectsTest, ARefusedConstructionKeepsItsOwnCode) {
  // The refusal comes after every allocation has succeeded, so all five blocks must be given back
  // while 8100 still reaches ConstructStatus.
  EXPECT_EQ(NewObject<Upper>(screen_, 10u, 10u, true), nullptr);
  EXPECT_EQ(screen_.ConstructStatus, 8100);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
}

TEST_F(ObjectsTest, ObjectsInHeldStorageFailAndAreBuiltAgain) {
  Upper held(screen_);
  // A request for 100 bytes uses 104, which leaves nothing for the list node, the next allocation
  // in Upper::Init.
  AllowMoreBytes(104);  // the lower buffer and no more
  EXPECT_FALSE(held.Init(100, 60, false));
  EXPECT_EQ(screen_.ConstructStatus, kNoMemory);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
  held.Destroy(false);  // destroying again is harmless
  EXPECT_EQ(Heap().LiveBlocks(), 0u);

  Heap().SetBudget(64 * 1024);
  EXPECT_TRUE(held.Init(100, 60, false));
  EXPECT_EQ(screen_.ConstructStatus, 0);
  EXPECT_FALSE(held.OnHeap());
  held.Destroy(false);
  EXPECT_EQ(Heap().UsedBytes(), 0u);
}

// Gives each test an empty, initialised stack. The destructor returns the slot array while the
// machine in the base fixture still exists.
class StackTest : public ObjectsTest {
 protected:
  StackTest() : stack_(screen_) { stack_.Init(); }
  ~StackTest() override { stack_.Destroy(false); }

  // Distinct pointers to push.
  void* Item(int i) { return &items_[i]; }

  PointerStack stack_;
  char items_[20000] = {};
};

// Popping lowers the depth without clearing the slot. After nine pushes and two pops the depth is
// 7, yet EntryAt still finds items 8 and 9, because the capacity bounds it, not the depth.
TEST_F(StackTest, GrowsOnDemandAndKeepsPoppedSlots) {
  EXPECT_EQ(stack_.Capacity(), 0);
  stack_.PushEntry(Item(1));
  EXPECT_EQ(stack_.Capacity(), 8);
  for (int i = 2; i <= 9; ++i)
    stack_.PushEntry(Item(i));
  EXPECT_EQ(stack_.Capacity(), 16);
  EXPECT_EQ(stack_.PopEntry(), Item(9));
  EXPECT_EQ(stack_.PopEntry(), Item(8));
  EXPECT_EQ(stack_.StackDepth(), 7);
  EXPECT_EQ(stack_.TopEntry(), Item(7));
  EXPECT_EQ(stack_.EntryAt(1), Item(1));
  EXPECT_EQ(stack_.EntryAt(8), Item(8));
  EXPECT_EQ(stack_.EntryAt(9), Item(9));
  // Slots 10 to 16 exist but were never filled, so a new array must start out as nulls; 17 is past
  // the capacity, and positions count from 1.
  EXPECT_EQ(stack_.EntryAt(10), nullptr);
  EXPECT_EQ(stack_.EntryAt(16), nullptr);
  EXPECT_EQ(stack_.EntryAt(17), nullptr);
  EXPECT_EQ(stack_.EntryAt(0), nullptr);
  stack_.PushEntry(Item(10));  // overwrites slot 8
  EXPECT_EQ(stack_.EntryAt(8), Item(10));
  EXPECT_EQ(stack_.LastError(), 0);
}

TEST_F(StackTest, EmptyStackAnswersNull) {
  EXPECT_EQ(stack_.PopEntry(), nullptr);
  EXPECT_EQ(stack_.TopEntry(), nullptr);
  EXPECT_EQ(stack_.EntryAt(1), nullptr);
  EXPECT_EQ(stack_.StackDepth(), 0);
  stack_.PushEntry(Item(1));
  EXPECT_EQ(stack_.PopEntry(), Item(1));
  EXPECT_EQ(stack_.PopEntry(), nullptr);
  EXPECT_EQ(stack_.TopEntry(), nullptr);
  EXPECT_EQ(stack_.StackDepth(), 0);
}

// Doubling 8192 would give 16384, so the last step is cut to 16380. Old and new arrays are held
// together while growing: with 8-byte pointers that takes (8192 + 16380) * 8 = 196576 bytes,
// within the fixture's 262144.
TEST_F(StackTest, CapacityDoublesUpTo16380AndNoFurther) {
  std::vector<uint16_t> capacities;
  for (int i = 0; i < PointerStack::kLargestCapacity; ++i) {
    uint16_t before = stack_.Capacity();
    stack_.PushEntry(Item(i));
    if (stack_.Capacity() != before) capacities.push_back(stack_.Capacity());
  }
  const std::vector<uint16_t> expected = {8,   16,   32,   64,   128,  256,
                                          512, 1024, 2048, 4096, 8192, 16380};
  EXPECT_EQ(capacities, expected);
  EXPECT_EQ(Heap().LiveBlocks(), 1u);  // every old array was released

  stack_.PushEntry(Item(16380));  // no room above the largest capacity
  EXPECT_EQ(stack_.StackDepth(), 16380);
  EXPECT_EQ(stack_.Capacity(), 16380);
  EXPECT_EQ(stack_.LastError(), kNoMemory);
  for (uint16_t p = 1; p <= 16380; ++p)
    ASSERT_EQ(stack_.EntryAt(p), Item(p - 1)) << p;
}

TEST_F(StackTest, NoMemoryToGrowLeavesTheStackAsItWas) {
  AllowMoreBytes(0);
  stack_.PushEntry(Item(1));
  EXPECT_EQ(stack_.StackDepth(), 0);
  EXPECT_EQ(stack_.Capacity(), 0);
  EXPECT_EQ(stack_.LastError(), kNoMemory);

  Heap().SetBudget(64 * 1024);
  for (int i = 1; i <= 8; ++i)
    stack_.PushEntry(Item(i));
  // The ninth push needs 16 new slots while the old 8 still count as used. With 8-byte pointers
  // this allows 127 of the 128 bytes, and the full stack must survive the refusal.
  AllowMoreBytes(16 * sizeof(void*) - 1);
  stack_.PushEntry(Item(9));
  EXPECT_EQ(stack_.StackDepth(), 8);
  EXPECT_EQ(stack_.Capacity(), 8);
  EXPECT_EQ(stack_.LastError(), kNoMemory);
  EXPECT_EQ(stack_.TopEntry(), Item(8));
  EXPECT_EQ(Heap().LiveBlocks(), 1u);

  AllowMoreBytes(16 * sizeof(void*));
  stack_.PushEntry(Item(9));
  EXPECT_EQ(stack_.StackDepth(), 9);
  EXPECT_EQ(stack_.Capacity(), 16);
}

// After seven pushes and one pop the depth is 6. GrowStack(4) cuts depth and capacity to 4 and
// drops the later slots, so growing to 10 brings back item 4 but not item 5.
TEST_F(StackTest, GrowStackCanShrinkAndEmpty) {
  for (int i = 1; i <= 7; ++i)
    stack_.PushEntry(Item(i));
  stack_.PopEntry();
  ASSERT_TRUE(stack_.GrowStack(4));
  EXPECT_EQ(stack_.StackDepth(), 4);
  EXPECT_EQ(stack_.Capacity(), 4);
  EXPECT_EQ(stack_.EntryAt(4), Item(4));
  ASSERT_TRUE(stack_.GrowStack(10));
  EXPECT_EQ(stack_.EntryAt(4), Item(4));
  EXPECT_EQ(stack_.EntryAt(5), nullptr);  // only the first count entries move
  ASSERT_TRUE(stack_.GrowStack(0));
  EXPECT_EQ(stack_.StackDepth(), 0);
  EXPECT_EQ(stack_.Capacity(), 0);
  EXPECT_EQ(stack_.EntryAt(1), nullptr);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
}

TEST_F(StackTest, DestroyReleasesTheArrayAndInitStartsAfresh) {
  for (int i = 1; i <= 20; ++i)
    stack_.PushEntry(Item(i));
  stack_.Error(5);
  stack_.Destroy(false);
  EXPECT_EQ(stack_.StackDepth(), 0);
  EXPECT_EQ(stack_.Capacity(), 0);
  EXPECT_EQ(Heap().UsedBytes(), 0u);
  stack_.Init();
  EXPECT_EQ(stack_.LastError(), 0);
  stack_.PushEntry(Item(1));
  EXPECT_EQ(stack_.Capacity(), 8);
}

// A node that writes its name into a log when it is destroyed.
class NamedNode : public ListNode {
 public:
  explicit NamedNode(Screen& screen) : ListNode(screen) {}
  bool Init(char name, std::string* log) {
    name_ = name;
    log_ = log;
    return ListNode::Init();
  }
  void Destroy(bool release) override {
    // Logs before the base call, which frees the node when release is set. Clearing log_ keeps a
    // second Destroy from writing the name again.
    if (log_ != nullptr) log_->push_back(name_);
    log_ = nullptr;
    ListNode::Destroy(release);
  }

 private:
  char name_ = '?';
  std::string* log_ = nullptr;
};

TEST_F(ObjectsTest, ListKeepsOrderAndDestroysLastToFirst) {
  std::string log;
  LinkedList list(screen_);
  list.Init();
  ListNode* p = NewObject<NamedNode>(screen_, 'P', &log);
  ListNode* q = NewObject<NamedNode>(screen_, 'Q', &log);
  ListNode* r = NewObject<NamedNode>(screen_, 'R', &log);
  list.AppendNode(p);
  // A null node is ignored: the count stays at 3 and Q still follows P.
  list.AppendNode(nullptr);
  list.AppendNode(q);
  list.AppendNode(r);
  EXPECT_EQ(list.NodeCount(), 3);
  EXPECT_EQ(list.FirstNode(), p);
  EXPECT_EQ(list.LastNode(), r);
  EXPECT_EQ(list.NextNode(p), q);
  EXPECT_EQ(list.NextNode(q), r);
  EXPECT_EQ(list.NextNode(r), nullptr);
  EXPECT_EQ(list.PreviousNode(r), q);
  EXPECT_EQ(list.PreviousNode(p), nullptr);
  EXPECT_EQ(list.NextNode(nullptr), nullptr);

  list.Destroy(false);
  EXPECT_EQ(log, "RQP");
  EXPECT_EQ(list.NodeCount(), 0);
  EXPECT_EQ(list.FirstNode(), nullptr);
  EXPECT_EQ(list.LastNode(), nullptr);
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
}

TEST_F(ObjectsTest, ListOnTheHeapReleasesItselfAndItsNodes) {
  std::string log;
  LinkedList* list = NewObject<LinkedList>(screen_);
  ASSERT_NE(list, nullptr);
  for (char name : std::string("ABCD"))
    list->AppendNode(NewObject<NamedNode>(screen_, name, &log));
  EXPECT_EQ(Heap().LiveBlocks(), 5u);
  DisposeObject(list);
  EXPECT_EQ(log, "DCBA");
  EXPECT_EQ(Heap().LiveBlocks(), 0u);
  EXPECT_EQ(Heap().UsedBytes(), 0u);
}

}  // namespace
}  // namespace screen
