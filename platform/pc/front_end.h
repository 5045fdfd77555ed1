// SPDX-License-Identifier: MIT
// The front end of the emulated PC: what stands between the machine and a person. The
// terminal front end drives the controlling terminal; the headless one serves tests with
// scripted keys and a fake clock. The machine calls the front end; nothing else does.
#pragma once

#include <cstdint>

namespace platform {

class Pc;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows the displayed page of video memory and the BIOS cursor (position and shape words
  // of page 0) as a person would see them. Called whenever the program would let a person
  // look: before it waits for a key, before a tone or a delay, and before it ends.
  virtual void Present(const Pc& pc) = 0;

  // Gathers input: decoded keys are handed to Pc::PushKey while the BIOS buffer has room
  // (keys that do not fit stay pending in the front end, never lost), SIGINT becomes
  // Pc::CtrlBreak. Waits at most timeoutMs for something to arrive (0: do not wait;
  // negative: until input arrives). While waiting, the front end keeps the picture alive
  // (blinking cells, resizes) from the last Present, and wakes for nothing else: an idle
  // program that waits without a time limit costs no processor time unless cells blink.
  virtual void PumpInput(Pc& pc, int timeoutMs) = 0;
  // Hands over the keys typed so far, as PumpInput does, without waiting: what a person typed
  // while the program was busy (drawing a picture) and did not look at the keyboard.
  virtual void TakeTypedKeys(Pc& pc) { PumpInput(pc, 0); }

  // The program is busy for a while without looking at the keyboard: the console device draws
  // a long file, or redirected standard output takes its bytes slowly. Acts on what cannot
  // wait for the next key check (a signal that ends or stops the process); when writableFd is
  // not -1, waits until that descriptor can take more, acting on such signals meanwhile.
  // Cheap when nothing is pending.
  virtual void WhileBusy(const Pc& pc, int writableFd) = 0;

  // The size in cells of the view a page is shown in (ShownPage): the whole terminal.
  struct WindowSize {
    int columns = 80;
    int rows = 25;
  };
  virtual WindowSize ViewWindow() const { return {}; }

  // Rings the terminal bell once.
  virtual void Bell() = 0;

  // Milliseconds of a monotonic clock.
  virtual uint64_t NowMs() = 0;

  // Lets delayMs of real (or fake) time pass. The screen has been presented before.
  virtual void Sleep(uint32_t delayMs) = 0;
};

}  // namespace platform
