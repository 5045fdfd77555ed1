// SPDX-License-Identifier: MIT
// The headless front end: a machine for tests. Input comes from a script of events that is
// played whenever the program looks for input; time is a fake clock that only moves when the
// program waits or sleeps; what the program presents is kept as frames to inspect.
//
// A program that waits for input when the script has nothing left is ended with
// kExitScriptExhausted, so that no test can hang.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/pc/frame.h"
#include "platform/pc/front_end.h"
#include "platform/pc/key_words.h"
#include "platform/pc/pc.h"

namespace platform {

class HeadlessFrontEnd : public FrontEnd {
 public:
  // ---- the script, played in order
  // Key words typed, as the BIOS would store them.
  HeadlessFrontEnd& Keys(std::initializer_list<uint16_t> keyWords);
  HeadlessFrontEnd& Key(uint16_t keyWord) { return Keys({keyWord}); }
  // Text typed on a US keyboard: each character becomes its BIOS key word (scan code and
  // character); characters without a key are skipped.
  HeadlessFrontEnd& Type(std::string_view text);
  // Ctrl-Break (SIGINT on the terminal).
  HeadlessFrontEnd& CtrlBreak();
  // Time passing with nothing typed: the next wait of the program ends after ms of fake time.
  // A wait with a time limit shorter than that ends at its limit, and the rest of the idle
  // time is left for the waits that follow.
  HeadlessFrontEnd& Idle(uint32_t ms);
  // The user pauses: what follows in the script comes only once the program has waited for
  // input (a key check that found nothing, or a blocking read), not to a check made while
  // it is busy, such as the keyboard flush after a key. Keys typed one at a time, each after
  // a pause, reach the program one at a time.
  HeadlessFrontEnd& Pause() { return Idle(0); }
  // Runs a function when the program next looks for input, with the screen presented: the
  // place for a test to look at video memory or change the machine.
  HeadlessFrontEnd& Then(std::function<void(Pc&)> step);

  // The size of the view a page is shown in (with --canvas): 80x25 unless set.
  HeadlessFrontEnd& Window(int columns, int rows) {
    window_ = {.columns = columns, .rows = rows};
    return *this;
  }

  bool ScriptDone() const { return script_.empty() && pendingKeys_.empty(); }

  // ---- what happened
  const Frame& LastFrame() const { return lastFrame_; }
  int PresentCount() const { return presentCount_; }
  int BellCount() const { return bellCount_; }
  // The waits for input the program made, in order: the most each would wait in
  // milliseconds, -1 for a wait until input comes. Looks that do not wait are not counted.
  const std::vector<int>& Waits() const { return waits_; }

  // ---- FrontEnd
  void Present(const Pc& pc) override;
  void PumpInput(Pc& pc, int timeoutMs) override;
  // The keys at the head of the script, up to its first other event: typed ahead, before the
  // program would have looked for them.
  void TakeTypedKeys(Pc& pc) override;
  // Nothing arrives while the program is busy; a descriptor is written to as it comes.
  void WhileBusy(const Pc&, int) override {}
  WindowSize ViewWindow() const override { return window_; }
  void Bell() override { ++bellCount_; }
  uint64_t NowMs() override { return nowMs_; }
  void Sleep(uint32_t delayMs) override;

 private:
  struct Event {
    enum class Kind { kKey, kCtrlBreak, kIdle, kStep } kind;
    uint16_t keyWord = 0;
    uint32_t ms = 0;
    std::function<void(Pc&)> step;
  };

  // Moves pending keys into the BIOS buffer while it has room.
  void DeliverPendingKeys(Pc& pc);

  std::deque<Event> script_;
  std::deque<uint16_t> pendingKeys_;
  Frame lastFrame_;
  WindowSize window_;
  int presentCount_ = 0;
  int bellCount_ = 0;
  uint64_t nowMs_ = 0;
  std::vector<int> waits_;
};

}  // namespace platform
