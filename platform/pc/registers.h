// SPDX-License-Identifier: MIT
// Register file of a software interrupt call into the emulated BIOS or a resident driver.
// Values are 16-bit words as on the 8086; the byte accessors address their low and high
// halves (AL/AH and so on). Only the registers the emulated services read or answer exist.
#pragma once

#include <cstdint>

namespace platform {

struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t es = 0;
  uint16_t di = 0;
  bool zeroFlag = false;
  bool carryFlag = false;

  uint8_t Al() const { return static_cast<uint8_t>(ax); }
  uint8_t Ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t Bl() const { return static_cast<uint8_t>(bx); }
  uint8_t Bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t Cl() const { return static_cast<uint8_t>(cx); }
  uint8_t Ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t Dl() const { return static_cast<uint8_t>(dx); }
  uint8_t Dh() const { return static_cast<uint8_t>(dx >> 8); }

  void SetAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void SetAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void SetBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void SetBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  void SetCl(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
  void SetCh(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
  void SetDl(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
  void SetDh(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
};

// Builds a 16-bit word from its high and low bytes.
constexpr uint16_t MakeWord(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

}  // namespace platform
