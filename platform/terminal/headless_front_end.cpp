// SPDX-License-Identifier: MIT
// The headless front end: scripted input, fake clock, captured frames.
#include "platform/terminal/headless_front_end.h"

#include "platform/pc/key_words.h"

#include <string>

namespace platform {

HeadlessFrontEnd& HeadlessFrontEnd::Keys(std::initializer_list<uint16_t> keyWords) {
  for (uint16_t k : keyWords)
    script_.push_back({Event::Kind::kKey, k, 0, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Type(std::string_view text) {
  for (char c : text) {
    if (uint16_t k = key::KeyWordForChar(c)) Key(k);
  }
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::CtrlBreak() {
  script_.push_back({Event::Kind::kCtrlBreak, 0, 0, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Idle(uint32_t ms) {
  script_.push_back({Event::Kind::kIdle, 0, ms, {}});
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Then(std::function<void(Pc&)> step) {
  script_.push_back({Event::Kind::kStep, 0, 0, std::move(step)});
  return *this;
}

void HeadlessFrontEnd::Present(const Pc& machine) {
  if (const PageWindowSource* page = machine.ShownPage()) {
    page->ComposeWindow(lastFrame_, window_.columns, window_.rows);
  } else {
    lastFrame_ = CaptureFrame(machine);
  }
  ++presentCount_;
}

void HeadlessFrontEnd::Sleep(uint32_t delayMs) {
  nowMs_ += delayMs;
}

void HeadlessFrontEnd::DeliverPendingKeys(Pc& machine) {
  while (!pendingKeys_.empty() && machine.PushKey(pendingKeys_.front()))
    pendingKeys_.pop_front();
}

void HeadlessFrontEnd::TakeTypedKeys(Pc& machine) {
  while (!script_.empty() && script_.front().kind == Event::Kind::kKey) {
    pendingKeys_.push_back(script_.front().keyWord);
    script_.pop_front();
  }
  DeliverPendingKeys(machine);
}

void HeadlessFrontEnd::PumpInput(Pc& machine, int timeoutMs) {
  if (timeoutMs != 0) waits_.push_back(timeoutMs);
  DeliverPendingKeys(machine);
  // Keys typed in a row arrive together, as typed-ahead keys do; any other event ends the
  // delivery, so that a step sees the program at the next point where it looks for input.
  bool delivered = false;
  while (!script_.empty() && pendingKeys_.empty()) {
    Event& event = script_.front();
    if (event.kind == Event::Kind::kKey) {
      pendingKeys_.push_back(event.keyWord);
      script_.pop_front();
      DeliverPendingKeys(machine);
      delivered = true;
      continue;
    }
    if (delivered) return;
    if (event.kind == Event::Kind::kStep) {
      auto step = std::move(event.step);
      script_.pop_front();
      step(machine);
      continue;
    }
    if (event.kind == Event::Kind::kCtrlBreak) {
      script_.pop_front();
      machine.CtrlBreak();
      return;
    }
    // Idle: only a wait consumes it, and only as much of it as the wait lasts.
    if (timeoutMs == 0) return;
    if (timeoutMs > 0 && event.ms > uint32_t(timeoutMs)) {
      nowMs_ += uint64_t(timeoutMs);
      event.ms -= uint32_t(timeoutMs);
      return;
    }
    nowMs_ += event.ms;
    script_.pop_front();
    return;
  }
  if (delivered || !pendingKeys_.empty() || timeoutMs == 0) return;
  // The program waits and nothing more will ever come.
  if (timeoutMs > 0) nowMs_ += static_cast<uint64_t>(timeoutMs);
  machine.Halt(kExitScriptExhausted);
}

}  // namespace platform
