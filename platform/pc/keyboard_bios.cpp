// SPDX-License-Identifier: MIT
// The keyboard BIOS (INT 16h) and the keyboard buffer: a ring of 16 key words in the BIOS data
// area (0040:001E to 0040:003D, head and tail words at 0040:001A and 0040:001C) that holds at
// most 15, filled by the front end and emptied by the program.
#include "platform/pc/pc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/pc/key_words.h"

namespace platform {
namespace {

uint16_t NextKeySlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= bda::kKeyboardEnd ? bda::kKeyboardStart : offset;
}

// The BIOS data bytes that change how the screen looks besides its cells: the mode, the
// active page, the cursor of page 0 and its shape.
constexpr std::array<uint16_t, 6> kLookBytes = {bda::kVideoMode,      bda::kActivePage,
                                                bda::kCursorPosition, bda::kCursorPosition + 1,
                                                bda::kCursorShape,    bda::kCursorShape + 1};

std::span<const uint8_t> DisplayedPage(const Pc& pc) {
  return pc.VideoSegment(pc.DisplayedSegment()).first(size_t{pc.ScreenRows()} * kScreenColumns * 2);
}

}  // namespace

int Pc::KeysWaiting() const {
  int head = BiosWord(bda::kKeyboardHead);
  int tail = BiosWord(bda::kKeyboardTail);
  int slots = (bda::kKeyboardEnd - bda::kKeyboardStart) / 2;
  return ((tail - head) / 2 + slots) % slots;
}

bool Pc::PushKey(uint16_t keyWord) {
  return KeyTaken(keyWord) || StoreKey(keyWord);
}

bool Pc::StoreKey(uint16_t keyWord) {
  uint16_t tail = BiosWord(bda::kKeyboardTail);
  uint16_t next = NextKeySlot(tail);
  if (next == BiosWord(bda::kKeyboardHead)) return false;
  SetBiosWord(tail, keyWord);
  SetBiosWord(bda::kKeyboardTail, next);
  return true;
}

uint16_t Pc::PopKey() {
  uint16_t head = BiosWord(bda::kKeyboardHead);
  uint16_t key = BiosWord(head);
  SetBiosWord(bda::kKeyboardHead, NextKeySlot(head));
  return key;
}

void Pc::CtrlBreak() {
  StoreKey(key::kCtrlBreak);
  Registers regs;
  if (vectors_[0x1B]) vectors_[0x1B](regs);
}

void Pc::WaitForKey(bool blocking) {
  if (KeysWaiting() > 0) {
    NoteActivity();
    return;
  }
  Present();
  frontEnd_.PumpInput(*this, 0);
  if (blocking) {
    while (KeysWaiting() == 0) {
      Present();
      frontEnd_.PumpInput(*this, -1);
    }
  } else if (KeysWaiting() == 0) {
    // A program that asks again and again without doing anything else waits between its
    // questions for what can change the answer: input, or the time it watches.
    if (const int waitMs = IdleWaitMs(); waitMs != 0) frontEnd_.PumpInput(*this, waitMs);
  }
  clockChangesAtMs_ = kNoClockLook;
  if (KeysWaiting() > 0) {
    NoteActivity();
    return;
  }
  pollingSinceCheck_ = true;
  RememberScreenAtCheck();
}

int Pc::IdleWaitMs() {
  if (!pollingSinceCheck_ || !ScreenAsAtLastCheck()) return 0;
  if (clockChangesAtMs_ == kNoClockLook) return -1;
  const uint64_t now = frontEnd_.NowMs();
  if (clockChangesAtMs_ <= now) return 0;
  return static_cast<int>(std::min<uint64_t>(clockChangesAtMs_ - now, INT32_MAX));
}

bool Pc::ScreenAsAtLastCheck() const {
  const auto page = DisplayedPage(*this);
  if (screenAtCheck_.size() != page.size() + kLookBytes.size()) return false;
  if (!std::equal(page.begin(), page.end(), screenAtCheck_.begin())) return false;
  for (size_t i = 0; i < kLookBytes.size(); ++i) {
    if (screenAtCheck_[page.size() + i] != BiosByte(kLookBytes[i])) return false;
  }
  return true;
}

void Pc::RememberScreenAtCheck() {
  const auto page = DisplayedPage(*this);
  screenAtCheck_.assign(page.begin(), page.end());
  for (uint16_t offset : kLookBytes)
    screenAtCheck_.push_back(BiosByte(offset));
}

void Pc::KeyboardBios(Registers& regs) {
  KeyboardLooked();
  switch (regs.Ah()) {
    case 0x00:
    case 0x10:
      WaitForKey(true);
      regs.ax = PopKey();
      break;
    case 0x01:
    case 0x11:
      WaitForKey(false);
      regs.zeroFlag = KeysWaiting() == 0;
      if (!regs.zeroFlag) regs.ax = BiosWord(BiosWord(bda::kKeyboardHead));
      break;
    case 0x02:
    case 0x12:
      regs.SetAl(0);  // no shift key is ever held
      break;
    default:
      break;
  }
}

}  // namespace platform
