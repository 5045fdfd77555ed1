// The keyboard BIOS (INT 16h) and the keyboard buffer: a ring of 16 key words in the BIOS data
// area (0040:001E to 0040:003D, head and tail words at 0040:001A and 0040:001C) that holds at
// most 15, filled by the front end and emptied by the program.
#include "platform/pc/pc.h"

#include "platform/pc/key_words.h"

namespace platform {
namespace {

// How long a key check that finds nothing, repeated with nothing else done in between (a
// polling loop), lets the program sleep: long enough that a polling loop costs about no processor
// time, short enough that a key is seen at once (the wait ends when input arrives).
constexpr int kIdleKeyCheckWaitMs = 100;

uint16_t NextKeySlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= bda::kKeyboardEnd ? bda::kKeyboardStart : offset;
}

}  // namespace

int Pc::KeysWaiting() const {
  int head = BiosWord(bda::kKeyboardHead);
  int tail = BiosWord(bda::kKeyboardTail);
  int slots = (bda::kKeyboardEnd - bda::kKeyboardStart) / 2;
  return ((tail - head) / 2 + slots) % slots;
}

bool Pc::PushKey(uint16_t keyWord) {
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
  PushKey(key::kCtrlBreak);
  Registers regs;
  if (vectors_[0x1B]) vectors_[0x1B](regs);
}

void Pc::WaitForKey(bool blocking) {
  if (KeysWaiting() > 0) return;
  Present();
  frontEnd_.PumpInput(*this, 0);
  if (blocking) {
    while (KeysWaiting() == 0) {
      Present();
      frontEnd_.PumpInput(*this, -1);
    }
  } else if (KeysWaiting() == 0 && idleKeyChecks_++ > 0) {
    // A program that asks again and again without reading sleeps between its questions.
    frontEnd_.PumpInput(*this, kIdleKeyCheckWaitMs);
  }
  if (KeysWaiting() > 0) idleKeyChecks_ = 0;
}

void Pc::KeyboardBios(Registers& regs) {
  KeyboardLooked();
  switch (regs.Ah()) {
    case 0x00:
    case 0x10:
      WaitForKey(true);
      idleKeyChecks_ = 0;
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
