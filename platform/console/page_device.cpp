// SPDX-License-Identifier: MIT
// The driver bound to a page once, for every write.
#include "platform/console/page_device.h"

namespace platform {

PageDevice::PageDevice(int width) : page_(width) {
  state_.Begin(screen_, 0, false);
}

size_t PageDevice::Write(std::span<const uint8_t> bytes) {
  if (ended_) return 0;
  const size_t taken = parser_.Feed(bytes, state_);
  ended_ = taken < bytes.size();
  return taken;
}

void PageDevice::EndOfFile() {
  parser_.EndOfFile();
  screen_.Finish();
}

}  // namespace platform
