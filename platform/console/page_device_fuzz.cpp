// SPDX-License-Identifier: MIT
// libFuzzer target for the console's driver on an editor's page: any bytes on a page of any
// width, with a write boundary anywhere. It traps when the two writes draw another page than
// one write does, when the page's cells, colours or bound do not hold together, or when rows
// are left out below the bound.
//
// Input: bytes 0 and 1 the page's width (1 + their value % 4096, mostly at most 160: a wide
// page, whose rows down to a position far below take up to its whole bound, costs an input far
// more and reaches the same code), bytes 2 and 3 the write boundary (taken
// modulo the length), then the bytes written. fuzz/console_device_fuzz.dict holds the driver's
// escape forms.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/console/page_device.h"

namespace {

constexpr size_t kHeaderBytes = 4;
// More bytes only make an execution dearer: the driver's longest unfinished states (a music
// string, a sequence) fit in far fewer.
constexpr size_t kMostBytes = 4096;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool SamePage(const canvas::Page& a, const canvas::Page& b) {
  if (a.Width() != b.Width() || a.Rows() != b.Rows() || a.omittedRows != b.omittedRows)
    return false;
  for (int row = 0; row < a.Rows(); ++row)
    for (int column = 0; column < a.Width(); ++column)
      if (a.At(row, column) != b.At(row, column) ||
          a.ColoursAt(row, column) != b.ColoursAt(row, column))
        return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes || size - kHeaderBytes > kMostBytes) return 0;
  const int value = data[0] | data[1] << 8;
  // Fifteen inputs in sixteen draw on a page of at most 160 columns.
  const int width = 1 + (data[1] < 0xF0 ? value % 160 : value % canvas::kMaxColumns);
  const std::span<const uint8_t> bytes(data + kHeaderBytes, size - kHeaderBytes);
  const size_t split = bytes.empty() ? 0 : (data[2] | data[3] << 8) % bytes.size();

  platform::PageDevice whole(width);
  const size_t taken = whole.Write(bytes);
  whole.EndOfFile();
  Require(taken <= bytes.size());

  platform::PageDevice twice(width);
  const size_t first = twice.Write(bytes.first(split));
  if (first == split) twice.Write(bytes.subspan(split));
  twice.EndOfFile();

  const canvas::Page& page = whole.Page();
  Require(SamePage(page, twice.Page()));
  Require(page.Width() == width);
  Require(page.Rows() <= page.MaxRows());
  Require(page.HeldBytes() <= canvas::kMaxPageBytes);
  Require(page.omittedRows == 0 || page.Rows() == page.MaxRows());
  return 0;
}
