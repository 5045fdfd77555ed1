// libFuzzer target for the console device: any bytes on a screen of any height, on either
// adapter, from any BIOS cursor, with a write boundary anywhere. It traps when a byte outside
// the displayed page changes, when the cursor leaves the screen, when anything reaches the
// keyboard buffer, or when the two writes draw other than one write does.
//
// Input: byte 0 the rows (25 + n % 231), byte 1 bit 0 the monochrome adapter, bytes 2 and 3
// the BIOS cursor row and column to start from, bytes 4 and 5 the write boundary (taken
// modulo the length), then the bytes written.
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
constexpr uint16_t kSegments[] = {platform::kColourTextSegment, platform::kMonoTextSegment};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Two machines reused from input to input (a fresh device each time), and a text segment as a
// machine starts with it.
struct Machines {
  platform::HeadlessFrontEnd front;
  Machine whole{front, {}};
  Machine split{front, {}};
  std::vector<uint8_t> pristine{whole.VideoSegment(platform::kColourTextSegment).begin(),
                                whole.VideoSegment(platform::kColourTextSegment).end()};

  // Blank video memory, the screen height and adapter, the starting cursor.
  void Reset(Machine& m, uint16_t rows, bool monochrome, uint16_t cursor) {
    for (uint16_t segment : kSegments)
      std::memcpy(m.VideoSegment(segment).data(), pristine.data(), pristine.size());
    m.SetBiosByte(platform::bda::kLastRow, static_cast<uint8_t>(rows - 1));
    m.SetBiosByte(platform::bda::kVideoMode, monochrome ? 7 : 3);
    m.SetBiosWord(platform::bda::kCrtcPort, monochrome ? 0x3B4 : 0x3D4);
    m.SetBiosWord(platform::bda::kCursorPosition, cursor);
  }
};

bool SameSegments(const Machine& a, const Machine& b) {
  for (uint16_t segment : kSegments) {
    if (std::memcmp(a.VideoSegment(segment).data(), b.VideoSegment(segment).data(),
                    platform::kSegmentBytes) != 0)
      return false;
  }
  return true;
}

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
  const uint16_t rows = static_cast<uint16_t>(25 + data[0] % 231);
  const bool monochrome = (data[1] & 1) != 0;
  const uint16_t cursor = static_cast<uint16_t>(data[2] << 8 | data[3]);
  const std::span<const uint8_t> bytes(data + kHeaderBytes,
                                       std::min<size_t>(size - kHeaderBytes, 0xFFFF));
  const size_t cut = (size_t{data[4]} << 8 | data[5]) % (bytes.size() + 1);

  Machine& whole = machines.whole;
  Machine& split = machines.split;
  machines.Reset(whole, rows, monochrome, cursor);
  machines.Reset(split, rows, monochrome, cursor);
  ConsoleDevice wholeDevice(whole);
  ConsoleDevice splitDevice(split);

  const uint16_t count = wholeDevice.Write(bytes);
  Require(count <= bytes.size());
  uint16_t splitCount = splitDevice.Write(bytes.first(cut));
  if (splitCount == cut)
    splitCount = static_cast<uint16_t>(cut + splitDevice.Write(bytes.subspan(cut)));
  Require(splitCount == count);
  Require(SameSegments(whole, split));
  Require(whole.BiosWord(platform::bda::kCursorPosition) ==
          split.BiosWord(platform::bda::kCursorPosition));
  Require(SameDriverState(wholeDevice, splitDevice));

  // Only the displayed page may change; the cursor is on the screen; the keyboard is empty.
  const uint16_t shown = whole.DisplayedSegment();
  const uint16_t other = shown == platform::kColourTextSegment ? platform::kMonoTextSegment
                                                               : platform::kColourTextSegment;
  const size_t page = size_t{rows} * platform::kScreenColumns * 2;
  Require(std::memcmp(whole.VideoSegment(other).data(), machines.pristine.data(),
                      platform::kSegmentBytes) == 0);
  Require(std::memcmp(whole.VideoSegment(shown).data() + page, machines.pristine.data() + page,
                      platform::kSegmentBytes - page) == 0);
  const uint16_t position = whole.BiosWord(platform::bda::kCursorPosition);
  if (position != cursor) {
    Require((position >> 8) < rows && (position & 0xFF) < platform::kScreenColumns);
  }
  Require(whole.KeysWaiting() == 0 && split.KeysWaiting() == 0);
  return 0;
}
