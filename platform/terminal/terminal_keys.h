// SPDX-License-Identifier: MIT
// The key decoder: bytes typed on the terminal in, BIOS key words out (scan code in the high
// byte, character in the low byte, character 0 for an extended key), as a PC keyboard would
// deliver them. It knows the terminal's own key strings from terminfo and the usual xterm,
// VTE, Linux console, rxvt, tmux and screen forms (CSI and SS3, with modifier parameters).
//
// It is resumable: a sequence split across reads decodes as if it came whole. A lone Esc is
// told apart from the start of a sequence by a timeout. Every byte sequence ends in keys or
// is dropped; the decoder never holds more than a small fixed number of bytes. It does no
// I/O: the caller feeds it bytes and the time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/terminal_caps.h"

namespace platform {

// How long after an Esc the decoder waits for the rest of a sequence.
constexpr int kEscapeTimeoutMs = 40;

class KeyDecoder {
 public:
  // keys: the terminal's key strings (terminfo); they are tried before the built-in forms.
  explicit KeyDecoder(std::vector<TerminalKeyString> keys = {});

  // Decodes bytes that arrived at nowMs; appends the completed key words to out.
  void Feed(std::span<const uint8_t> bytes, uint64_t nowMs, std::vector<uint16_t>& out);

  // Completes what is pending once the timeout since the last byte has passed: a lone Esc
  // becomes the Esc key, Esc and one character an Alt key, an unfinished sequence is
  // dropped.
  void Expire(uint64_t nowMs, std::vector<uint16_t>& out);

  // Milliseconds until Expire has something to complete; -1 when nothing is pending.
  int MsUntilExpiry(uint64_t nowMs) const;

  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,     // after Esc
    kCsi,        // after Esc [
    kSs3,        // after Esc O
    kLinuxF,     // after Esc [ [ (Linux console F1-F5)
    kMouseX10,   // the three bytes of an X10 mouse report after Esc [ M
    kUtf8,       // inside a UTF-8 character
    kKeyString,  // a terminfo key string that fits no built-in form
  };

  void Byte(uint8_t b, std::vector<uint16_t>& out);
  void Ground(uint8_t b, std::vector<uint16_t>& out);
  void AfterEscape(uint8_t b, std::vector<uint16_t>& out);
  void InCsi(uint8_t b, std::vector<uint16_t>& out);
  void InSs3(uint8_t b, std::vector<uint16_t>& out);
  // The terminfo key string that the collected bytes are, when they are one: 0 otherwise.
  uint16_t KeyStringMatch() const;
  bool IsKeyStringPrefix() const;
  void FinishCsi(uint8_t final, std::vector<uint16_t>& out);
  // Ends the sequence with a key (Alt added when an Esc came before the sequence's own).
  void Emit(uint16_t key, std::vector<uint16_t>& out);
  // Ends the sequence without a key.
  void Drop(std::vector<uint16_t>& out);
  void Reset();
  void StartEscape();

  std::vector<TerminalKeyString> keys_;
  State state_ = State::kGround;
  // The bytes of the sequence being collected, from its Esc; never more than kMaxSequence.
  std::string sequence_;
  bool overlong_ = false;   // the sequence outgrew the buffer: it is consumed and dropped
  bool altPrefix_ = false;  // an Esc came before the Esc of this sequence
  int mouseBytesLeft_ = 0;
  char32_t codePoint_ = 0;
  char32_t utf8Minimum_ = 0;  // the least code point of this length (longer forms are void)
  int utf8BytesLeft_ = 0;
  uint64_t lastByteMs_ = 0;
};

// The key words of one input with nothing pending after it (the timeout applied at its end):
// for tests and the fuzzer.
std::vector<uint16_t> DecodeKeys(std::span<const uint8_t> bytes,
                                 const std::vector<TerminalKeyString>& keys = {});

}  // namespace platform
