// SPDX-License-Identifier: MIT
// libFuzzer target for the console device: any bytes on a screen of any height, on either
// adapter, from any BIOS cursor, with a write boundary anywhere. It traps when a byte outside
// the displayed page changes, when the cursor leaves the screen, when anything reaches the
// keyboard buffer, or when the two writes draw other than one write does.
//
// Input: byte 0 the rows, byte 1 bit 0 the monochrome adapter and bits 1 and 2 both set a tall
// screen (25 + byte 0 % 231 rows; otherwise 25 + byte 0 % 8, the heights of most terminals),
// bytes 2 and 3 the BIOS cursor row and column to start from, bytes 4 and 5 the write
// boundary (taken modulo the length), then the bytes written. fuzz/console_device_fuzz.dict
// holds the driver's escape forms.
//
// An input costs what its own bytes and page cost: the two devices are made once and put back
// as new before each input, only the page the last input drew in is put back, and the rest of
// both segments, which the device must never touch, is poisoned for AddressSanitizer, so that
// any access to it traps at once instead of being looked for afterwards. Tall screens, where
// every erase and scroll costs up to ten times as much, are one input in four: the code they
// reach is the same as on short screens; only the height differs.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/terminal/headless_front_end.h"

namespace {

using platform::ConsoleDevice;
using platform::Machine;

constexpr size_t kHeaderBytes = 6;
// The most bytes written: what the driver's longest unfinished states hold together (a music
// string of 1024 bytes, a sequence of 256) and a little more, so that one input reaches and
// passes both limits; more only make an execution dearer.
constexpr size_t kMostBytes =
    platform::ConsoleParser::kMaxMusicBytes + platform::ConsoleParser::kMaxSequenceBytes + 64;
constexpr uint16_t kSegments[] = {platform::kColourTextSegment, platform::kMonoTextSegment};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The part of a segment the device may draw in: the displayed page.
struct Page {
  uint16_t segment = platform::kColourTextSegment;
  size_t bytes = 0;
};

// One machine reused from input to input (a fresh device each time). Outside its page both
// segments always hold what a machine starts with: the page is put back after each input, and
// a change anywhere else traps.
class FuzzedMachine {
 public:
  FuzzedMachine(platform::HeadlessFrontEnd& front, const std::vector<uint8_t>& pristine)
      : machine_(front, {}), pristine_(pristine) {
    for (uint16_t segment : kSegments) {
      std::memcpy(machine_.VideoSegment(segment).data(), pristine_.data(), pristine_.size());
      Poison(segment, 0, platform::kSegmentBytes);
    }
  }

  Machine& Get() { return machine_; }

  // Puts back the page of the last input, then sets the screen height, the adapter and the
  // cursor, and opens the new page to the device.
  void Reset(uint16_t rows, bool monochrome, uint16_t cursor) {
    std::memcpy(machine_.VideoSegment(page_.segment).data(), pristine_.data(), page_.bytes);
    Poison(page_.segment, 0, page_.bytes);
    page_ = {monochrome ? platform::kMonoTextSegment : platform::kColourTextSegment,
             size_t{rows} * platform::kScreenColumns * 2};
    ASAN_UNPOISON_MEMORY_REGION(machine_.VideoSegment(page_.segment).data(), page_.bytes);
    machine_.SetBiosByte(platform::bda::kLastRow, static_cast<uint8_t>(rows - 1));
    machine_.SetBiosByte(platform::bda::kVideoMode, monochrome ? 7 : 3);
    machine_.SetBiosWord(platform::bda::kCrtcPort, monochrome ? 0x3B4 : 0x3D4);
    machine_.SetBiosWord(platform::bda::kCursorPosition, cursor);
  }

  const Page& OpenPage() const { return page_; }
  std::span<const uint8_t> PageBytes() const {
    return machine_.VideoSegment(page_.segment).first(page_.bytes);
  }

 private:
  void Poison(uint16_t segment, size_t from, size_t to) {
    ASAN_POISON_MEMORY_REGION(machine_.VideoSegment(segment).data() + from, to - from);
  }

  Machine machine_;
  const std::vector<uint8_t>& pristine_;
  Page page_;
};

struct Machines {
  platform::HeadlessFrontEnd front;
  // A text segment as a machine starts with it.
  std::vector<uint8_t> pristine = [this] {
    Machine fresh(front, {});
    auto segment = fresh.VideoSegment(platform::kColourTextSegment);
    return std::vector<uint8_t>(segment.begin(), segment.end());
  }();
  FuzzedMachine whole{front, pristine};
  FuzzedMachine split{front, pristine};
  // Never kept: the devices do not keep the rows that scroll off.
  picture::RowHistory unkept{platform::ConsoleScreen::kColumns};
  ConsoleDevice wholeDevice{whole.Get(), unkept};
  ConsoleDevice splitDevice{split.Get(), unkept};
};

bool SameDriverState(const ConsoleDevice& a, const ConsoleDevice& b) {
  return a.State().Attribute() == b.State().Attribute() &&
         a.State().WrapMode() == b.State().WrapMode() &&
         a.State().SavedCursorWord() == b.State().SavedCursorWord() &&
         a.ParserIdle() == b.ParserIdle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machines machines;
  if (size < kHeaderBytes) return 0;
  const bool tall = (data[1] & 6) == 6;
  const uint16_t rows = static_cast<uint16_t>(25 + data[0] % (tall ? 231 : 8));
  const bool monochrome = (data[1] & 1) != 0;
  const uint16_t cursor = static_cast<uint16_t>(data[2] << 8 | data[3]);
  const std::span<const uint8_t> bytes(data + kHeaderBytes,
                                       std::min(size - kHeaderBytes, kMostBytes));
  const size_t cut = (size_t{data[4]} << 8 | data[5]) % (bytes.size() + 1);

  machines.whole.Reset(rows, monochrome, cursor);
  machines.split.Reset(rows, monochrome, cursor);
  Machine& whole = machines.whole.Get();
  Machine& split = machines.split.Get();
  ConsoleDevice& wholeDevice = machines.wholeDevice;
  ConsoleDevice& splitDevice = machines.splitDevice;
  wholeDevice.Reset();
  splitDevice.Reset();

  const uint16_t count = wholeDevice.Write(bytes);
  Require(count <= bytes.size());
  uint16_t splitCount = splitDevice.Write(bytes.first(cut));
  if (splitCount == cut)
    splitCount = static_cast<uint16_t>(cut + splitDevice.Write(bytes.subspan(cut)));
  Require(splitCount == count);
  // Both drew in the page they were given (anything else has trapped), and drew the same.
  Require(whole.DisplayedSegment() == machines.whole.OpenPage().segment);
  const auto wholePage = machines.whole.PageBytes();
  const auto splitPage = machines.split.PageBytes();
  Require(std::equal(wholePage.begin(), wholePage.end(), splitPage.begin()));
  Require(whole.BiosWord(platform::bda::kCursorPosition) ==
          split.BiosWord(platform::bda::kCursorPosition));
  Require(SameDriverState(wholeDevice, splitDevice));

  // The cursor is on the screen; the keyboard is empty.
  const uint16_t position = whole.BiosWord(platform::bda::kCursorPosition);
  if (position != cursor) {
    Require((position >> 8) < rows && (position & 0xFF) < platform::kScreenColumns);
  }
  Require(whole.KeysWaiting() == 0 && split.KeysWaiting() == 0);
  return 0;
}
