// SPDX-License-Identifier: MIT
// Fuzzes the key decoder: any bytes, split anywhere and with any timing, must decode to key
// words without a crash, a hang or a growing buffer, and leave nothing pending once the Esc
// timeout has passed.
//
// Input layout: byte 0 picks the terminfo key table; then chunks, each a length byte (the low
// 6 bits), a delay byte (milliseconds before the chunk arrives) and the chunk's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pc/key_words.h"
#include "platform/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::KeyDecoder;
  using platform::TerminalKeyString;
  using namespace platform::key;
  if (size == 0) return 0;
  std::vector<TerminalKeyString> keys;
  if (data[0] & 1) {
    // Key strings that overlap the built-in forms and each other.
    keys = {{"\x1bOA", kUp},
            {"\x1b[[A", Function(1)},
            {"\x1b"
             "A",
             kUp},
            {"\x1b#7", Function(9)},
            {"\x1b#", Function(10)},
            {"\x1b[1~", kHome},
            {"\x1b[11~", Function(1)},
            {"\x1b[M", Extended(0xEF)}};
  }
  KeyDecoder decoder(keys);
  std::vector<uint16_t> out;
  uint64_t nowMs = 0;
  size_t i = 1;
  while (i + 2 <= size) {
    size_t length = data[i] & 0x3F;
    nowMs += data[i + 1];
    i += 2;
    if (length > size - i) length = size - i;
    decoder.Feed({data + i, length}, nowMs, out);
    i += length;
    const int wait = decoder.MsUntilExpiry(nowMs);
    if (wait > platform::kEscapeTimeoutMs) std::abort();
    if (decoder.Pending() != (wait >= 0)) std::abort();
    if (out.size() > 64 * 1024) out.clear();
  }
  decoder.Expire(nowMs + platform::kEscapeTimeoutMs, out);
  if (decoder.Pending()) std::abort();
  return 0;
}
