// SPDX-License-Identifier: MIT
// Delay and speaker tone. The delay is the machine's clock (the screen is shown first); the
// tone programs timer channel 2 and the speaker gate, which the machine sounds as the bell.
#include "screen/screen.h"

namespace screen {

void Screen::TuneDelayLoop() {
  // The clock replaces the calibrated spin loop: a millisecond is a millisecond.
  state.DelayLoopsPerMs = 1;
}

void Screen::WaitMilliseconds(uint16_t ms) {
  if (ms == 0) return;
  machine_.Delay(ms);
}

void Screen::StartTone(uint16_t frequencyHz) {
  if (frequencyHz <= 18) return;  // the divisor would not fit 16 bits
  uint16_t divisor = static_cast<uint16_t>(1193180 / frequencyHz);
  uint8_t port = machine_.In(0x61);
  if ((port & 0x03) == 0) {
    machine_.Out(0x61, port | 0x03);
    machine_.Out(0x43, 0xB6);
  }
  machine_.Out(0x42, static_cast<uint8_t>(divisor));
  machine_.Out(0x42, static_cast<uint8_t>(divisor >> 8));
}

void Screen::StopTone() {
  machine_.Out(0x61, machine_.In(0x61) & 0xFC);
}

void Screen::ErrorTone() {
  StartTone(kErrorToneHz);
  WaitMilliseconds(kErrorToneMs);
  StopTone();
}

}  // namespace screen
