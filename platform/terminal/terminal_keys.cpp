// SPDX-License-Identifier: MIT
// The key decoder: a resumable state machine over terminal input bytes.
#include "platform/terminal/terminal_keys.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "platform/pc/key_words.h"

namespace platform {
namespace {

constexpr size_t kMaxSequence = 32;

// The key word of an ASCII byte typed alone.
uint16_t PlainKey(uint8_t b) {
  switch (b) {
    case 0x08:
    case 0x7F:
      return key::kBackspace;
    case 0x09:
      return key::kTab;
    case 0x0A:
      return key::kCtrlEnter;  // Ctrl-J
    case 0x0D:
      return key::kEnter;
    case 0x1B:
      return key::kEsc;
    default:
      break;
  }
  // Ctrl-@ (Ctrl-2 on the PC), Ctrl-A to Ctrl-Z, Ctrl-\, Ctrl-], Ctrl-^ (Ctrl-6), Ctrl-_.
  if (b < 0x20) return key::CtrlKey(static_cast<char>(b | 0x40));
  if (b <= 0x7E) return key::KeyWordForChar(static_cast<char>(b));
  return 0;
}

// The key word of Esc followed by the byte (the terminal's Alt or Meta key); 0 when the
// byte makes no Alt key.
uint16_t AltKey(uint8_t b) {
  switch (b) {
    case 0x08:
    case 0x7F:
      return key::AltKey('\b');
    case 0x09:
      return key::AltKey('\t');
    case 0x0D:
      return key::AltKey('\r');
    default:
      break;
  }
  if (b < 0x20 || b > 0x7E) return 0;
  return key::AltKey(static_cast<char>(b));
}

enum Modifier : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// The PC key word of an extended key with modifiers held (xterm's bit set: the CSI modifier
// parameter minus one). Alt wins over Ctrl, Ctrl over Shift; keys without such a form stay
// as they are.
uint16_t WithModifiers(uint16_t keyWord, unsigned modifiers) {
  if (modifiers & (kAlt | kMeta)) return key::WithAlt(keyWord);
  if (modifiers & kCtrl) return key::WithCtrl(keyWord);
  if (modifiers & kShift) return key::WithShift(keyWord);
  return keyWord;
}

// The key of a CSI or SS3 final byte that names a key by itself (Esc [ A, Esc O P).
uint16_t LetterFinalKey(uint8_t final) {
  switch (final) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return key::kEnd;
    case 'E':
    case 'G':
      return key::kKeypadCentre;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return key::Function(final - 'P' + 1);
    default:
      return 0;
  }
}

// The key of Esc [ n ~ (xterm, VTE, the Linux console, rxvt, screen).
uint16_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return key::kHome;
    case 2:
      return key::kInsert;
    case 3:
      return key::kDelete;
    case 4:
    case 8:
      return key::kEnd;
    case 5:
      return key::kPageUp;
    case 6:
      return key::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return key::Function(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return key::Function(n - 11);
    case 23:
    case 24:
      return key::Function(n - 12);
    // The Linux console and rxvt send F13-F20 for Shift-F3 to Shift-F10.
    case 25:
    case 26:
      return key::WithShift(key::Function(n - 22));
    case 28:
    case 29:
      return key::WithShift(key::Function(n - 23));
    case 31:
    case 32:
    case 33:
    case 34:
      return key::WithShift(key::Function(n - 24));
    default:
      return 0;
  }
}

// The key of an SS3 final (Esc O x) that is not a plain letter key: the application keypad
// and rxvt's Ctrl-arrows.
uint16_t Ss3Key(uint8_t final) {
  // Esc O j to Esc O y are the keypad's * + , - . / and 0-9; the PC's keypad has no comma,
  // so that one is the main comma key.
  if (final >= 'j' && final <= 'y') {
    const char c = static_cast<char>(final - 'j' + '*');
    return c == ',' ? key::KeyWordForChar(c) : key::KeypadKey(c);
  }
  switch (final) {
    case 'M':
      return key::kEnter;
    case 'X':
      return key::KeyWordForChar('=');  // the keypad's =, which the PC has not
    case 'a':
      return key::WithCtrl(key::kUp);
    case 'b':
      return key::WithCtrl(key::kDown);
    case 'c':
      return key::WithCtrl(key::kRight);
    case 'd':
      return key::WithCtrl(key::kLeft);
    default:
      return LetterFinalKey(final);
  }
}

// Parses the numeric parameters of a CSI or SS3 sequence (the bytes between the introducer
// and the final byte). False for anything but digits and semicolons.
bool ParseParameters(std::string_view text, std::vector<int>& params) {
  params.clear();
  int value = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
    } else if (c == ';') {
      params.push_back(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (value >= 0 || !params.empty()) params.push_back(value);
  return true;
}

unsigned ModifierBits(const std::vector<int>& params, size_t index) {
  if (params.size() <= index || params[index] < 2) return 0;
  return static_cast<unsigned>(params[index] - 1);
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<TerminalKeyString> keys) {
  // Only the strings that start with Esc need matching: single bytes decode by themselves.
  for (auto& key : keys) {
    if (key.bytes.size() >= 2 && key.bytes[0] == '\x1b' && key.bytes.size() <= kMaxSequence) {
      keys_.push_back(std::move(key));
    }
  }
}

void KeyDecoder::StartEscape() {
  state_ = State::kEscape;
  sequence_.assign(1, '\x1b');
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  overlong_ = false;
  altPrefix_ = false;
}

void KeyDecoder::Feed(std::span<const uint8_t> bytes, uint64_t nowMs, std::vector<uint16_t>& out) {
  if (bytes.empty()) return;
  // Bytes that come after the timeout do not continue what was pending.
  Expire(nowMs, out);
  for (uint8_t b : bytes)
    Byte(b, out);
  lastByteMs_ = nowMs;
}

int KeyDecoder::MsUntilExpiry(uint64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  uint64_t due = lastByteMs_ + kEscapeTimeoutMs;
  return nowMs >= due ? 0 : static_cast<int>(due - nowMs);
}

void KeyDecoder::Expire(uint64_t nowMs, std::vector<uint16_t>& out) {
  if (state_ == State::kGround || nowMs < lastByteMs_ + kEscapeTimeoutMs) return;
  const bool alt = altPrefix_;
  uint16_t key = 0;
  switch (state_) {
    case State::kEscape:
      if (alt) out.push_back(key::kEsc);
      key = key::kEsc;
      break;
    case State::kCsi:
      if (sequence_.size() == 2) key = AltKey('[');
      break;
    case State::kSs3:
      if (sequence_.size() == 2) key = AltKey('O');
      break;
    case State::kKeyString:
      if (uint16_t match = KeyStringMatch()) {
        key = match;
      } else if (sequence_.size() == 2) {
        key = AltKey(static_cast<uint8_t>(sequence_[1]));
      }
      break;
    default:
      break;
  }
  Reset();
  if (key != 0) {
    out.push_back(key);
  } else if (alt) {
    out.push_back(key::kEsc);
  }
}

uint16_t KeyDecoder::KeyStringMatch() const {
  if (overlong_) return 0;
  for (const auto& key : keys_) {
    if (key.bytes == sequence_) return key.keyWord;
  }
  return 0;
}

bool KeyDecoder::IsKeyStringPrefix() const {
  if (overlong_) return false;
  for (const auto& key : keys_) {
    if (key.bytes.size() > sequence_.size() &&
        key.bytes.compare(0, sequence_.size(), sequence_) == 0)
      return true;
  }
  return false;
}

void KeyDecoder::Emit(uint16_t key, std::vector<uint16_t>& out) {
  const bool alt = altPrefix_;
  Reset();
  if (alt) {
    uint16_t withAlt = WithModifiers(key, kAlt);
    if (withAlt == key) out.push_back(key::kEsc);
    key = withAlt;
  }
  if (key != 0) out.push_back(key);
}

void KeyDecoder::Drop(std::vector<uint16_t>& out) {
  const bool alt = altPrefix_;
  Reset();
  if (alt) out.push_back(key::kEsc);
}

void KeyDecoder::Byte(uint8_t b, std::vector<uint16_t>& out) {
  if (state_ == State::kGround) {
    Ground(b, out);
    return;
  }
  if (state_ == State::kUtf8) {
    if ((b & 0xC0) != 0x80) {
      // A broken character: drop it and take the byte afresh.
      Reset();
      Ground(b, out);
      return;
    }
    codePoint_ = (codePoint_ << 6) | (b & 0x3F);
    if (--utf8BytesLeft_ > 0) return;
    Reset();
    const bool valid = codePoint_ >= utf8Minimum_ && codePoint_ <= 0x10FFFF &&
                       (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
    int character = valid ? Cp437FromCodePoint(codePoint_) : -1;
    if (character > 0) out.push_back(key::CharacterOnly(static_cast<uint8_t>(character)));
    return;
  }
  if (state_ == State::kMouseX10) {
    if (--mouseBytesLeft_ == 0) Reset();
    return;
  }
  // Inside an escape sequence: every state collects the byte, and a terminfo key string
  // that the bytes now spell is the answer, whatever form it has.
  if (b == 0x1B && state_ != State::kEscape) {
    // A new Esc breaks off the sequence.
    Drop(out);
    StartEscape();
    return;
  }
  if (sequence_.size() < kMaxSequence) {
    sequence_.push_back(static_cast<char>(b));
  } else {
    overlong_ = true;
  }
  if (uint16_t key = KeyStringMatch(); key != 0 && !IsKeyStringPrefix()) {
    Emit(key, out);
    return;
  }
  switch (state_) {
    case State::kEscape:
      AfterEscape(b, out);
      break;
    case State::kCsi:
      InCsi(b, out);
      break;
    case State::kSs3:
      InSs3(b, out);
      break;
    case State::kLinuxF:
      if (b >= 'A' && b <= 'E') {
        Emit(key::Function(b - 'A' + 1), out);
      } else {
        Drop(out);
      }
      break;
    case State::kKeyString:
      if (!IsKeyStringPrefix()) Drop(out);
      break;
    default:
      Reset();
      break;
  }
}

void KeyDecoder::Ground(uint8_t b, std::vector<uint16_t>& out) {
  if (b == 0x1B) {
    StartEscape();
    return;
  }
  if (b < 0x80) {
    out.push_back(PlainKey(b));
    return;
  }
  // UTF-8: the lead byte says how many continuation bytes follow.
  if (b >= 0xC2 && b <= 0xDF) {
    utf8BytesLeft_ = 1;
    codePoint_ = b & 0x1F;
    utf8Minimum_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8BytesLeft_ = 2;
    codePoint_ = b & 0x0F;
    utf8Minimum_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8BytesLeft_ = 3;
    codePoint_ = b & 0x07;
    utf8Minimum_ = 0x10000;
  } else {
    return;  // a stray continuation byte or a byte UTF-8 never uses
  }
  state_ = State::kUtf8;
}

void KeyDecoder::AfterEscape(uint8_t b, std::vector<uint16_t>& out) {
  if (b == 0x1B) {
    // Esc Esc: the first may be the Alt prefix of a sequence (rxvt's Alt-arrows), or a key
    // of its own when a third Esc follows.
    if (altPrefix_) out.push_back(key::kEsc);
    altPrefix_ = true;
    sequence_.assign(1, '\x1b');
    return;
  }
  if (b == '[') {
    state_ = State::kCsi;
    return;
  }
  if (b == 'O') {
    state_ = State::kSs3;
    return;
  }
  if (IsKeyStringPrefix()) {
    state_ = State::kKeyString;
    return;
  }
  if (uint16_t alt = AltKey(b)) {
    if (altPrefix_) out.push_back(key::kEsc);
    Reset();
    out.push_back(alt);
    return;
  }
  // Esc and a byte that makes no Alt key: both stand for themselves.
  const bool twice = altPrefix_;
  Reset();
  out.push_back(key::kEsc);
  if (twice) out.push_back(key::kEsc);
  Ground(b, out);
}

void KeyDecoder::InCsi(uint8_t b, std::vector<uint16_t>& out) {
  if (sequence_.size() == 3) {
    if (b == '[') {
      state_ = State::kLinuxF;
      return;
    }
    if (b == 'M') {
      // An X10 mouse report: three raw bytes follow.
      Reset();
      state_ = State::kMouseX10;
      mouseBytesLeft_ = 3;
      return;
    }
  }
  if (b >= 0x30 && b <= 0x3F) return;  // parameters
  if (b == '$') {
    // rxvt ends Shift forms with '$' (Esc [ 2 $); anywhere else it is an intermediate byte.
    if (sequence_.find_first_not_of("0123456789", 2) == sequence_.size() - 1) {
      FinishCsi(b, out);
    }
    return;
  }
  if (b >= 0x20 && b <= 0x2F) return;  // intermediates
  if (b >= 0x40 && b <= 0x7E) {
    FinishCsi(b, out);
    return;
  }
  // A control or 8-bit byte breaks the sequence off; it counts by itself.
  Drop(out);
  Ground(b, out);
}

void KeyDecoder::FinishCsi(uint8_t final, std::vector<uint16_t>& out) {
  if (overlong_) {
    Drop(out);
    return;
  }
  std::string_view body(sequence_);
  body = body.substr(2, body.size() - 3);
  std::vector<int> params;
  if (!ParseParameters(body, params)) {
    Drop(out);  // private forms, intermediates: mouse reports, answers to queries
    return;
  }
  uint16_t key = 0;
  unsigned modifiers = 0;
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@':
      if (params.empty() || params[0] < 0) break;
      key = TildeKey(params[0]);
      modifiers = ModifierBits(params, 1);
      if (final == '$') modifiers |= kShift;
      if (final == '^') modifiers |= kCtrl;
      if (final == '@') modifiers |= kCtrl | kShift;
      break;
    case 'Z':
      key = key::kShiftTab;
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':
      key = LetterFinalKey(static_cast<uint8_t>(final - 'a' + 'A'));  // rxvt's Shift-arrows
      break;
    default:
      key = LetterFinalKey(final);
      modifiers = ModifierBits(params, 1);
      break;
  }
  if (key == 0) {
    Drop(out);
    return;
  }
  Emit(WithModifiers(key, modifiers), out);
}

void KeyDecoder::InSs3(uint8_t b, std::vector<uint16_t>& out) {
  if ((b >= '0' && b <= '9') || b == ';') return;
  if (b < 0x40 || b > 0x7E || overlong_) {
    Drop(out);
    if (b < 0x20 || b >= 0x80) Ground(b, out);
    return;
  }
  std::vector<int> params;
  std::string_view body(sequence_);
  ParseParameters(body.substr(2, body.size() - 3), params);
  // Older xterms put the modifier alone after Esc O (Esc O 5 A).
  unsigned modifiers = ModifierBits(params, params.size() >= 2 ? 1 : 0);
  uint16_t key = Ss3Key(b);
  if (key == 0) {
    Drop(out);
    return;
  }
  Emit(WithModifiers(key, modifiers), out);
}

std::vector<uint16_t> DecodeKeys(std::span<const uint8_t> bytes,
                                 const std::vector<TerminalKeyString>& keys) {
  KeyDecoder decoder(keys);
  std::vector<uint16_t> out;
  decoder.Feed(bytes, 0, out);
  decoder.Expire(kEscapeTimeoutMs, out);
  return out;
}

}  // namespace platform
